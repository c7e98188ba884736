#pragma once
// A property a fuzz entry point expects of its result: when it fails, the run stops there and
// libFuzzer keeps the input (the replay test then fails on it too).

#include <cstdlib>

inline void Check(bool Condition)
{
    if (!Condition) {
        std::abort();
    }
}
