/*
 * Builds statement pages by hand and runs them through the recogniser for the statement tests.
 * TPageBuilder appends finished elements straight to a page's Texts. AddRunPage and AddRawRun
 * instead fill Chars with raw runs, which RecogniseRuns groups into lines before the parser reads
 * them; RecognisePage chains these steps for one page. TTableTest pins the process-wide locale,
 * clock, date format, statement year, option and type in SetUp, resets them in TearDown, and reads
 * the captured log by suffix.
 */
#include "page_builder_support.h"

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "statement/PDFExtractor.h"
#include "statement/PDFExtractorPDFium.h"
#include "statement/PDFStatementParser.h"
#include "statement/StatementColumnMatches.h"

// The constructor takes Height before Width, the reverse of TRun's field order, so the fields are
// passed by name. The returned pointer is owned by the page's unique_ptr and stays valid as more
// elements are pushed.
TTextElement* TPageBuilder::Add(const TRun& run)
{
    FPage.Texts.push_back(
        std::make_unique<TTextElement>(run.Value, run.Top, run.Left, run.Height, run.Width));
    return FPage.Texts.back().get();
}

// Adds the runs in list order and does no sorting, so a row's order on the page is exactly the
// order written in the test.
TPageBuilder& TPageBuilder::Row(std::initializer_list<TRun> runs)
{
    for (const TRun& run : runs) {
        Add(run);
    }
    return *this;
}

// Linear scan comparing pointers, not values, so two elements with equal text are still told
// apart.
int TPageBuilder::IndexOf(const TTextElement* e) const
{
    for (size_t i = 0; i < FPage.Texts.size(); ++i) {
        if (FPage.Texts[i].get() == e) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TTableTest::SetUp()
{
    FormatSettings() = TFormatSettings::EnglishUS();
    // Pins the clock to a fixed moment so that any date reasoning that looks at today gives the
    // same answer on every run.
    SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
    TDateHelper::ResetState();
    TDateHelper::SetPreferredDateFormat(u"m/d/y");
    // Each test starts with the same global statement year, option and type; TearDown puts option
    // and type back to 0 so the next test is not affected.
    StatementYear = 2019;
    StatementOption = 0;
    StatementType = 0;
}

void TTableTest::TearDown()
{
    StatementOption = 0;
    StatementType = 0;
    SetClock(nullptr);
    TDateHelper::ResetState();
}

bool TTableTest::Logged(const String& text) const
{
    return LoggedCount(text) > 0;
}

// Counts a line only when it ends with ":" followed by text. For text "Found" the suffix is
// ":Found", so "x:Found" counts but "x:Found it" and "Found" without a colon do not.
int TTableTest::LoggedCount(const String& text) const
{
    int n = 0;
    const String suffix = u":" + text;
    for (const String& line : Log.Lines()) {
        if (line.size() >= suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
            ++n;
        }
    }
    return n;
}

std::string TTableTest::LogText() const
{
    std::string text;
    for (const String& line : Log.Lines()) {
        text += ToUtf8(line) + "\n";
    }
    return text;
}

// Each case resets the date helper, statement year and log before reading its page, so a date
// order learned in one case cannot carry into the next. SCOPED_TRACE names the case on failure,
// and the whole log is attached to the mismatch.
void TLayoutTest::Check(const std::vector<TLayoutCase>& cases)
{
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TDateHelper::ResetState();
        TDateHelper::SetPreferredDateFormat(c.DateOrder);
        StatementYear = 2019;
        Log.Clear();
        EXPECT_EQ(RecognisePage(c.Runs), c.Transactions) << LogText();
    }
}

TPage& AddRunPage(TPageList& pages)
{
    pages.push_back(std::make_unique<TPage>());
    TPage& page = *pages.back();
    page.Number = static_cast<int>(pages.size());
    // 2550 by 3300 units at 300 per inch is 8.5 by 11 inches, a letter-size page.
    page.Width = 2550;
    page.Height = 3300;
    return page;
}

void AddRawRun(TPage& page, const TRun& run)
{
    page.Chars.push_back(
        std::make_unique<TTextElement>(run.Value, run.Top, run.Left, run.Height, run.Width));
    page.Chars.back()->FontSize = run.FontSize;
}

// Every page is grouped into lines before the parser runs. The optional outputs are filled only
// when their pointers are given.
std::vector<std::string> RecogniseRuns(TPageList& pages, std::vector<std::string>* check,
                                       std::vector<std::string>* said)
{
    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    TPDFStatementParser parser(static_cast<std::uint8_t>(PDFiumIndex));
    for (const std::unique_ptr<TPage>& page : pages) {
        TPDFExtractor::GroupLines(*page);
    }
    TParsedTransactionList transactions;
    parser.Run(pages, transactions);
    if (check != nullptr) {
        for (const String& line : CheckLines(parser.StatementCheck)) {
            check->push_back(ToUtf8(line));
        }
    }
    if (said != nullptr) {
        for (const String& line : parser.ReadingMessage()) {
            said->push_back(ToUtf8(line));
        }
    }
    return DumpLines(transactions);
}

std::vector<std::string> RecognisePage(const std::vector<TRun>& runs)
{
    TPageList pages;
    TPage& page = AddRunPage(pages);
    for (const TRun& run : runs) {
        AddRawRun(page, run);
    }
    std::vector<std::string> lines = RecogniseRuns(pages);
    // The dump lines have already been copied into plain strings at this point, so the parsed
    // accounts can be freed before returning.
    FreeParsedAccounts();
    return lines;
}

std::vector<std::string> DumpLines(TParsedTransactionList& transactions)
{
    std::vector<std::string> lines;
    for (const std::unique_ptr<TParsedTransaction>& T : transactions) {
        // Payee and memo are filled before the dump line is built, so the dump shows them the way
        // the window would.
        FillPayeeAndMemo(*T, true);
        lines.push_back(TransactionDumpLine(*T));
    }
    return lines;
}

std::vector<std::u16string> Values(const TLine& line)
{
    std::vector<std::u16string> values;
    for (const TTextElement* e : line.Texts) {
        values.push_back(e->Value());
    }
    return values;
}

std::vector<std::u16string> Values(const TPage& page)
{
    std::vector<std::u16string> values;
    for (const auto& e : page.Texts) {
        values.push_back(e->Value());
    }
    return values;
}

std::string U8(const String& s)
{
    return ToUtf8(s);
}
