#pragma once
// While one statement is read, the date and amount recognisers are asked about the same cell
// texts many times over (classifying, breaking and joining cells), and the locale stays as it
// is: they remember their readings of texts that take their general paths. The recogniser
// holds a TReadingMemo for each statement it reads; outside one nothing is remembered, and
// what was remembered is void once the last one ends.

#include "model/Runtime.h"

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

class TReadingMemo
{
public:
    TReadingMemo();
    ~TReadingMemo();
    TReadingMemo(const TReadingMemo&) = delete;
    TReadingMemo& operator=(const TReadingMemo&) = delete;

    // A memo is held: readings may be remembered and recalled.
    static bool Held();
    // Changes each time the last memo held ends: readings remembered under another
    // generation are void.
    static unsigned Generation();
};

// The readings a recogniser remembers, per text. A table of fixed size, one slot per text's
// hash: a text that meets another in its slot pushes it out, so page text cannot make it grow.
// TReading holds the reading and whatever else it followed from, for the caller to compare.
template <typename TReading>
class TReadingTable
{
public:
    // The reading kept for text under the memo held now, or null.
    const TReading* Find(const String& text) const
    {
        const TSlot& slot = Slots[SlotOf(text)];
        return slot.Used && slot.Generation == TReadingMemo::Generation() && slot.Text == text
                   ? &slot.Reading
                   : nullptr;
    }

    void Keep(const String& text, TReading reading)
    {
        Slots[SlotOf(text)] = TSlot{true, TReadingMemo::Generation(), text, std::move(reading)};
    }

    void Clear() { Slots.fill(TSlot()); }

private:
    struct TSlot
    {
        bool Used = false;
        unsigned Generation = 0;
        String Text;
        TReading Reading;
    };
    static constexpr std::size_t SlotCount = 1024;

    static std::size_t SlotOf(const String& text) { return std::hash<String>()(text) % SlotCount; }

    std::array<TSlot, SlotCount> Slots;
};
