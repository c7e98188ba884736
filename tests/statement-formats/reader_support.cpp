/*
 * Shared setup and helpers for the statement-format tests. SetUp pins the time zone, the US
 * English format settings, a fixed clock and the static options of the date helper and both
 * parsers, so each test starts from the same state. TearDown frees what the parsers made and
 * resets that state again. ReadQIF and ReadOFX split a UTF-8 text into lines and pass it to the
 * matching parser, collecting what its callbacks hand back into one TReadResult. TTempFile holds
 * bytes in a uniquely named temporary file for as long as it lives.
 */
#include "ReaderSupport.h"

#include "model/DateHelper.h"
#include "model/QIFParser.h"
#include "statement-formats/OFXParser.h"
#include "statement-formats/QIFReader.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

TDateTime TestNow()
{
    // Gives 2024-03-15 10:30:00.250. SetUp installs it as the clock, so anything that reads "now"
    // gets this value.
    return EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 250);
}

void FormatsTest::SetUp()
{
    // Dates written with a zone suffix read the same on every machine.
    setenv("TZ", "UTC0", 1);
    tzset();
    FormatSettings() = TFormatSettings::EnglishUS();
    SetClock(TestNow);
    // Static state left by an earlier test is cleared here, so options that test set cannot change
    // how this one parses.
    TDateHelper::ResetState();
    TQIFParser::ResetOptions();
    TOFXParser::ResetOptions();
}

void FormatsTest::TearDown()
{
    FreeParsedAccounts();
    FreeSecurities();
    SetClock(nullptr);
    // tzset must follow unsetenv, or the C library keeps the UTC zone it has cached.
    unsetenv("TZ");
    tzset();
    TOFXParser::ResetOptions();
    TQIFParser::ResetOptions();
}

TStringList Lines(const std::string& utf8)
{
    TStringList lines;
    lines.SetText(FromUtf8(utf8));
    return lines;
}

namespace {

TLoadCallback Recorder(TReadResult& result, int stopAt)
{
    // result is captured by reference, so the callback must not outlive the TReadResult it writes
    // into.
    return [&result, stopAt](int mode, int progress) {
        result.LoadCalls.emplace_back(mode, progress);
        // Returns false only on the call whose count equals stopAt. With stopAt 3, calls 1 and 2
        // return true, call 3 returns false and call 4 returns true again. A stopAt of 0 or less
        // never returns false.
        return stopAt <= 0 || static_cast<int>(result.LoadCalls.size()) != stopAt;
    };
}

} // namespace

TReadResult ReadQIF(const std::string& text, const String& dateFormat, const String& currency,
                    int stopAt)
{
    TReadResult result;
    // Transactions, categories and memorized transactions are appended to result in the order the
    // parser reports them. Count holds whatever ParseStrings returns.
    result.Count = TQIFReader::ParseStrings(
        Lines(text), u"/statements/export.qif", Recorder(result, stopAt),
        [&result](TParsedTransaction* T) { result.Transactions.emplace_back(T); },
        [&result](TParsedCategory* C) { result.Categories.emplace_back(C); },
        [&result](TParsedTransaction* T) { result.Memorized.emplace_back(T); }, nullptr, dateFormat,
        currency, &result.Warnings);
    return result;
}

TReadResult ReadOFX(const std::string& text, int stopAt)
{
    TReadResult result;
    result.Count = TOFXParser::ParseStrings(
        Lines(text), u"/statements/export.ofx", Recorder(result, stopAt),
        [&result](TParsedTransaction* T) { result.Transactions.emplace_back(T); },
        &result.Warnings);
    return result;
}

TTempFile::TTempFile(const std::string& bytes, const std::string& extension)
{
    // The process id keeps names apart between test processes running at once. The static counter
    // keeps them apart between files made within one process.
    static std::atomic<int> counter{0};
    FPath =
        (std::filesystem::temp_directory_path() / ("tallowby-formats-" + std::to_string(getpid()) +
                                                   "-" + std::to_string(counter++) + extension))
            .string();
    // Binary mode writes the bytes unchanged. trunc replaces any file already left under the same
    // name.
    std::ofstream out(FPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TTempFile::~TTempFile()
{
    std::error_code error;
    // With the error_code overload, the destructor does not throw when the file is already gone.
    std::filesystem::remove(FPath, error);
}

std::string Day(TDateTime date)
{
    // The quoted dashes are literal, giving a form like 2024-03-15 whatever date separator the
    // format settings hold.
    return ToUtf8(FormatDateTime(u"yyyy\"-\"mm\"-\"dd", date));
}

std::vector<std::string> Utf8(const std::vector<String>& texts)
{
    std::vector<std::string> result;
    for (const String& text : texts) {
        result.push_back(ToUtf8(text));
    }
    return result;
}
