/*
 * Tests for the application log. Lines reach a sink only while one is attached. A text line is
 * prefixed by the clock's time in the locale's long time format and a colon, while a number is
 * written alone. TLogCapture attaches a sink for its lifetime and gives the previous one back when
 * it ends. The fixture pins the clock to 14:05:33 and the locale to US English, and undoes both
 * after each test.
 */
#include "model/AppLog.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class AppLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        FormatSettings() = TFormatSettings::EnglishUS();
        // A fixed clock makes the time prefix predictable; TearDown hands the clock back with
        // SetClock(nullptr).
        SetClock([] { return EncodeDate(2019, 1, 15) + EncodeTime(14, 5, 33, 0); });
    }
    void TearDown() override
    {
        SetClock(nullptr);
        FormatSettings() = FSaved;
    }

private:
    TFormatSettings FSaved;
};

TEST_F(AppLog, NoSinkByDefault)
{
    EXPECT_FALSE(LogSinkAttached());
    // With no sink attached, log calls of either kind must neither fail nor attach one.
    log(u"Parse");
    log(42);
    EXPECT_FALSE(LogSinkAttached());
}

TEST_F(AppLog, LinesCarryTimeAndMessage)
{
    // With nn as minutes, the pinned clock gives "14:05:33".
    FormatSettings().LongTimeFormat = u"hh:nn:ss";
    TLogCapture capture;
    log(u"Parse");
    log(42);
    log(-7);
    log(String());
    ASSERT_EQ(capture.Lines().Count(), 4);
    EXPECT_EQ(capture.Lines()[0], u"14:05:33:Parse") << "time, colon, message, no spaces";
    EXPECT_EQ(capture.Lines()[1], u"42") << "a number is written alone";
    EXPECT_EQ(capture.Lines()[2], u"-7");
    EXPECT_EQ(capture.Lines()[3], u"14:05:33:") << "an empty message still makes a line";
}

TEST_F(AppLog, TimeFollowsTheLocaleLongTimeFormat)
{
    // "h.nn" gives "14.05"; the colon after it is added by the log, not by the format.
    FormatSettings().LongTimeFormat = u"h.nn";
    TLogCapture capture;
    log(u"x");
    ASSERT_EQ(capture.Lines().Count(), 1);
    EXPECT_EQ(capture.Lines()[0], u"14.05:x");
}

TEST_F(AppLog, IntegerOverloadWinsOverMathLog)
{
    // <cmath> declares ::log(double); an int must still reach the log line.
    TLogCapture capture;
    // An int argument has to choose the log overload over converting to double for the C function;
    // the last check shows std::log is still reachable.
    log(3);
    ASSERT_EQ(capture.Lines().Count(), 1);
    EXPECT_EQ(capture.Lines()[0], u"3");
    EXPECT_DOUBLE_EQ(std::log(1.0), 0.0);
}

TEST_F(AppLog, SinksNestAndDetach)
{
    TStringList outer;
    // SetLogSink returns the sink it replaces, which is empty here because none was attached.
    TLogSink previous = SetLogSink([&outer](const String& line) { outer.Add(line); });
    EXPECT_FALSE(previous);
    {
        TLogCapture inner;
        log(1);
        EXPECT_EQ(inner.Lines().Count(), 1);
    }
    log(2);
    ASSERT_EQ(outer.Count(), 1) << "the outer sink is back after the capture ends";
    EXPECT_EQ(outer[0], u"2");
    // Detaching with nullptr stops delivery: the 3 goes nowhere and outer keeps its one line.
    SetLogSink(nullptr);
    EXPECT_FALSE(LogSinkAttached());
    log(3);
    EXPECT_EQ(outer.Count(), 1);
}

} // namespace
