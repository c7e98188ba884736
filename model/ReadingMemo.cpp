#include "model/ReadingMemo.h"

namespace {

// Like the recognisers' own state, meant for the user-interface thread only.
struct TMemoHolders
{
    int Count = 0;
    unsigned Generation = 0;
};

TMemoHolders& Holders()
{
    static TMemoHolders holders;
    return holders;
}

} // namespace

TReadingMemo::TReadingMemo()
{
    ++Holders().Count;
}

TReadingMemo::~TReadingMemo()
{
    TMemoHolders& holders = Holders();
    if (--holders.Count == 0) {
        ++holders.Generation;
    }
}

bool TReadingMemo::Held()
{
    return Holders().Count > 0;
}

unsigned TReadingMemo::Generation()
{
    return Holders().Generation;
}
