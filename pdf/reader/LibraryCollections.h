#pragma once
// The PDF library's own containers: integer lists, a membership set for object numbers,
// sorted number lists that answer with the next larger value (object offsets), key/value
// pair lists with 32-, 64- and 16-bit keys (code tables, cross-reference bookkeeping), and
// two lists of byte strings (names, lines). Lists that are sorted once and then searched
// use one Shell sort and one binary search; callers sort after their last Add.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A set of 32-bit integers kept in blocks of 65536 numbers. A block starts as a short sorted
// list and becomes a bitmap once it is dense, so one large number from a file costs a few
// bytes, not a bitmap for every number below it.
class TZarnIntegerFlags
{
public:
    TZarnIntegerFlags();
    ~TZarnIntegerFlags();
    TZarnIntegerFlags(TZarnIntegerFlags&&) noexcept;
    TZarnIntegerFlags& operator=(TZarnIntegerFlags&&) noexcept;

    // True when Value was not yet in the set.
    bool Insert(std::int32_t Value);
    bool Contains(std::int32_t Value) const;
    void Clear();

private:
    struct TBlock;
    std::unordered_map<std::uint32_t, std::unique_ptr<TBlock>> FBlocks;
};

// ---- Integer lists ---------------------------------------------------------------------------

// Index errors raise std::out_of_range.
class TTamselIntegerList
{
public:
    int Add(std::int32_t Value);
    void Insert(int Index, std::int32_t Item);
    std::int32_t Get(int Index) const;
    void Put(int Index, std::int32_t Value);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    int IndexOf(std::int32_t Value) const;
    bool Find(std::int32_t Value) const { return IndexOf(Value) >= 0; }
    void SortList();
    void SortListReverse();
    int Count() const { return int(FItems.size()); }

private:
    std::vector<std::int32_t> FItems;
};

// Values in insertion order with a membership test.
class TTamselIntegerList2
{
public:
    TTamselIntegerList2();
    void Add(std::int32_t Value);
    bool Contains(std::int32_t Value) const { return FContains.Contains(Value); }
    // 0 outside the list.
    std::int32_t GetValue(int Index) const;
    int Count() const { return int(FValues.size()); }

private:
    std::vector<std::int32_t> FValues;
    TZarnIntegerFlags FContains;
};

// ---- Sorted number lists ---------------------------------------------------------------------

class TZarnSortedNumberList
{
public:
    TZarnSortedNumberList();
    void Add(std::int32_t Value) { FValues.push_back(Value); }
    void Sort();
    // The smallest value greater than Value; the last value when there is none (0 for an
    // empty list).
    std::int32_t GetNextNum(std::int32_t Value) const;
    int Count() const { return int(FValues.size()); }
    // 0 outside the list.
    std::int32_t GetNumAt(int Index) const;

private:
    std::vector<std::int32_t> FValues;
};

class TZarnSortedInt64List
{
public:
    TZarnSortedInt64List();
    void Add(std::int64_t Value) { FValues.push_back(Value); }
    void Sort();
    std::int64_t GetNextNum(std::int64_t Value) const;
    int Count() const { return int(FValues.size()); }

private:
    std::vector<std::int64_t> FValues;
};

// ---- Pair lists ------------------------------------------------------------------------------

class TZarnIntegerPairList
{
public:
    TZarnIntegerPairList();
    void Add(std::int32_t Key, std::int32_t Value);
    // By key ascending, each value moving with its key.
    void Sort();
    // Binary search in the sorted list; the first pair of equal keys answers.
    std::int32_t GetValue(std::int32_t Key, std::int32_t Missing) const;
    std::int32_t GetKey(int Index, std::int32_t Missing) const;
    std::int32_t GetValueAt(int Index, std::int32_t Missing) const;
    int Count() const { return int(FKeys.size()); }

private:
    std::vector<std::int32_t> FKeys;
    std::vector<std::int32_t> FValues;
};

class TZarnInt64PairList
{
public:
    TZarnInt64PairList();
    void Add(std::int64_t Key, std::int64_t Value);
    void Sort();
    // 0 when the key is absent.
    std::int64_t GetValue(std::int64_t Key) const;
    int Count() const { return int(FKeys.size()); }

private:
    std::vector<std::int64_t> FKeys;
    std::vector<std::int64_t> FValues;
};

class TZarnWordPairList
{
public:
    TZarnWordPairList();
    void Add(std::uint16_t Key, std::uint16_t Value);
    void Sort();
    // The value, or 0; Found() tells which.
    std::uint16_t GetValue(std::uint16_t Key);
    bool Found() const { return FFound; }
    int Count() const { return int(FKeys.size()); }

private:
    std::vector<std::uint16_t> FKeys;
    std::vector<std::uint16_t> FValues;
    bool FFound = false;
};

// ---- Integer set -----------------------------------------------------------------------------

class TZarnSortedUniqueIntegerList
{
public:
    // True when New was not yet in the set.
    bool AddUnique(std::int32_t New) { return FList.Insert(New); }
    bool Contains(std::int32_t Number) const { return FList.Contains(Number); }
    void Clear() { FList.Clear(); }

private:
    TZarnIntegerFlags FList;
};

// ---- Byte-string lists -----------------------------------------------------------------------

// Entries are byte strings, each with an optional object that stays the caller's. Unsorted
// lists keep duplicates; a sorted list keeps its order on Add and ignores an Add of an entry
// it already holds (returning that entry's index). Index errors raise std::out_of_range.
class TTamselStringList
{
public:
    TTamselStringList() = default;
    virtual ~TTamselStringList() = default;

    int Count() const { return int(FItems.size()); }
    int Add(std::string_view S);
    int AddObject(std::string_view S, void* O);
    void Insert(int Index, std::string_view S);
    void InsertObject(int Index, std::string_view S, void* O);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    void AddStrings(const TTamselStringList& Strings);
    // Index of the first entry equal to S under the list's comparison, -1 when none.
    int IndexOf(std::string_view S) const;
    // Sorted lists: binary search; Index is where S is or would go.
    bool Find(std::string_view S, int& Index) const;

    const std::string& QGet(int Index) const;
    void QPut(int Index, std::string_view S);
    void* Objects(int Index) const;
    void SetObject(int Index, void* O);

    // Entries of the form Name "=" Value.
    std::string QGetValue(std::string_view Name) const;
    // An empty Value deletes the entry.
    void QSetValue(std::string_view Name, std::string_view Value);
    // One entry per line (LF, CR or CR LF); a NUL byte ends the text.
    void QSetTextStr(std::string_view Text);
    // Every entry followed by LF.
    std::string QGetTextStr() const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    void Sort();

protected:
    // Case-insensitive (ASCII and Latin-1 letters); <0, 0, >0.
    virtual int CompareStrings(std::string_view A, std::string_view B) const;

private:
    struct TItem
    {
        std::string Text;
        void* Object = nullptr;
    };
    int IndexOfName(std::string_view Name) const;
    std::vector<TItem> FItems;
    bool FSorted = false;
};

// Compares byte for byte (ordinal), also when sorting and searching.
class TTamselCaseSensitiveStringList : public TTamselStringList
{
protected:
    int CompareStrings(std::string_view A, std::string_view B) const override;
};
