// The heading keyword lists: sizes (repeats included) and order of the composite lists, which
// first-match searches depend on.

#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<String> Items(const String& list)
{
    std::vector<String> items;
    size_t i = 0;
    while (i < list.size()) {
        EXPECT_EQ(list[i], u'"') << "every item is quoted";
        const size_t close = list.find(u'"', i + 1);
        EXPECT_NE(close, String::npos);
        items.push_back(list.substr(i + 1, close - i - 1));
        i = close + 1;
        if (i < list.size()) {
            EXPECT_EQ(list[i], u',');
            ++i;
        }
    }
    return items;
}

TEST(HeadingWordsTest, ListsHoldEveryWordRepeatsIncluded)
{
    struct TCase
    {
        const String* List;
        size_t Count;
        const char* Name;
    };
    const TCase Cases[] = {
        {&DescriptionExactWords, 7, "DescriptionExactWords"},
        {&DateWords, 16, "DateWords"},
        {&DateStartWords, 17, "DateStartWords"},
        {&DateHeadingWords, 48, "DateHeadingWords"},
        {&DebitWords, 39, "DebitWords"},
        {&CreditWords, 37, "CreditWords"},
        {&AmountWords, 19, "AmountWords"},
        {&BalanceWords, 9, "BalanceWords"},
        {&DescriptionWords, 39, "DescriptionWords"},
        {&CheckWords, 20, "CheckWords"},
        {&TypeWords, 7, "TypeWords"},
        {&ReferenceWords, 16, "ReferenceWords"},
        {&HeadingWords, 245, "HeadingWords"},
        {&DateLeadWords, 19, "DateLeadWords"},
        {&SureHeadingWords, 199, "SureHeadingWords"},
        {&ColumnHeadingWords, 168, "ColumnHeadingWords"},
        {&NotHeadingWords, 4, "NotHeadingWords"},
        {&ChecksSectionWords, 8, "ChecksSectionWords"},
        {&SectionTitleWords, 132, "SectionTitleWords"},
    };
    for (const TCase& c : Cases) {
        EXPECT_EQ(Items(*c.List).size(), c.Count) << c.Name;
    }
}

TEST(HeadingWordsTest, CompositeListsKeepTheirPartsInOrder)
{
    const std::vector<String> heading = Items(HeadingWords);
    const std::vector<String> dates = Items(DateHeadingWords);
    ASSERT_GE(heading.size(), dates.size() + 39);
    EXPECT_TRUE(std::equal(dates.begin(), dates.end(), heading.begin()));
    EXPECT_EQ(heading[48], u"CHARGES") << "DebitWords follow the date headings";
    EXPECT_EQ(heading.back(), u"FEE");
    EXPECT_EQ(heading[heading.size() - 11], u"APACCOUNT");

    const std::vector<String> sure = Items(SureHeadingWords);
    EXPECT_EQ(sure[48], u"DATE") << "DateLeadWords follow the date headings";
    EXPECT_EQ(sure[sure.size() - 1], u"FEE");
    EXPECT_EQ(sure[sure.size() - 10], u"TRANSACTION TYPE") << "TypeWords before the last three";

    const std::vector<String> titles = Items(SectionTitleWords);
    EXPECT_EQ(titles[68], u"TRANSFERS");
    EXPECT_EQ(titles[69], u"CHECKS") << "the check section words follow TRANSFERS";
    EXPECT_EQ(titles[35], u" Movimentazione depositi vincolati") << "leading blank kept";
    EXPECT_EQ(titles.back(), u"continued on");
}

TEST(HeadingWordsTest, HeadingsMatchRegardlessOfSpacing)
{
    EXPECT_TRUE(TMatchHelper::Match(u"Post Date", DateHeadingWords, true, true));
    EXPECT_TRUE(TMatchHelper::Match(u"POSTDATE", DateHeadingWords, true, true));
    EXPECT_TRUE(TMatchHelper::Match(u"Withdrawals", DebitWords, false, true));
    EXPECT_TRUE(TMatchHelper::Match(u"DÉBIT", DebitWords, true, true));
    EXPECT_FALSE(TMatchHelper::Match(u"COFFEE", HeadingWords, true, true));
}

} // namespace
