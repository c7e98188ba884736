#pragma once
// Pins the process-wide state the text model reads (locale, clock, date orders, statement
// year, log sink) so that element classification is the same on every machine.

#include "model/DateHelper.h"
#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class TPageTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FormatSettings() = TFormatSettings::EnglishUS();
        SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
        TDateHelper::ResetState();
        TDateHelper::SetPreferredDateFormat(u"m/d/y");
        StatementYear = 2019;
    }

    void TearDown() override
    {
        SetClock(nullptr);
        TDateHelper::ResetState();
        ForgetStatementDecimalMark();
    }

    static std::unique_ptr<TTextElement> Element(const String& value, int top, int left, int height,
                                                 int width)
    {
        return std::make_unique<TTextElement>(value, top, left, height, width);
    }

    // The page's merged runs as "a|b|c".
    static String Values(const TPage& page)
    {
        String s;
        for (const auto& e : page.Texts) {
            if (!s.empty()) {
                s += u"|";
            }
            s += e->Value();
        }
        return s;
    }

    // Appends a run to page.Texts and returns it.
    static TTextElement* AddText(TPage& page, const String& value, int top, int left,
                                 int height = 30, int width = 100)
    {
        page.Texts.push_back(Element(value, top, left, height, width));
        return page.Texts.back().get();
    }

    static TTextElement* AddChar(TPage& page, const String& value, int top, int left,
                                 int height = 30, int width = 100)
    {
        page.Chars.push_back(Element(value, top, left, height, width));
        return page.Chars.back().get();
    }

    static std::string U8(const String& s) { return ToUtf8(s); }
};
