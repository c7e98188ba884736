// The statement recogniser on pages of positioned text runs made from the bytes: line grouping
// and the whole of recognition run on them as on an engine's pages.
//
// The bytes are records, one after the other (a record cut short ends the input):
//   kind top(2) left(2) width height   one run: kind < 0xF0 picks a text of the vocabulary
//                                      below (dates, amounts, headings, titles, totals, bank
//                                      names, signs, words, rows printed as one run); 0xF0
//                                      to 0xFD take the text from the record's next bytes
//                                      instead, 1 to 14 of them (Latin-1)
//   0xFE                               the next runs go onto a new page
//   0xFF seed                          the record's byte picks the date order and year
// Positions are 1/300 inch (top and left up to 16,383, some far off a letter page; widths
// and heights from the byte, never 0).

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/Runtime.h"
#include "statement/PDFExtractor.h"
#include "statement/PDFStatementParser.h"
#include "statement/StatementColumnMatches.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// clang-format off
const char16_t* const Vocabulary[] = {
    // Dates in the forms statements print them.
    u"01/15", u"1/5", u"12/31/2019", u"01/15/19", u"2019-01-15", u"15.01.2019", u"15 JAN 2019",
    u"JAN 15", u"Jan 15, 2019", u"15JAN", u"31/12", u"02/29", u"JAN", u"15", u"2019", u"DEC",
    u"01/15 COFFEE SHOP", u"15 Jan",
    // Amounts, signs and markers.
    u"1,234.56", u"4.50", u"-45.00", u"45.00-", u"(12.00)", u"$7.25", u"1.234,56", u"0.00",
    u"12", u"1001", u".00", u"-", u"CR", u"DB", u"=", u"*", u"^", u"NIL", u"12.50 CR",
    // Column headings.
    u"Date", u"Description", u"Amount", u"Balance", u"Withdrawals", u"Deposits", u"Debit",
    u"Credit", u"Check", u"#", u"Check #", u"Serial", u"Transaction", u"details", u"Posting",
    u"POST DATE", u"TRANS DATE", u"Reference", u"Type", u"Payments", u"Amount In",
    u"Date of", u"Daily", u"Value Date", u"Money out", u"Money in", u"DEBITCREDIT", u"VALEUR",
    u"ACTIVITY", u"DESCRIPTION", u"Transaction Date", u"Particulars",
    // Section titles, totals and stops.
    u"DEPOSITS AND OTHER CREDITS", u"CHECKS PAID", u"CHECKS", u"WITHDRAWALS", u"Summary of",
    u"Checks", u"Other", u"Debits", u"DAILY", u"ENDING", u"ACCOUNT", u"BALANCE", u"forward",
    u"Balance forward", u"TOTAL", u"Total deposits", u"Opening Balance", u"CLOSING BALANCE",
    u"NEW BALANCE", u"PREVIOUS BALANCE", u"ACCOUNT SUMMARY", u"IMPORTANT", u"INFORMATION",
    u"Interest", u"Fees", u"Page 1 of 2", u"continued on next page", u"SERIAL SEQUENCE",
    u"DETAILED", u"Statement Period", u"THROUGH", u"to", u"through", u"Statement", u"Date",
    u"Cardholder", u"Summary", u"YOUR TRANSACTION", u"DETAILS", u"HERES", u"WHAT", u"HAPPENED",
    u"Transactions by", u"date", u"https://bank.example/statement", u"RBPDA0000000000000000001",
    u"DUE DATE", u"Minimum payment due",
    // Bank names that select a statement profile.
    u"RBC", u"ROYALBANKOFCANADA", u"TDCANADA", u"TD", u"CANADA", u"HSBC", u"CHASE",
    u"CAPITALONE", u"NAB", u"PNC", u"WELLSFARGOCOM", u"BMO", u"EMERALD", u"American Express",
    u"CREDIT", u"LIMIT",
    // Words.
    u"COFFEE SHOP", u"SALARY", u"CARD PURCHASE", u"ATM", u"Bill", u"SHOP", u"LONDON", u"",
    u" ", u"__", u"|", u"..", u"\u2013", u"\u00a0", u"\u00e9t\u00e9",
    // Rows, their heading row and their lines of figures printed as one run each.
    u"04 Oct 2026 | Fuel | 800.00 | DR | 52330.50", u"Date | Description | Amount | Dr/Cr | Balance",
    u"| 05/10/2026 | Refund | 20.00 | CR | 940.00 |", u"| Balance brought forward | | | 1,000.00",
    u"12/11/2026 APLICACAO RDB 500,00 D 1 849,55 C", u"Data Descricao Valor Saldo",
    u"01/11/2026 Saldo anterior 3 000,00 C", u"Transporte 1.849,55", u"LOJA 12 1 500,00 D",
};
// clang-format on
constexpr size_t VocabularySize = sizeof(Vocabulary) / sizeof(Vocabulary[0]);

// Enough for any statement page, and few enough that one input runs in milliseconds when
// every step is linear.
constexpr size_t MaxRuns = 4000;
constexpr int MaxPages = 8;

class TReader
{
public:
    TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Has(size_t n) const { return FSize - FAt >= n; }
    uint8_t Byte() { return FData[FAt++]; }
    int Word() { return (Byte() << 8) | Byte(); }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};

void PinState(uint8_t seed)
{
    FormatSettings() = TFormatSettings::EnglishUS();
    SetClock([] { return EncodeDate(2026, 3, 15) + 0.5; });
    TDateHelper::ResetState();
    const char16_t* orders[] = {u"m/d/y", u"d/m/y", u"y/m/d"};
    TDateHelper::SetPreferredDateFormat(orders[seed % 3]);
    StatementYear = 2015 + seed % 8;
    StatementOption = 0;
    StatementType = 0;
}

std::unique_ptr<TPage> NewPage(int number)
{
    auto page = std::make_unique<TPage>();
    page->Number = number;
    page->Width = 2550;
    page->Height = 3300;
    if (number == 1) {
        page->Filename = u"/tmp/statement.pdf";
    }
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool listed = [] {
        TStringList engines;
        TPDFStatementParser::FillPDFLibraries(engines);
        return true;
    }();
    (void)listed;
    PinState(0);

    TReader in(data, size);
    TPageList pages;
    pages.push_back(NewPage(1));
    size_t runs = 0;
    while (in.Has(1) && runs < MaxRuns) {
        const uint8_t kind = in.Byte();
        if (kind == 0xFE) {
            if (static_cast<int>(pages.size()) < MaxPages) {
                pages.push_back(NewPage(static_cast<int>(pages.size()) + 1));
            }
            continue;
        }
        if (kind == 0xFF) {
            if (!in.Has(1)) {
                break;
            }
            PinState(in.Byte());
            continue;
        }
        if (!in.Has(6)) {
            break;
        }
        const int top = in.Word() & 0x3FFF;
        const int left = in.Word() & 0x3FFF;
        const int width = 1 + in.Byte() * 4;
        const int height = 1 + in.Byte() % 64;
        String text;
        if (kind >= 0xF0) {
            const int length = kind - 0xF0 + 1;
            if (!in.Has(static_cast<size_t>(length))) {
                break;
            }
            for (int k = 0; k < length; ++k) {
                text += static_cast<char16_t>(in.Byte());
            }
        } else {
            text = Vocabulary[kind % VocabularySize];
        }
        pages.back()->Chars.push_back(
            std::make_unique<TTextElement>(text, top, left, height, width));
        ++runs;
    }

    TPDFExtractor extractor;
    extractor.PostParse(pages);
    TParsedTransactionList transactions;
    {
        TPDFStatementParser parser(static_cast<std::uint8_t>(PDFiumIndex));
        parser.Run(pages, transactions);
    }
    transactions.clear();
    FreeParsedAccounts();
    SetClock(nullptr);
    return 0;
}
