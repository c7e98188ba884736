#pragma once
// While one statement is read, the date and amount recognisers are asked about the same cell
// texts many times over (classifying, breaking and joining cells), and the locale stays as it
// is: they remember their readings of texts that take their general paths. The recogniser
// holds a TReadingMemo for each statement it reads; outside one nothing is remembered, and
// what was remembered is void once the last one ends.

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
