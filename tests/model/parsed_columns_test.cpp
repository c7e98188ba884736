/*
 * Checks the caption tables and the two lookups built on them. GetParsedColumnAttributes writes a
 * width and an alignment for captions it knows and leaves the caller's values for any other
 * caption. TParsedColumnPositions maps captions to column indexes and back again. Each Assign
 * replaces every earlier mapping, and SetPosition ignores a caption such as "Tax Schedule" and any
 * index from 255 up.
 */
#include "model/ParsedColumns.h"

#include <gtest/gtest.h>

#include <set>

TEST(ParsedColumns, CaptionListsHoldTheirCaptionsInOrder)
{
    EXPECT_EQ(String(TransactionColumnCaptions.front()), u"Row #");
    EXPECT_EQ(String(TransactionColumnCaptions[12]), u"Name (Payee/r)");
    EXPECT_EQ(String(TransactionColumnCaptions[58]), u"Split 1");
    EXPECT_EQ(String(TransactionColumnCaptions.back()), u"Split Out");
    // Positions are kept per caption, so transaction captions must be distinct.
    std::set<String> distinct(TransactionColumnCaptions.begin(), TransactionColumnCaptions.end());
    // A repeated caption would collapse in the set, so its size falls short of the list's size and
    // the test fails.
    EXPECT_EQ(distinct.size(), TransactionColumnCaptions.size());
    EXPECT_EQ(String(CategoryColumnCaptions.back()), u"Tax Schedule");
    EXPECT_EQ(String(MemorizedColumnCaptions.back()), u"Amortization: Original loan amount");
}

TEST(ParsedColumns, DefaultAttributesByCaption)
{
    struct TCase
    {
        const char16_t* Caption;
        int Width;
        bool RightAligned;
    };
    const TCase Cases[] = {
        {u"Row #", 5, true},
        {u"Date", 7, false},
        {u"Balance", 8, true},
        {u"Doc/Check #", 4, false},
        {u"Split 6", 10, true},
        {u"Split 1", 10, true},
        {u"Name (Payee/r)", 11, false},
        {u"Quantity of Shares", 10, true},
        {u"Account #", 12, false},
        {u"DEBIT/CREDIT", 5, false},
    };
    for (const TCase& c : Cases) {
        // The fields start at 99 and the opposite alignment, so a case passes only when the lookup
        // overwrites both the width and the alignment.
        TParsedColumnAttributes a = ParsedColumnAttributes(99, !c.RightAligned);
        GetParsedColumnAttributes(c.Caption, a);
        EXPECT_EQ(a.Width, c.Width) << ToUtf8(c.Caption);
        EXPECT_EQ(a.RightAligned, c.RightAligned) << ToUtf8(c.Caption);
    }
}

TEST(ParsedColumns, CaptionWithoutDefaultsKeepsWhatCallerPassed)
{
    // A caption in lower case and the empty caption fall through like unknown captions, so 42 and
    // right alignment come back unchanged.
    for (const char16_t* caption : {u"Withdrawal", u"Deposit", u"Reference", u"amount", u""}) {
        TParsedColumnAttributes a = ParsedColumnAttributes(42, true);
        GetParsedColumnAttributes(caption, a);
        EXPECT_EQ(a.Width, 42) << ToUtf8(caption);
        EXPECT_TRUE(a.RightAligned) << ToUtf8(caption);
    }
}

TEST(ParsedColumns, PositionsStartEmptyAndFollowTheAssignedList)
{
    TParsedColumnPositions p;
    for (int column = 0; column < 20; ++column) {
        // A fresh object maps no column to any caption, so every index in the first twenty reads
        // back empty.
        EXPECT_EQ(p.CaptionAt(column), u"") << column;
    }
    EXPECT_EQ(p.Position(ColBalance), TParsedColumnPositions::NoColumn);

    p.Assign({ColRowNumber, ColDate, ColAmount, ColBalance});
    // A caption's position is its index in the assigned list: ColBalance comes fourth, so it reads
    // 3, and index 4 lies past the list's end.
    EXPECT_EQ(p.Position(ColBalance), 3);
    EXPECT_EQ(p.CaptionAt(1), u"Date");
    EXPECT_EQ(p.CaptionAt(4), u"");

    // A rebuilt list that drops a caption must not leave it claiming its old column.
    p.Assign({ColRowNumber, ColDate, ColReference});
    EXPECT_EQ(p.Position(ColBalance), TParsedColumnPositions::NoColumn);
    EXPECT_EQ(p.CaptionAt(2), u"Reference");
    EXPECT_EQ(p.CaptionAt(3), u"");
}

TEST(ParsedColumns, PositionsIgnoreUnknownCaptionsAndIndexesPastAByte)
{
    TParsedColumnPositions p;
    p.SetPosition(u"Tax Schedule", 0);
    EXPECT_EQ(p.CaptionAt(0), u"");
    // 255 is refused: the position stays NoColumn and index 255 reads empty, while 254 is the
    // highest index that is kept.
    p.SetPosition(ColMemo, 255);
    EXPECT_EQ(p.Position(ColMemo), TParsedColumnPositions::NoColumn);
    EXPECT_EQ(p.CaptionAt(255), u"");
    // A negative index reads empty rather than failing.
    EXPECT_EQ(p.CaptionAt(-1), u"");
    p.SetPosition(ColMemo, 254);
    EXPECT_EQ(p.CaptionAt(254), u"Memo");
}
