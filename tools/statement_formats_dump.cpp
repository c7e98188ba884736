// statement_formats_dump: reads a QIF or OFX file with the statement-format readers and prints
// its transactions as tab-separated lines (date, amount, payee, memo, check number, balance),
// the same form as statement_dump, or the reason the file was refused. What the reader went on
// without (a record left out, a file cut short) is said on stderr; a file that gives no
// transaction ends with status 1. A development tool for tests, benchmarks and looking at real
// exports.
//
//   statement_formats_dump [--dates m/d/y|d/m/y|y/m/d] [--currency CODE] [--ofx] [--] FILE
//
// A file whose name starts with "-" is named after "--", which ends the options.
//
// A file whose text holds "<OFX>" or "<OFC>", an OFX header or "</OFX>" is read as OFX, any
// other as QIF (--dates: the order of its dates, m/d/y when not given; --currency: the currency
// of its accounts); a PDF file is said to be one. With --ofx the tool prints instead what it
// read as an OFX file through the OFX writer, in the code page the writer's header declares
// (Windows-1252 with the initial settings).

#include "conversion/CodePages.h"
#include "model/FileCheck.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "model/Runtime.h"
#include "statement-formats/OFXParser.h"
#include "statement-formats/QIFReader.h"
#include "statement-formats/StatementText.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

struct TOptions
{
    String DateOrder = u"m/d/y";
    String Currency;
    bool WriteOFX = false;
    std::string File;
};

int Usage()
{
    std::fputs("usage: statement_formats_dump [--dates m/d/y|d/m/y|y/m/d] [--currency CODE] "
               "[--ofx] [--] FILE\n",
               stderr);
    return 2;
}

bool ReadOptions(int argc, char** argv, TOptions& options)
{
    TCommandLine line(argc, argv, "statement_formats_dump");
    while (line.Next()) {
        const std::string& arg = line.Option();
        std::string value;
        if ((arg == "--dates" || arg == "--currency") && line.Value(value)) {
            (arg == "--dates" ? options.DateOrder : options.Currency) = FromUtf8(value);
        } else if (arg == "--ofx") {
            options.WriteOFX = true;
        } else if (!arg.empty()) {
            line.SayUnknownOption();
            return false;
        } else if (line.Word().empty() || !options.File.empty()) {
            return false;
        } else {
            options.File = line.Word();
        }
    }
    return !options.File.empty();
}

// The marks of an OFX file: its data's start tag, and its header or the data's end tag, which
// a file whose start tag is damaged still shows.
bool LooksLikeOFX(const String& fileName)
{
    const auto marked = [](const auto& text, const auto&... marks) {
        return ((text.find(marks) != std::decay_t<decltype(text)>::npos) || ...);
    };
    const std::string bytes = ReadStatementFile(fileName);
    if (marked(bytes, "<OFX>", "<OFC>", "OFXHEADER", "<?OFX", "</OFX>")) {
        return true;
    }
    // A UTF-16 file holds the tags as pairs of bytes, half of them NUL.
    if (bytes.find('\0') == std::string::npos) {
        return false;
    }
    return marked(DecodeStatementText(bytes), u"<OFX>", u"<OFC>", u"OFXHEADER", u"<?OFX",
                  u"</OFX>");
}

void WriteOFX(const TParsedTransactionList& transactions)
{
    std::vector<TParsedAccount*> accounts;
    for (const auto& T : transactions) {
        TParsedAccount* account = T->Account();
        if (account != nullptr &&
            std::find(accounts.begin(), accounts.end(), account) == accounts.end()) {
            accounts.push_back(account);
        }
    }
    TStringList lines;
    TOFXParser::AddOFXFile(lines, accounts);
    const int codePage = TOFXParser::Encoding() == u"UTF8" ? 0 : 1252;
    // Written some lines at a time: the whole file as one text, and that encoded, would be two
    // more copies of a large file held at once.
    constexpr int BlockLines = 4096;
    String block;
    for (int i = 0; i < lines.Count(); ++i) {
        block += lines[i];
        block += u'\n';
        if ((i + 1) % BlockLines == 0 || i + 1 == lines.Count()) {
            const std::string text =
                codePage == 0 ? ToUtf8(block) : EncodeToCodePage(block, codePage);
            std::fwrite(text.data(), 1, text.size(), stdout);
            block.clear();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    if (!ReadOptions(argc, argv, options)) {
        return Usage();
    }
    // The name as the system gave it, whether or not its bytes are UTF-8.
    const String fileName = FileNameFromSystem(options.File);
    if (const TFileCheck check = CheckReadableFile(fileName, u"a QIF or OFX file");
        !check.Readable()) {
        std::fprintf(stderr, "statement_formats_dump: %s\n", ToUtf8(check.Message).c_str());
        return 1;
    }
    TParsedTransactionList transactions;
    const auto keep = [&transactions](TParsedTransaction* T) { transactions.emplace_back(T); };
    std::vector<String> warnings;
    const auto say = [&options](const std::string& sentence) {
        std::fprintf(stderr, "statement_formats_dump: %s: %s\n", options.File.c_str(),
                     sentence.c_str());
    };
    try {
        if (LooksLikeOFX(fileName)) {
            TOFXParser::ParseFile(fileName, nullptr, keep, &warnings);
        } else {
            String error;
            TQIFReader::ParseFile(fileName, nullptr, keep, nullptr, nullptr, nullptr,
                                  options.DateOrder, options.Currency, &error, &warnings);
            if (!error.empty()) {
                throw EStatementFormatError(error);
            }
        }
    } catch (const std::exception& error) {
        for (const String& warning : warnings) {
            say(ToUtf8(warning));
        }
        say(error.what());
        return 1;
    }
    for (const String& warning : warnings) {
        say(ToUtf8(warning));
    }
    if (transactions.empty()) {
        say("No transaction was read.");
        FreeParsedAccounts();
        return 1;
    }

    if (!options.WriteOFX) {
        for (const auto& T : transactions) {
            std::printf("%s\n", TransactionDumpLine(*T).c_str());
        }
    } else {
        WriteOFX(transactions);
    }
    // The accounts go first, so each transaction is freed without a search of its account.
    FreeParsedAccounts();
    return 0;
}
