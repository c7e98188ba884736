/*
 * Holds the reader's integer and string containers. TZarnIntegerFlags is a set of 32-bit integers
 * split into blocks by their high 16 bits; each block is a sorted list of low halves until it is
 * dense enough to become a bitmap. The number and pair lists are filled with Add, ordered once by
 * Sort, and then searched by binary search, so every lookup assumes Sort ran after the last Add.
 * TTamselStringList keeps byte strings, each with an object pointer, and orders, finds and matches
 * them through CompareStrings.
 */
#include "pdf/reader/LibraryCollections.h"

#include "pdf/reader/LibraryHelpers.h"

#include <algorithm>
#include <bitset>
#include <stdexcept>
#include <tuple>

namespace {

constexpr std::size_t InitialCapacity = 1000;

// Gap sequence count/2, then round(gap / 2.2): 100 entries give 50, 23, 10, 5, 2, 1. Equal
// keys keep their order inside one pass; the sort as a whole is not stable, and which of
// several equal keys comes first is part of what GetValue answers.
template <class Key, class... Values>
void ShellSort(std::vector<Key>& Keys, std::vector<Values>&... Columns)
{
    const std::size_t count = Keys.size();
    for (std::size_t gap = count / 2; gap > 0;
         gap = std::size_t(ZarnRound(static_cast<long double>(double(gap) / 2.2)))) {
        for (std::size_t i = gap; i < count; ++i) {
            const Key key = Keys[i];
            // Row i's other columns are saved with its key and written back with it once the
            // shifting stops, so each value stays beside its key.
            const std::tuple<Values...> taken{Columns[i]...};
            std::size_t j = i;
            // Strict greater-than: equal keys are not shifted past one another within a pass.
            while (j >= gap && Keys[j - gap] > key) {
                Keys[j] = Keys[j - gap];
                ((Columns[j] = Columns[j - gap]), ...);
                j -= gap;
            }
            Keys[j] = key;
            std::tie(Columns[j]...) = taken;
        }
    }
}

// First index whose key is not less than Key.
template <class Key> std::size_t LowerBound(const std::vector<Key>& Keys, Key Value)
{
    std::size_t lo = 0;
    std::size_t hi = Keys.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Keys[mid] < Value) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Smallest value greater than Value in a sorted list. It gives the last value when none is greater
// or when Value lands on the last slot, and 0 for an empty list. For {2, 5, 5, 9}: Value 5 finds
// index 1, steps over both 5s and gives 9; Value 9 or 10 gives 9; Value 1 gives 2.
template <class Key> Key NextNumber(const std::vector<Key>& Values, Key Value)
{
    if (Values.empty()) {
        return 0;
    }
    std::size_t at = LowerBound(Values, Value);
    if (at + 1 >= Values.size()) {
        return Values.back();
    }
    while (at < Values.size() && Values[at] == Value) {
        ++at;
    }
    return at < Values.size() ? Values[at] : Values.back();
}

template <class T> T At(const std::vector<T>& Items, int Index, T Missing)
{
    // Missing for any index outside the list, negative ones included, instead of throwing.
    return Index >= 0 && std::size_t(Index) < Items.size() ? Items[std::size_t(Index)] : Missing;
}

unsigned char FoldCase(unsigned char c)
{
    // Subtracts 0x20: 'a' (0x61) becomes 'A' (0x41). Bytes 0xE0 to 0xFE other than 0xF7 move down
    // the same way; every other byte is left as it is.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<unsigned char>(c - 0x20);
    }
    return c;
}

} // namespace

// ---- Flag blocks -----------------------------------------------------------------------------

struct TZarnIntegerFlags::TBlock
{
    // Below this many numbers a sorted list is smaller than the 8 KiB bitmap.
    static constexpr std::size_t DenseFrom = 4096;
    // At most one of these holds the block's numbers: Sparse, sorted and without duplicates, until
    // it reaches DenseFrom entries, then Dense alone.
    std::vector<std::uint16_t> Sparse;
    std::unique_ptr<std::bitset<65536>> Dense;
};

TZarnIntegerFlags::TZarnIntegerFlags() = default;
TZarnIntegerFlags::~TZarnIntegerFlags() = default;
TZarnIntegerFlags::TZarnIntegerFlags(TZarnIntegerFlags&&) noexcept = default;
TZarnIntegerFlags& TZarnIntegerFlags::operator=(TZarnIntegerFlags&&) noexcept = default;

bool TZarnIntegerFlags::Insert(std::int32_t Value)
{
    // The high 16 bits pick the block and the low 16 the flag, after a cast to unsigned: 70000
    // goes to block 1, flag 4464, and -1 to block 0xFFFF, flag 0xFFFF.
    const auto bits = std::uint32_t(Value);
    const auto flag = std::uint16_t(bits & 0xFFFF);
    auto& block = FBlocks[bits >> 16];
    if (!block) {
        block = std::make_unique<TBlock>();
    }
    if (block->Dense) {
        const bool isNew = !block->Dense->test(flag);
        block->Dense->set(flag);
        return isNew;
    }
    auto& sparse = block->Sparse;
    const auto at = std::lower_bound(sparse.begin(), sparse.end(), flag);
    if (at != sparse.end() && *at == flag) {
        return false;
    }
    sparse.insert(at, flag);
    // The switch is one-way: a dense block never turns back into a list.
    if (sparse.size() >= TBlock::DenseFrom) {
        block->Dense = std::make_unique<std::bitset<65536>>();
        for (const auto f : sparse) {
            block->Dense->set(f);
        }
        sparse = {};
    }
    return true;
}

bool TZarnIntegerFlags::Contains(std::int32_t Value) const
{
    const auto bits = std::uint32_t(Value);
    const auto found = FBlocks.find(bits >> 16);
    // A block never inserted into gives false at once.
    if (found == FBlocks.end()) {
        return false;
    }
    const auto flag = std::uint16_t(bits & 0xFFFF);
    const TBlock& block = *found->second;
    if (block.Dense) {
        return block.Dense->test(flag);
    }
    return std::binary_search(block.Sparse.begin(), block.Sparse.end(), flag);
}

void TZarnIntegerFlags::Clear()
{
    FBlocks.clear();
}

// ---- Integer lists ---------------------------------------------------------------------------

int TTamselIntegerList::Add(std::int32_t Value)
{
    FItems.push_back(Value);
    return Count() - 1;
}

void TTamselIntegerList::Insert(int Index, std::int32_t Item)
{
    // Index may equal Count, which appends; anything outside 0 to Count throws.
    if (Index < 0 || Index > Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    }
    FItems.insert(FItems.begin() + Index, Item);
}

std::int32_t TTamselIntegerList::Get(int Index) const
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned index
    // and throws too.
    return FItems.at(std::size_t(Index));
}

void TTamselIntegerList::Put(int Index, std::int32_t Value)
{
    FItems.at(std::size_t(Index)) = Value;
}

void TTamselIntegerList::Delete(int Index)
{
    // Called only for its bounds check, so a bad index throws before erase runs.
    FItems.at(std::size_t(Index));
    FItems.erase(FItems.begin() + Index);
}

int TTamselIntegerList::IndexOf(std::int32_t Value) const
{
    const auto found = std::find(FItems.begin(), FItems.end(), Value);
    return found == FItems.end() ? -1 : int(found - FItems.begin());
}

void TTamselIntegerList::SortList()
{
    std::sort(FItems.begin(), FItems.end());
}

void TTamselIntegerList::SortListReverse()
{
    std::sort(FItems.begin(), FItems.end(), std::greater<>());
}

TTamselIntegerList2::TTamselIntegerList2()
{
    FValues.reserve(InitialCapacity);
}

void TTamselIntegerList2::Add(std::int32_t Value)
{
    // FValues keeps every add in order, duplicates included; FContains records only which numbers
    // were ever added.
    FValues.push_back(Value);
    FContains.Insert(Value);
}

std::int32_t TTamselIntegerList2::GetValue(int Index) const
{
    return At(FValues, Index, 0);
}

// ---- Sorted number lists ---------------------------------------------------------------------

TZarnSortedNumberList::TZarnSortedNumberList()
{
    FValues.reserve(1024);
}

void TZarnSortedNumberList::Sort()
{
    // Must run after the last Add: GetNextNum searches FValues as a sorted list.
    ShellSort(FValues);
}

std::int32_t TZarnSortedNumberList::GetNextNum(std::int32_t Value) const
{
    return NextNumber(FValues, Value);
}

std::int32_t TZarnSortedNumberList::GetNumAt(int Index) const
{
    return At(FValues, Index, 0);
}

TZarnSortedInt64List::TZarnSortedInt64List()
{
    FValues.reserve(InitialCapacity);
}

void TZarnSortedInt64List::Sort()
{
    ShellSort(FValues);
}

std::int64_t TZarnSortedInt64List::GetNextNum(std::int64_t Value) const
{
    return NextNumber(FValues, Value);
}

// ---- Pair lists ------------------------------------------------------------------------------

TZarnIntegerPairList::TZarnIntegerPairList()
{
    FKeys.reserve(InitialCapacity);
    FValues.reserve(InitialCapacity);
}

void TZarnIntegerPairList::Add(std::int32_t Key, std::int32_t Value)
{
    FKeys.push_back(Key);
    FValues.push_back(Value);
}

void TZarnIntegerPairList::Sort()
{
    ShellSort(FKeys, FValues);
}

std::int32_t TZarnIntegerPairList::GetValue(std::int32_t Key, std::int32_t Missing) const
{
    // Binary search over the sorted keys: Missing when Key is absent, and with repeated keys the
    // value beside the first of them.
    const std::size_t at = LowerBound(FKeys, Key);
    return at < FKeys.size() && FKeys[at] == Key ? FValues[at] : Missing;
}

std::int32_t TZarnIntegerPairList::GetKey(int Index, std::int32_t Missing) const
{
    return At(FKeys, Index, Missing);
}

std::int32_t TZarnIntegerPairList::GetValueAt(int Index, std::int32_t Missing) const
{
    return At(FValues, Index, Missing);
}

TZarnInt64PairList::TZarnInt64PairList()
{
    FKeys.reserve(InitialCapacity);
    FValues.reserve(InitialCapacity);
}

void TZarnInt64PairList::Add(std::int64_t Key, std::int64_t Value)
{
    FKeys.push_back(Key);
    FValues.push_back(Value);
}

void TZarnInt64PairList::Sort()
{
    ShellSort(FKeys, FValues);
}

std::int64_t TZarnInt64PairList::GetValue(std::int64_t Key) const
{
    const std::size_t at = LowerBound(FKeys, Key);
    return at < FKeys.size() && FKeys[at] == Key ? FValues[at] : 0;
}

TZarnWordPairList::TZarnWordPairList()
{
    FKeys.reserve(InitialCapacity);
    FValues.reserve(InitialCapacity);
}

void TZarnWordPairList::Add(std::uint16_t Key, std::uint16_t Value)
{
    FKeys.push_back(Key);
    FValues.push_back(Value);
}

void TZarnWordPairList::Sort()
{
    ShellSort(FKeys, FValues);
}

std::uint16_t TZarnWordPairList::GetValue(std::uint16_t Key)
{
    const std::size_t at = LowerBound(FKeys, Key);
    // FFound lets the caller tell a stored 0 from an absent key, which is why this lookup is not
    // const.
    FFound = at < FKeys.size() && FKeys[at] == Key;
    return FFound ? FValues[at] : 0;
}

// ---- Byte-string lists -----------------------------------------------------------------------

int TTamselStringList::Add(std::string_view S)
{
    return AddObject(S, nullptr);
}

int TTamselStringList::AddObject(std::string_view S, void* O)
{
    // A sorted list holds each string once. If an equal string (by CompareStrings) is already
    // there, its index is returned and O is dropped; otherwise the item goes where Find places it.
    // An unsorted list appends, duplicates and all.
    if (FSorted) {
        int at = 0;
        if (Find(S, at)) {
            return at;
        }
        FItems.insert(FItems.begin() + at, TItem{std::string(S), O});
        return at;
    }
    FItems.push_back(TItem{std::string(S), O});
    return Count() - 1;
}

void TTamselStringList::Insert(int Index, std::string_view S)
{
    InsertObject(Index, S, nullptr);
}

void TTamselStringList::InsertObject(int Index, std::string_view S, void* O)
{
    if (FSorted) {
        // A caller-chosen index could break the order a sorted list keeps, so this throws.
        throw std::logic_error("Operation not allowed on sorted list");
    }
    if (Index < 0 || Index > Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    }
    FItems.insert(FItems.begin() + Index, TItem{std::string(S), O});
}

void TTamselStringList::Delete(int Index)
{
    FItems.at(std::size_t(Index));
    FItems.erase(FItems.begin() + Index);
}

void TTamselStringList::AddStrings(const TTamselStringList& Strings)
{
    // Goes through AddObject, so a sorted target merges the items into its order and drops
    // duplicates.
    for (const auto& item : Strings.FItems) {
        AddObject(item.Text, item.Object);
    }
}

int TTamselStringList::IndexOf(std::string_view S) const
{
    if (FSorted) {
        int at = 0;
        return Find(S, at) ? at : -1;
    }
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (CompareStrings(FItems[i].Text, S) == 0) {
            return int(i);
        }
    }
    return -1;
}

bool TTamselStringList::Find(std::string_view S, int& Index) const
{
    // Binary search that sets Index to the insertion point even when it returns false; the answer
    // holds only if the items are in CompareStrings order.
    std::size_t lo = 0;
    std::size_t hi = FItems.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[mid].Text, S) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    Index = int(lo);
    return lo < FItems.size() && CompareStrings(FItems[lo].Text, S) == 0;
}

const std::string& TTamselStringList::QGet(int Index) const
{
    return FItems.at(std::size_t(Index)).Text;
}

void TTamselStringList::QPut(int Index, std::string_view S)
{
    FItems.at(std::size_t(Index)).Text = std::string(S);
}

void* TTamselStringList::Objects(int Index) const
{
    return FItems.at(std::size_t(Index)).Object;
}

void TTamselStringList::SetObject(int Index, void* O)
{
    FItems.at(std::size_t(Index)).Object = O;
}

int TTamselStringList::IndexOfName(std::string_view Name) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const std::string_view text = FItems[i].Text;
        // The name is the text before the first '='; items without one never match.
        const auto separator = text.find('=');
        if (separator != std::string_view::npos &&
            CompareStrings(text.substr(0, separator), Name) == 0) {
            return int(i);
        }
    }
    return -1;
}

std::string TTamselStringList::QGetValue(std::string_view Name) const
{
    const int at = IndexOfName(Name);
    // A match needs equal lengths, so the '=' sits at Name.size(): with this class's comparison,
    // Name "width" matches the item "Width=12" and gives "12".
    return at < 0 ? std::string() : FItems[std::size_t(at)].Text.substr(Name.size() + 1);
}

void TTamselStringList::QSetValue(std::string_view Name, std::string_view Value)
{
    const int at = IndexOfName(Name);
    // An empty Value removes the name's item rather than storing "Name="; an absent name is left
    // absent.
    if (Value.empty()) {
        if (at >= 0) {
            Delete(at);
        }
        return;
    }
    std::string entry = std::string(Name) + "=" + std::string(Value);
    if (at >= 0) {
        FItems[std::size_t(at)].Text = std::move(entry);
    } else {
        Add(entry);
    }
}

void TTamselStringList::QSetTextStr(std::string_view Text)
{
    FItems.clear();
    // Text after the first NUL byte is ignored.
    Text = Text.substr(0, Text.find('\0'));
    std::size_t start = 0;
    while (start < Text.size()) {
        const auto end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            Add(Text.substr(start));
            break;
        }
        Add(Text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one break, and a lone CR or LF as one each: "a\r\n\nb" gives "a", "" and
        // "b". A break at the very end adds no empty last line.
        if (Text[end] == '\r' && start < Text.size() && Text[start] == '\n') {
            ++start;
        }
    }
}

std::string TTamselStringList::QGetTextStr() const
{
    std::string text;
    for (const auto& item : FItems) {
        text += item.Text;
        // Every line, the last included, ends with one LF.
        text += '\n';
    }
    return text;
}

void TTamselStringList::SetSorted(bool Value)
{
    // Turning sorting on sorts first but removes nothing, so equal items already present all stay;
    // turning it off keeps the current order.
    if (Value && !FSorted) {
        Sort();
    }
    FSorted = Value;
}

void TTamselStringList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(), [this](const TItem& A, const TItem& B) {
        return CompareStrings(A.Text, B.Text) < 0;
    });
}

int TTamselStringList::CompareStrings(std::string_view A, std::string_view B) const
{
    // Callers in this file test only the sign, which comes from the first pair of folded bytes
    // that differ.
    const std::size_t n = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int a = FoldCase(static_cast<unsigned char>(A[i]));
        const int b = FoldCase(static_cast<unsigned char>(B[i]));
        if (a != b) {
            return a - b;
        }
    }
    // A string that is a prefix of the other sorts first: "ab" before "abc".
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

int TTamselCaseSensitiveStringList::CompareStrings(std::string_view A, std::string_view B) const
{
    // No case folding: "A" and "a" differ and sort by byte value, with the sign reduced to -1, 0
    // or 1.
    const int order = A.compare(B); // std::char_traits<char> compares as unsigned bytes
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
