#pragma once
// Hand-built pages for the table recogniser's tests: runs at explicit positions (1/300 inch)
// and a fixture that pins the process-wide state the recogniser reads (locale, clock, date
// orders, statement year, profile and type) and collects its log lines.

#include "model/AppLog.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One run of a hand-built page.
struct TRun
{
    const char16_t* Value;
    int Top;
    int Left;
    int Width;
    int Height = 30;
    // The font's size as an engine gives it with the run; 0 for none.
    int FontSize = 0;
};

// Appends runs to page.Texts in the given order (the order line grouping would leave).
class TPageBuilder
{
public:
    explicit TPageBuilder(TPage& page) : FPage(page) {}

    TTextElement* Add(const TRun& run);
    TPageBuilder& Row(std::initializer_list<TRun> runs);
    // Index of e in page.Texts, -1 when it is not there.
    int IndexOf(const TTextElement* e) const;

private:
    TPage& FPage;
};

class TTableTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // True when a log line ends with ":" + text (log lines begin with the time).
    bool Logged(const String& text) const;
    int LoggedCount(const String& text) const;
    std::string LogText() const;

    TLogCapture Log;
};

// A page of raw runs and the transactions it gives, as statement_dump prints them (date,
// amount, payee, memo, check number and balance), dates read in the given order first.
struct TLayoutCase
{
    const char* Why;
    std::vector<TRun> Runs;
    std::vector<std::string> Transactions;
    const char16_t* DateOrder = u"m/d/y";
};

// Reads each case's page through the whole recogniser, line grouping included, with the
// statement year 2019.
class TLayoutTest : public TTableTest
{
protected:
    void Check(const std::vector<TLayoutCase>& cases);
};

// Appends a letter-size page, numbered after the pages before it, for raw runs (Chars).
TPage& AddRunPage(TPageList& pages);
// Adds a raw run, as an engine hands it over, to the page's Chars.
void AddRawRun(TPage& page, const TRun& run);

// Groups the raw runs (Chars) of each page into lines and cells as an engine's text is, then
// recognises them; one dump line (as statement_dump prints it) per transaction. With check,
// it receives what the statement's own figures said (statement_dump --check's lines), with
// said what the window says of the reading after the load. The caller frees the parsed
// accounts.
std::vector<std::string> RecogniseRuns(TPageList& pages, std::vector<std::string>* check = nullptr,
                                       std::vector<std::string>* said = nullptr);
// The same for one letter-size page of the given raw runs; the parsed accounts are freed.
std::vector<std::string> RecognisePage(const std::vector<TRun>& runs);
// Payee and memo filled as the window fills them, then the dump line of each transaction.
std::vector<std::string> DumpLines(TParsedTransactionList& transactions);

// The values of a line's (or header's) elements, in order.
std::vector<std::u16string> Values(const TLine& line);
std::vector<std::u16string> Values(const TPage& page);
std::string U8(const String& s);
