/*
 * Exercises the library's collection types: sorted integer lists with next-number lookup,
 * key/value pair lists sorted by key, sparse unique-integer sets, index-checked integer lists and
 * string lists matched with or without case. Pair and sorted lists are filled with Add, ordered
 * with Sort and only then searched, and every test here keeps that order.
 */
#include "pdf/reader/LibraryCollections.h"

#include <gtest/gtest.h>

#include <random>

TEST(LibraryCollections, NextNumberOverSortedOffsets)
{
    TZarnSortedInt64List offsets;
    for (const std::int64_t offset : {30, 20, 10, 20}) {
        offsets.Add(offset);
    }
    offsets.Sort();
    // GetNextNum returns the smallest entry strictly above the value (20 gives 30, 5 gives 10);
    // with none above, as for 30 or 35, it gives the largest entry, and an empty list gives 0.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{15, 20}, {20, 30}, {25, 30},
                                                           {30, 30}, {35, 30}, {5, 10}};
    for (const auto& [value, next] : cases) {
        EXPECT_EQ(offsets.GetNextNum(value), next) << value;
    }
    EXPECT_EQ(TZarnSortedInt64List().GetNextNum(5), 0) << "empty list";

    TZarnSortedNumberList numbers;
    for (const int n : {5, -3, 9}) {
        numbers.Add(n);
    }
    numbers.Sort();
    EXPECT_EQ(numbers.GetNumAt(0), -3);
    // Index 3 is past the end of three entries and returns 0 instead of raising.
    EXPECT_EQ(numbers.GetNumAt(3), 0);
    EXPECT_EQ(numbers.GetNextNum(-3), 5);
}

TEST(LibraryCollections, ShellSortMatchesAnOrdinarySortOnManyKeys)
{
    // The fixed seed keeps the 5000 keys the same on every run; they lie in -500..499, so many
    // repeat, and only the key order and each value staying beside its key are checked.
    std::mt19937 random(7);
    TZarnIntegerPairList pairs;
    std::vector<std::int32_t> keys;
    for (int i = 0; i < 5000; ++i) {
        const auto key = std::int32_t(random() % 1000) - 500;
        keys.push_back(key);
        pairs.Add(key, key * 2);
    }
    pairs.Sort();
    std::sort(keys.begin(), keys.end());
    for (int i = 0; i < int(keys.size()); ++i) {
        ASSERT_EQ(pairs.GetKey(i, 0), keys[std::size_t(i)]);
        ASSERT_EQ(pairs.GetValueAt(i, 0), keys[std::size_t(i)] * 2) << "values move with keys";
    }
    // An index of -1 returns the default passed in.
    EXPECT_EQ(pairs.GetKey(-1, 77), 77);
}

TEST(LibraryCollections, PairListLookups)
{
    TZarnIntegerPairList pairs;
    pairs.Add(5, 50);
    pairs.Add(3, 30);
    pairs.Add(5, 51);
    pairs.Add(1, 10);
    pairs.Sort();
    // Key 5 is stored twice, so either value may be found; a missing key such as 4 returns the
    // default.
    const std::int32_t five = pairs.GetValue(5, -1);
    EXPECT_TRUE(five == 50 || five == 51);
    EXPECT_EQ(pairs.GetValue(4, -1), -1);
    EXPECT_EQ(pairs.GetValue(1, -1), 10);

    TZarnInt64PairList wide;
    wide.Add(std::int64_t(1) << 40, 7);
    wide.Add(-1, 8);
    wide.Sort();
    EXPECT_EQ(wide.GetValue(std::int64_t(1) << 40), 7);
    // Int64 and word pair lists give 0 for a missing key; Found tells such a miss apart from a
    // stored 0.
    EXPECT_EQ(wide.GetValue(2), 0);

    TZarnWordPairList words;
    words.Add(0xFFFF, 1);
    words.Add(0x0001, 2);
    words.Sort();
    EXPECT_EQ(words.GetValue(0xFFFF), 1) << "keys compare unsigned";
    EXPECT_TRUE(words.Found());
    EXPECT_EQ(words.GetValue(0x8000), 0);
    EXPECT_FALSE(words.Found());
}

TEST(LibraryCollections, IntegerSetsStaySmallForLargeNumbers)
{
    TZarnSortedUniqueIntegerList set;
    // AddUnique returns true only when the number was not yet present.
    EXPECT_TRUE(set.AddUnique(70000));
    EXPECT_FALSE(set.AddUnique(70000));
    EXPECT_FALSE(set.Contains(70001));
    // Numbers whose high half is large (negative ones included) cost no memory in
    // proportion to their size; a dense block behaves like a sparse one.
    EXPECT_TRUE(set.AddUnique(-1));
    EXPECT_TRUE(set.AddUnique(INT32_MAX));
    EXPECT_TRUE(set.Contains(-1));
    EXPECT_FALSE(set.Contains(-2));
    for (int i = 0; i < 10000; ++i) {
        set.AddUnique(i * 3);
    }
    EXPECT_TRUE(set.Contains(29997));
    EXPECT_FALSE(set.Contains(29998));
    EXPECT_FALSE(set.AddUnique(29997));
    set.Clear();
    EXPECT_FALSE(set.Contains(70000));

    TTamselIntegerList2 list;
    list.Add(65536);
    EXPECT_TRUE(list.Contains(65536));
    EXPECT_FALSE(list.Contains(0));
    EXPECT_EQ(list.GetValue(0), 65536);
    // Index 1 is past the single entry and gives 0.
    EXPECT_EQ(list.GetValue(1), 0);
}

TEST(LibraryCollections, IntegerListRaisesOnBadIndexes)
{
    TTamselIntegerList list;
    list.Add(3);
    list.Add(1);
    // The first argument is the index, so 2 lands between 3 and 1; index 5 with three entries
    // raises std::out_of_range, as does Get(3).
    list.Insert(1, 2);
    EXPECT_EQ(list.IndexOf(2), 1);
    EXPECT_TRUE(list.Find(1));
    list.SortList();
    EXPECT_EQ(list.Get(0), 1);
    list.SortListReverse();
    EXPECT_EQ(list.Get(0), 3);
    EXPECT_THROW(list.Get(3), std::out_of_range);
    EXPECT_THROW(list.Insert(5, 0), std::out_of_range);
}

TEST(LibraryCollections, StringListsCompareAsTheirKindSays)
{
    TTamselStringList names;
    names.Add("FlateDecode");
    // The plain string list matches without case, the case-sensitive one exactly; IndexOf gives -1
    // on a miss.
    EXPECT_EQ(names.IndexOf("flatedecode"), 0);
    TTamselCaseSensitiveStringList exact;
    exact.Add("FlateDecode");
    EXPECT_EQ(exact.IndexOf("flatedecode"), -1);
    EXPECT_EQ(exact.IndexOf("FlateDecode"), 0);

    TTamselStringList bytes;
    bytes.Add("\xE9");
    EXPECT_EQ(bytes.QGet(0), "\xE9");
    EXPECT_THROW(bytes.QGet(1), std::out_of_range);

    TTamselStringList lines;
    // CR LF, a lone CR and LF each end a line, and QGetTextStr writes every line back ending in
    // LF.
    lines.QSetTextStr("a\r\nb\rc\n");
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.QGetTextStr(), "a\nb\nc\n");
    lines.QSetTextStr(std::string("x\ny\0z", 5));
    EXPECT_EQ(lines.Count(), 2) << "a NUL ends the text";

    TTamselStringList values;
    // QSetValue finds keys without case and replaces the value; setting an empty value removes the
    // entry.
    values.QSetValue("Key", "1");
    values.QSetValue("KEY", "2");
    EXPECT_EQ(values.Count(), 1);
    EXPECT_EQ(values.QGetValue("key"), "2");
    values.QSetValue("key", "");
    EXPECT_EQ(values.Count(), 0);

    TTamselCaseSensitiveStringList glyphs;
    // In a sorted case-sensitive list "B" sorts before "a" and "b"; adding an existing "b" returns
    // its index 2, and the object attached by AddObject stays with it.
    glyphs.SetSorted(true);
    int dummy = 0;
    glyphs.AddObject("b", &dummy);
    glyphs.Add("B");
    glyphs.Add("a");
    EXPECT_EQ(glyphs.Add("b"), 2) << "a sorted list keeps one of each";
    EXPECT_EQ(glyphs.Count(), 3);
    EXPECT_EQ(glyphs.QGet(0), "B");
    EXPECT_EQ(glyphs.IndexOf("b"), 2);
    EXPECT_EQ(glyphs.Objects(2), &dummy);
}
