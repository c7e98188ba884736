// statement_dump: runs statement PDFs through the recogniser the way the main window does and
// prints the transactions as tab-separated lines (date, amount, payee, memo, check number,
// balance). A development tool for tests, benchmarks and looking at real statements.
//
//   statement_dump [--engine PDFium|Brisfen] [--dates m/d/y|d/m/y|y/m/d] [--year YYYY]
//                  [--no-name-from-memo] [--locale xx_YY] [--log] [--password TEXT]
//                  [--check | --qif TARGET [--qif-dates FORMAT] [--encoding NAME]
//                  [--account-name NAME]... [--account-type TYPE]...] [--] file.pdf...
//
// A file whose name starts with "-" is named after "--", which ends the options.
//
// The options are the window's: --year does what "Year is:" does once the files are loaded
// (each account's latest row takes the year, the other rows keep their distance from it),
// --dates is "Dates are:" (each file is read in that order, as the window reads each file in
// the order the list shows), --engine "PDF Library:", and with --qif, TARGET, FORMAT and NAME
// are "QIF target:", "QIF Dates:" (without --qif-dates, the item the window starts at) and
// "Encoding:" as their lists show them, and the n-th --account-name and --account-type are
// what the n-th account-mapping row was last given (the window keeps them in its settings), so
// that the bytes are those Convert writes.
//
// The tool reads as the window does under en_US, whatever the environment says, so that its
// output is the same on every machine: the order of ambiguous dates without --dates and the
// code page without --encoding are en_US's (M/D/Y, 1252). The window takes its locale from
// the system (LC_ALL, else LC_MESSAGES, else LANG); --locale xx_YY reads as it does there.
//
// --password answers the engine's "PDF Password:" prompt with TEXT for the files named after it
// (up to the next --password); without one the prompt counts as cancelled and such a file
// reports the password error. A file that cannot be read prints its reason on stderr and makes
// the exit status 1, and so does a file in which no transaction is found (saying whether it
// held any text). Pages the engine skipped, or read only in part, are named on stderr with the
// reason, and so are the statement's own figures where the rows read do not give them, in the
// words the window uses.
//
// Several files are read one after the other in one process, as one Browse reads them; each
// file's block then starts with a line "# file: <path>". With --qif the tool prints instead
// the QIF file that Convert writes for all files together, in the code page of "Encoding:" or,
// without one, of the locale.
//
// --check follows each file's transactions with lines "# check: ..." that say what the
// statement's own figures say of them: how many rows the printed balances confirm (and which
// they leave unconfirmed), and whether the printed totals (balances before and after, sums of
// money in and out) agree with the rows read, with the values found and the rows' sums.

#include "conversion/CodePages.h"
#include "conversion/QIFExport.h"
#include "conversion/YearSetting.h"
#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "model/QIFParser.h"
#include "model/Runtime.h"
#include "statement/PDFExtractor.h"
#include "statement/PDFStatementParser.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

struct TFile
{
    std::string Path;
    String Password; // the answer to the password prompt
};

struct TOptions
{
    String Engine = u"PDFium";
    String DateOrder;
    int Year = 0;
    bool NameFromMemo = true;
    std::string Locale;
    bool Log = false;
    bool Check = false;
    String QIFTarget;
    // Empty: the first "QIF Dates:" item, which the window shows until the user picks another.
    String QIFDates;
    String Encoding;
    // What each account-mapping row was last given, in row order.
    std::vector<String> AccountNames;
    std::vector<String> AccountTypes;
    std::vector<TFile> Files;
};

int Usage()
{
    std::fputs(
        "usage: statement_dump [--engine PDFium|Brisfen] [--dates m/d/y|d/m/y|y/m/d]\n"
        "                      [--year YYYY] [--no-name-from-memo] [--locale xx_YY]\n"
        "                      [--log] [--password TEXT]\n"
        "                      [--check | --qif TARGET [--qif-dates FORMAT] [--encoding NAME]\n"
        "                      [--account-name NAME]... [--account-type TYPE]...] [--] file.pdf...\n",
        stderr);
    std::fputs("The locale is en_US unless --locale names another; LANG and LC_* are not read.\n",
               stderr);
    TStringList formats;
    TQIFParser::AddQIFOutputDateFormats(&formats);
    std::fprintf(stderr,
                 "--qif-dates applies to a target without a date format of its own; without it\n"
                 "the dates are written as \"QIF Dates:\" starts, %s.\n",
                 ToUtf8(formats[0]).c_str());
    return 2;
}

bool ReadOptions(int argc, char** argv, TOptions& options)
{
    String password;
    TCommandLine line(argc, argv, "statement_dump");
    while (line.Next()) {
        const std::string& arg = line.Option();
        auto value = [&](std::string& out) { return line.Value(out); };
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
        } else if (arg == "--check") {
            options.Check = true;
        } else if (arg == "--password") {
            if (!value(v)) {
                return false;
            }
            password = FromUtf8(v);
        } else if (arg == "--qif" || arg == "--qif-dates") {
            if (!value(v)) {
                return false;
            }
            (arg == "--qif" ? options.QIFTarget : options.QIFDates) = FromUtf8(v);
        } else if (arg == "--encoding") {
            if (!value(v)) {
                return false;
            }
            options.Encoding = FromUtf8(v);
        } else if (arg == "--account-name" || arg == "--account-type") {
            if (!value(v)) {
                return false;
            }
            (arg == "--account-name" ? options.AccountNames : options.AccountTypes)
                .push_back(FromUtf8(v));
        } else if (!arg.empty()) {
            line.SayUnknownOption();
            return false;
        } else {
            options.Files.push_back({line.Word(), password});
        }
    }
    return !options.Files.empty() && !(options.Check && !options.QIFTarget.empty());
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
    // A statement that confirms another order reads by it; the next file starts again from
    // this one.
    const String dateOrder = TDateHelper::PreferredDateFormat();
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

    std::uint8_t qifTarget = QIFNoTarget;
    if (!options.QIFTarget.empty()) {
        TStringList targets;
        TQIFParser::AddQIFTargets(&targets);
        const int index = targets.IndexOf(options.QIFTarget);
        if (index < 0) {
            std::fprintf(stderr, "statement_dump: unknown QIF target %s\n",
                         ToUtf8(options.QIFTarget).c_str());
            return 2;
        }
        qifTarget = static_cast<std::uint8_t>(index);
        if (options.QIFDates.empty()) {
            TStringList formats;
            TQIFParser::AddQIFOutputDateFormats(&formats);
            options.QIFDates = formats[0];
        }
    }
    int codePage = OutputCodePage();
    if (!options.Encoding.empty()) {
        codePage = EncodingCodePage(options.Encoding);
        if (codePage == 0) {
            std::fprintf(stderr, "statement_dump: unknown encoding %s\n",
                         ToUtf8(options.Encoding).c_str());
            return 2;
        }
    }

    int status = 0;
    TParsedTransactionList all;          // every file's transactions, for the QIF file
    std::vector<TParsedAccount*> mapped; // accounts named so far, as the window's mapping rows
    // Each file's rows in all and its check lines, printed once the year is set.
    struct TRead
    {
        const TFile* File = nullptr;
        size_t First = 0;
        std::vector<String> Check;
    };
    std::vector<TRead> read;
    for (const TFile& file : options.Files) {
        TParsedTransactionList transactions;
        auto say = [&file](const std::string& text) {
            std::fprintf(stderr, "statement_dump: %s: %s\n", file.Path.c_str(), text.c_str());
        };
        std::vector<String> check;
        try {
            TDateHelper::SetPreferredDateFormat(dateOrder);
            TFixedPasswordPrompt prompt(file.Password);
            TScopedPasswordPrompt asking(&prompt);
            TPDFStatementParser parser(static_cast<std::uint8_t>(engineIndex));
            parser.Parse(FileNameFromSystem(file.Path), transactions, [](int, const String&) {});
            for (const String& warning : parser.Warnings()) {
                say(ToUtf8(warning));
            }
            if (transactions.empty()) {
                say(parser.FoundText() ? "no transactions found in its text"
                                       : "no text found: " + ToUtf8(parser.NoTextReason()));
                status = 1;
            } else {
                for (const String& line : parser.ReadingMessage()) {
                    say(ToUtf8(line));
                }
            }
            if (options.Check) {
                check = CheckLines(parser.StatementCheck);
                for (const String& line : parser.UnreadLines) {
                    check.push_back(u"not read: " + line);
                }
                for (const String& line : parser.MisreadRows) {
                    check.push_back(u"read otherwise than printed: " + line);
                }
            }
        } catch (const std::exception& error) {
            say(error.what());
            status = 1;
            read.push_back({&file, all.size(), {}});
            continue;
        }
        read.push_back({&file, all.size(), std::move(check)});
        for (std::unique_ptr<TParsedTransaction>& T : transactions) {
            FillPayeeAndMemo(*T, options.NameFromMemo);
            all.push_back(std::move(T));
        }
        // After each file, as the window does: new accounts get their mapping row's defaults,
        // so each file becomes an account of its own.
        for (TParsedAccount* account : MergeAccountsByLabel(all)) {
            if (std::find(mapped.begin(), mapped.end(), account) == mapped.end()) {
                const size_t row = mapped.size();
                ApplyAccountMappingDefaults(
                    *account,
                    AccountMappingDefaults(
                        *account, static_cast<int>(row),
                        row < options.AccountNames.size() ? options.AccountNames[row] : u"",
                        row < options.AccountTypes.size() ? options.AccountTypes[row] : u"Bank"));
                mapped.push_back(account);
            }
        }
    }
    if (options.Year > 0) {
        try {
            MoveToYear(all, options.Year);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "statement_dump: %s\n", error.what());
            return 1;
        }
    }
    if (qifTarget != QIFNoTarget) {
        SortForQIF(all);
        const std::string text =
            EncodeQIFText(AssembleQIFLines(all, qifTarget, options.QIFDates), codePage);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return status;
    }
    for (size_t n = 0; n < read.size(); ++n) {
        if (options.Files.size() > 1) {
            std::printf("# file: %s\n", read[n].File->Path.c_str());
        }
        const size_t end = n + 1 < read.size() ? read[n + 1].First : all.size();
        for (size_t k = read[n].First; k < end; ++k) {
            std::printf("%s\n", TransactionDumpLine(*all[k]).c_str());
        }
        for (const String& line : read[n].Check) {
            std::printf("# check: %s\n", ToUtf8(line).c_str());
        }
    }
    return status;
}
