// statement_dump: runs statement PDFs through the recogniser the way the main window does and
// prints the transactions as tab-separated lines (date, amount, payee, memo, check number,
// balance). A development tool for tests, benchmarks and looking at real statements.
//
//   statement_dump [--engine PDFium|Brisfen] [--dates m/d/y|d/m/y|y/m/d] [--year YYYY]
//                  [--no-name-from-memo] [--locale xx_YY] [--log] file.pdf...
//
// Several files are read one after the other in one process, as one Browse reads them; each
// file's block then starts with a line "# file: <path>".

#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "model/Runtime.h"
#include "model/applog.h"
#include "statement/PDFStatementParser.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

struct TOptions
{
    String Engine = u"PDFium";
    String DateOrder;
    int Year = 0;
    bool NameFromMemo = true;
    std::string Locale;
    bool Log = false;
    std::vector<std::string> Files;
};

int Usage()
{
    std::fputs("usage: statement_dump [--engine PDFium|Brisfen] [--dates m/d/y|d/m/y|y/m/d]\n"
               "                      [--year YYYY] [--no-name-from-memo] [--locale xx_YY]\n"
               "                      [--log] file.pdf...\n",
               stderr);
    return 2;
}

bool ReadOptions(int argc, char** argv, TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--engine") {
            if (!value(v)) {
                return false;
            }
            options.Engine = FromUtf8(v);
        } else if (arg == "--dates") {
            if (!value(v)) {
                return false;
            }
            options.DateOrder = FromUtf8(v);
        } else if (arg == "--year") {
            if (!value(v) || !TryStrToInt(FromUtf8(v), options.Year) || options.Year < 1900 ||
                options.Year > 2200) {
                return false;
            }
        } else if (arg == "--no-name-from-memo") {
            options.NameFromMemo = false;
        } else if (arg == "--locale") {
            if (!value(options.Locale)) {
                return false;
            }
        } else if (arg == "--log") {
            options.Log = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else {
            options.Files.push_back(arg);
        }
    }
    return !options.Files.empty();
}

// Tabs and line breaks inside a field would break the line format.
std::string Field(const String& s)
{
    String out = s;
    for (char16_t& c : out) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            c = u' ';
        }
    }
    return ToUtf8(out);
}

std::string Money(double v)
{
    TFormatSettings settings = TFormatSettings::EnglishUS();
    return ToUtf8(FloatToStrF(v, 2, settings));
}

std::string IsoDate(TDateTime d)
{
    if (d <= 0) {
        return "0000-00-00";
    }
    return ToUtf8(FormatDateTime(u"yyyy\"-\"mm\"-\"dd", d, TFormatSettings::EnglishUS()));
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    if (!ReadOptions(argc, argv, options)) {
        return Usage();
    }
    if (!options.Locale.empty()) {
        FormatSettings() = TFormatSettings::FromLocale(options.Locale);
        TDateHelper::ResetState();
    }
    if (!options.DateOrder.empty()) {
        TDateHelper::SetPreferredDateFormat(options.DateOrder);
    }
    if (options.Year > 0) {
        StatementYear = options.Year;
    }
    std::unique_ptr<TScopedLogSink> logSink;
    if (options.Log) {
        logSink = std::make_unique<TScopedLogSink>(
            [](const String& line) { std::fprintf(stderr, "%s\n", ToUtf8(line).c_str()); });
    }

    TStringList engines;
    TPDFStatementParser::FillPDFLibraries(engines);
    const int engineIndex = engines.IndexOf(options.Engine);
    if (engineIndex < 0) {
        std::fprintf(stderr, "statement_dump: unknown engine %s\n", ToUtf8(options.Engine).c_str());
        return 2;
    }

    int status = 0;
    for (const std::string& file : options.Files) {
        if (options.Files.size() > 1) {
            std::printf("# file: %s\n", file.c_str());
        }
        TParsedTransactionList transactions;
        try {
            TPDFStatementParser parser(static_cast<std::uint8_t>(engineIndex));
            parser.Parse(FromUtf8(file), transactions, [](int, const String&) {});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "statement_dump: %s: %s\n", file.c_str(), error.what());
            status = 1;
            continue;
        }
        for (const std::unique_ptr<TParsedTransaction>& T : transactions) {
            T->SetPayee(T->RawName());
            T->SetMemo(T->RawMemo());
            if (T->RawName().empty() && options.NameFromMemo) {
                T->SetPayee(CleanupPayee(T->Memo()));
            } else {
                T->SetPayee(T->RawName());
            }
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", IsoDate(T->Date()).c_str(),
                        Money(T->Amount()).c_str(), Field(T->Payee()).c_str(),
                        Field(T->Memo()).c_str(), Field(T->CheckNum()).c_str(),
                        Money(T->Balance()).c_str());
        }
    }
    return status;
}
