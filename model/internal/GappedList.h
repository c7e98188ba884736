#pragma once
// An ordered list of links from which any entry leaves in constant time: the entry becomes a
// gap (a null) that the list closes when it is next read whole, or at once when half of it is
// gaps, so freeing a long list in any order stays linear. Whoever holds an entry keeps its
// index; a closing tells it where the entry went (Moved(item, from, to)).
//
// The accounts' transaction lists and the transactions' split lists are such lists.

#include <cstddef>
#include <vector>

template <typename T> class TGappedList
{
public:
    // Entries and gaps.
    std::size_t Size() const { return FItems.size(); }
    std::size_t Count() const { return FItems.size() - FGaps; }
    bool HasGaps() const { return FGaps != 0; }
    T* At(std::size_t index) const { return FItems[index]; }
    // The list as it stands, gaps included.
    const std::vector<T*>& WithGaps() const { return FItems; }

    // The index the entry takes.
    std::size_t Add(T* item)
    {
        FItems.push_back(item);
        return FItems.size() - 1;
    }

    template <typename Moved> void Remove(std::size_t index, Moved&& moved)
    {
        FItems[index] = nullptr;
        ++FGaps;
        // Gaps at the end go at once (lists mostly empty newest first).
        while (!FItems.empty() && FItems.back() == nullptr) {
            FItems.pop_back();
            --FGaps;
        }
        if (FGaps > FItems.size() / 2) {
            Close(moved);
        }
    }

    // The list without gaps.
    template <typename Moved> const std::vector<T*>& Close(Moved&& moved)
    {
        if (FGaps != 0) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < FItems.size(); ++i) {
                if (T* item = FItems[i]) {
                    if (i != kept) {
                        moved(item, i, kept);
                    }
                    FItems[kept++] = item;
                }
            }
            FItems.resize(kept);
            FGaps = 0;
        }
        return FItems;
    }

    void Clear()
    {
        FItems.clear();
        FGaps = 0;
    }

private:
    std::vector<T*> FItems;
    std::size_t FGaps = 0;
};
