#pragma once
// What the statement-format tests share: a fixture that pins the clock, the locale and every
// process-wide setting and frees the accounts and securities a test leaves behind, and short
// ways to read QIF or OFX text and keep what the readers deliver.

#include "model/ParsedTransaction.h"
#include "model/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// 15 March 2024 at 10:30:00.250, local time.
TDateTime TestNow();

// Also sets the time zone to UTC (TZ) for the test's length.
class FormatsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

struct TReadResult
{
    int Count = 0;
    TParsedTransactionList Transactions;
    TParsedTransactionList Memorized;
    std::vector<std::unique_ptr<TParsedCategory>> Categories;
    std::vector<std::pair<int, int>> LoadCalls;
    String Error;
    std::vector<String> Warnings;
};

// Lines as a reader gets them (split at line breaks).
TStringList Lines(const std::string& utf8);

// TQIFReader::ParseStrings on the text, with its warnings; stopAt > 0 makes LoadCallback answer
// false on that call.
TReadResult ReadQIF(const std::string& text, const String& dateFormat = u"m/d/y",
                    const String& currency = u"USD", int stopAt = 0);
// TOFXParser::ParseStrings on the text, with its warnings; stopAt as above.
TReadResult ReadOFX(const std::string& text, int stopAt = 0);

// Writes bytes to a temporary file, removed with the object.
class TTempFile
{
public:
    explicit TTempFile(const std::string& bytes, const std::string& extension = ".txt");
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// "YYYY-MM-DD" of a date.
std::string Day(TDateTime date);
// The texts as UTF-8, to compare with expected sentences.
std::vector<std::string> Utf8(const std::vector<String>& texts);
