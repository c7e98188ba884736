#pragma once
// A small seeded sequence for tests that try many generated inputs: the same inputs on every
// run and every machine (a linear congruential generator, its upper bits taken).

#include <cstdint>

class TTestRandom
{
public:
    explicit TTestRandom(uint32_t seed) : FSeed(seed) {}

    // The next number below n (n > 0).
    uint32_t Below(uint32_t n)
    {
        FSeed = FSeed * 1103515245u + 12345u;
        return (FSeed >> 16) % n;
    }

private:
    uint32_t FSeed;
};
