/*
 * Tests for TPelmarPDFLibraryCMap. GetValue looks a code up through BF or CID ranges and returns a
 * unit count, or -1, while filling a four-unit array. One test compares the sorted range search
 * with a plain scan in insertion order over random ranges. Others cover the static Sort, the
 * per-size mapping sections with their byte, word and wide-string readers, and the stream save and
 * load round trip. Each test builds its own CMap, so no state passes from one test to the next.
 */
#include "pdf/text/CMap.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One GetValue expectation: the code looked up, the count GetValue must return, the four units it
// must write, and the text printed when the check fails.
struct TLookup
{
    std::uint32_t Code;
    int Result;
    TCMapUnits Units;
    const char* Why;
};

// Compares the whole unit array, not only the first Count slots. For code 6, which lies outside
// every range, the result must be -1 and all four units zero.
void ExpectLookups(const TPelmarPDFLibraryCMap& CMap, std::initializer_list<TLookup> Cases)
{
    for (const TLookup& Case : Cases)
    {
        TCMapUnits Units;
        EXPECT_EQ(CMap.GetValue(Case.Code, Units), Case.Result) << Case.Why;
        EXPECT_EQ(Units, Case.Units) << Case.Why;
    }
}

TEST(CMap, BFRangesGiveUpToFourUnits)
{
    TPelmarPDFLibraryCMap CMap;
    // A one-unit range adds the code's offset to its unit: code 4 is offset 1 from 3, so 'a' + 1
    // gives 'b'.
    CMap.AddBFRange(3, 5, u"a");
    CMap.AddBFRange(0x10, 0x10, u"ff");
    // The appended char16_t(0) makes a fourth unit of zero, which the lookup does not count, so
    // the answer is 3.
    CMap.AddBFRange(0x11, 0x11, std::u16string(u"ffi") + char16_t(0));
    // Five units for a four-slot array: at 0x21 (offset 1) every unit rises by one, so A B C D E
    // become B C D E, and the fifth unit is dropped.
    CMap.AddBFRange(0x20, 0x21, u"ABCDE");
    // This range has no units and is added first for 0x30..0x31; the lookup passes on to the "x"
    // range below, where 0x31 is offset 1 and gives 'y'.
    CMap.AddBFRange(0x30, 0x31, u"");
    CMap.AddBFRange(0x30, 0x31, u"x");
    ExpectLookups(CMap, {
        {4, 1, {'b', 0, 0, 0}, "offset within the range"},
        {0x10, 2, {'f', 'f', 0, 0}, "two units"},
        {0x11, 3, {'f', 'f', 'i', 0}, "a trailing zero unit is not counted"},
        {0x21, 4, {'B', 'C', 'D', 'E'}, "every unit moves; the fifth is dropped"},
        {0x31, 1, {'y', 0, 0, 0}, "a range without units passes to the next"},
        {6, -1, {0, 0, 0, 0}, "outside every range"},
    });
}

TEST(CMap, CIDRangesDecideForEncodingCMaps)
{
    TPelmarPDFLibraryCMap CMap;
    // In an encoding CMap the CID ranges answer. For 0x41, the offset 0x41 - 0x20 = 33 is added to
    // start CID 1, giving 34.
    CMap.SetCMapType(cmapGIDToCID);
    CMap.AddCIDRange(0x20, 0x7E, 1);
    CMap.AddBFRange(0x80, 0x80, u"z");
    ExpectLookups(CMap, {
        {0x41, 1, {34, 0, 0, 0}, "CID of the range plus the offset"},
        {0x80, -1, {0, 0, 0, 0}, "BF ranges are not asked when CID ranges exist"},
    });
    // Switching the type of the same object changes which ranges answer, without adding the ranges
    // again.
    CMap.SetCMapType(cmapToUnicode);
    ExpectLookups(CMap, {{0x80, 1, {'z', 0, 0, 0}, "a ToUnicode CMap reads its BF ranges"}});

    TPelmarPDFLibraryCMap Identity;
    Identity.SetIdentityMapping();
    ExpectLookups(Identity, {{0x1234, 1, {0x1234, 0, 0, 0}, "identity"}});
}

// The sorted search must answer as a scan of the ranges in insertion order does, overlaps,
// nesting and units that wrap round to zero included.
TEST(CMap, SortedSearchMatchesInsertionOrderScan)
{
    // A fixed seed makes every run draw the same ranges, so a failing round and code can be
    // reproduced.
    std::mt19937 Random(12);
    for (int Round = 0; Round < 20; ++Round)
    {
        TPelmarPDFLibraryCMap CMap;
        // Odd rounds test BF ranges and even rounds test CID ranges; the reference scan below
        // branches on the same parity.
        CMap.SetCMapType(Round % 2 ? cmapToUnicode : cmapGIDToCID);
        std::vector<TPelmarPDFLibraryCMapRange> Ranges;
        for (int i = 0; i < 150; ++i)
        {
            const std::uint32_t Start = Random() % 1000;
            // Every tenth range spans up to 400 codes, so wide ranges cover and nest many of the
            // short ones.
            const std::uint32_t End = Start + Random() % (i % 10 == 0 ? 400 : 20);
            // Every seventh range starts its unit within 16 of 0xFFFF, so adding the code offset
            // wraps the 16-bit unit through zero.
            const std::uint16_t Unit = std::uint16_t(i % 7 == 0 ? 0xFFF0 + Random() % 16 : Random());
            Ranges.push_back({Start, End, {Unit, 0, 0, 0}});
            if (Round % 2)
            {
                CMap.AddBFRange(Start, End, std::u16string(1, char16_t(Unit)));
            }
            else
            {
                CMap.AddCIDRange(Start, End, Unit);
            }
        }
        // Codes run to 1499, past the largest possible end of 999 + 399 = 1398, so codes outside
        // every range are checked too.
        for (std::uint32_t Code = 0; Code < 1500; ++Code)
        {
            int Expected = -1;
            std::uint16_t ExpectedUnit = 0;
            for (const auto& R : Ranges)
            {
                if (R.StartCode <= Code && Code <= R.EndCode)
                {
                    // The reference unit is the start unit plus the offset, truncated to 16 bits.
                    // For example, start 0xFFF8 at offset 10 gives 0x0002.
                    const std::uint16_t Unit = std::uint16_t(R.Value[0] + (Code - R.StartCode));
                    // In BF rounds a unit that wrapped to exactly zero counts as no mapping, and
                    // the scan moves on to the next covering range. In CID rounds the first
                    // covering range wins whatever its value.
                    if (Round % 2 == 0 || Unit != 0)
                    {
                        Expected = Round % 2 == 0 || Unit != 0 ? 1 : -1;
                        ExpectedUnit = Unit;
                        break;
                    }
                }
            }
            TCMapUnits Units;
            // ASSERT stops the test at the first mismatch, so ten thousands of codes cannot flood
            // the output.
            ASSERT_EQ(CMap.GetValue(Code, Units), Expected) << "round " << Round << " code " << Code;
            ASSERT_EQ(Units[0], ExpectedUnit) << "round " << Round << " code " << Code;
        }
    }
}

TEST(CMap, RangesAtTheEndsOfTheCodeSpace)
{
    TPelmarPDFLibraryCMap CMap;
    // This range covers the whole 32-bit code space. At the last code the offset 0xFFFFFFFF is
    // taken as 0xFFFF in 16 bits, and 5 + 0xFFFF wraps to 4. The later exact range for that code
    // is never reached.
    CMap.AddCIDRange(0, 0xFFFFFFFF, 5);
    CMap.AddCIDRange(0xFFFFFFFF, 0xFFFFFFFF, 9);
    ExpectLookups(CMap, {
        {0, 1, {5, 0, 0, 0}, "first code"},
        {0xFFFFFFFF, 1, {4, 0, 0, 0}, "last code, 16-bit arithmetic; the earlier range wins"},
    });
}

// Sort orders only the first Count entries by StartCode, keeping equal starts in their old order.
// Count 2 swaps {5,6} and {1,2} and leaves the rest as they were; a count past the end sorts
// everything.
TEST(CMap, SortPutsTheFirstCountRangesInOrderOfTheirFirstCode)
{
    // Value[0] tells the ranges apart: two start at 5, and equal first codes keep their order.
    const std::vector<TPelmarPDFLibraryCMapRange> Made = {
        {5, 6, {1, 0, 0, 0}}, {1, 2, {2, 0, 0, 0}}, {5, 9, {3, 0, 0, 0}}, {0, 0, {4, 0, 0, 0}}};
    struct TCase
    {
        std::size_t Count;
        std::vector<std::uint16_t> Order;
        const char* Why;
    };
    const TCase Cases[] = {
        {4, {4, 2, 1, 3}, "all"},
        {2, {2, 1, 3, 4}, "only the first two; the rest as they were"},
        {100, {4, 2, 1, 3}, "a count past the end sorts all"},
        {0, {1, 2, 3, 4}, "nothing"},
    };
    for (const TCase& Case : Cases) {
        std::vector<TPelmarPDFLibraryCMapRange> Ranges = Made;
        TPelmarPDFLibraryCMap::Sort(Ranges, Case.Count);
        std::vector<std::uint16_t> Order;
        for (const auto& Range : Ranges) {
            Order.push_back(Range.Value[0]);
        }
        EXPECT_EQ(Order, Case.Order) << Case.Why;
    }
}

TEST(CMap, SectionsKeepCodesInOrder)
{
    TPelmarPDFLibraryCMap CMap;
    // Sections are keyed by input size and target size: (1,2) gets 0x20, 0x41 and 0x42, (1,1) gets
    // 0x43, and (2,5) gets 0x4100, which makes three. The inputs are kept sorted whatever order
    // they were added in.
    CMap.AddMapping(1, 0x42, {0x00, 0x62});
    CMap.AddMapping(1, 0x41, {0x00, 0x61});
    CMap.AddMapping(1, 0x20, {0x00, 0x20});
    CMap.AddMapping(1, 0x43, {0x07});
    CMap.AddMapping(2, 0x4100, {0xD8, 0x3D, 0xDE, 0x00, 0x41});
    ASSERT_EQ(CMap.Sections().size(), 3u) << "one section per input and target size";
    EXPECT_EQ(CMap.Sections()[0]->Inputs, (std::vector<std::uint32_t>{0x20, 0x41, 0x42}));

    TZarnByteArray Target;
    EXPECT_TRUE(CMap.GetMappingToByteArray(1, 0x41, Target));
    EXPECT_EQ(Target, (TZarnByteArray{0x00, 0x61}));
    // A one-byte code with no mapping still succeeds and gives 00 20, the target mapped for code
    // 0x20.
    EXPECT_TRUE(CMap.GetMappingToByteArray(1, 0x99, Target)) << "the space stands in";
    EXPECT_EQ(Target, (TZarnByteArray{0x00, 0x20}));
    // A two-byte code absent from every section gives its own two bytes, big-endian. Input size 4
    // has no such rule and fails.
    EXPECT_TRUE(CMap.GetMappingToByteArray(2, 0x1234, Target)) << "two-byte codes as they are";
    EXPECT_EQ(Target, (TZarnByteArray{0x12, 0x34}));
    EXPECT_FALSE(CMap.GetMappingToByteArray(4, 1, Target));

    EXPECT_EQ(CMap.GetMappingToWord(1, 0x42), 0x0062);
    // GetMappingToWord ignores the input size: size 0 still finds the one-byte target 07 of code
    // 0x43.
    EXPECT_EQ(CMap.GetMappingToWord(0, 0x43), 0x07) << "any input size";
    EXPECT_EQ(CMap.GetMappingToWideString(1, 0x42), u"b");
    EXPECT_EQ(CMap.GetMappingToWideString(1, 0x43), std::u16string(1, char16_t(7)));
    // The five target bytes are read as big-endian UTF-16 units D83D DE00, a surrogate pair, and
    // the fifth byte is skipped.
    EXPECT_EQ(CMap.GetMappingToWideString(2, 0x4100), u"\U0001F600") << "odd byte left out";
    EXPECT_TRUE(CMap.ContainsCode(1, 0x41));
    // ContainsCode matches the input size as well as the code: 0x41 exists only as a one-byte
    // code.
    EXPECT_FALSE(CMap.ContainsCode(2, 0x41));
}

TEST(CMap, StreamFormRoundTripsAndIsBounded)
{
    TPelmarPDFLibraryCMap CMap;
    CMap.AddMapping(2, 0x8140, {0x30, 0x00});
    CMap.AddMapping(2, 0x8141, {0x30, 0x01});
    CMap.AddMapping(1, 0x20, {0x01});
    TTamselMemoryStream Stream;
    CMap.SaveToStream(Stream);

    TPelmarPDFLibraryCMap Loaded;
    // A mapping present before loading shows that LoadFromStream empties the CMap first.
    Loaded.AddMapping(1, 0x99, {0});
    // Rewinds, so loading reads what SaveToStream just wrote.
    Stream.SetPosition(0);
    Loaded.LoadFromStream(Stream);
    ASSERT_EQ(Loaded.Sections().size(), 2u);
    EXPECT_EQ(Loaded.GetMappingToWord(2, 0x8141), 0x3001);
    EXPECT_EQ(Loaded.GetMappingToWord(1, 0x20), 0x01);
    EXPECT_FALSE(Loaded.ContainsCode(1, 0x99)) << "loading clears the CMap first";

    // Four billion sections announced in twelve bytes: loading stops where the data does.
    TTamselMemoryStream Hostile(std::string("\xFF\xFF\xFF\xFF\x01\0\0\0\x01\0\0\0", 12));
    // The short hostile data must leave no sections at all: the earlier loaded mappings are
    // cleared and no partial section is kept.
    Loaded.LoadFromStream(Hostile);
    EXPECT_TRUE(Loaded.Sections().empty());
}

} // namespace
