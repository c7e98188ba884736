// Convert's file: block order, account list, securities, code page and saving.

#include "conversion/CodePages.h"
#include "conversion/QIFExport.h"
#include "conversion/WholeFiles.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/QIFParser.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class QIFExportTest : public ::testing::Test
{
protected:
    // Format settings and parser options are shared by all tests. Each test starts from US English
    // with fresh options, and TearDown puts the saved settings back.
    void SetUp() override
    {
        FSavedSettings = FormatSettings();
        FormatSettings() = TFormatSettings::EnglishUS();
        TQIFParser::ResetOptions();
    }
    void TearDown() override
    {
        // EmptyListWritesAnEmptyFileAndAFailedSaveKeepsTheOldOne leaves its failing save hook set,
        // so clearing it here keeps later tests' saves working.
        SetSaveFaultForTesting({});
        // Transactions are constructed from their accounts, so the list is emptied before the
        // accounts they were built from are freed.
        FList.clear();
        FreeParsedAccounts();
        FormatSettings() = FSavedSettings;
        TQIFParser::ResetOptions();
    }

    // The returned account stays valid until TearDown frees all parsed accounts. type is the raw
    // target type that appears on an account block's T line.
    TParsedAccount* Account(const String& name, const String& type = u"Bank")
    {
        auto* A = new TParsedAccount(); // ParsedAccounts() owns it
        A->SetAccountName(name);
        A->SetTargetAccountRawType(type);
        return A;
    }

    // One transaction of the account at the date, with money in (>0) or out (<0).
    TParsedTransaction* Add(TParsedAccount* A, int y, int m, int d, double amount,
                            const String& payee, const String& check = String())
    {
        auto T = std::make_unique<TParsedTransaction>(A);
        T->SetDate(EncodeDate(y, m, d));
        // A zero or positive amount is money in. A negative one is stored as a positive amount out
        // and is still written as T-20.00 for Add(..., -20, ...).
        if (amount >= 0) {
            T->SetAmountIn(amount);
        } else {
            T->SetAmountOut(-amount);
        }
        T->SetPayee(payee);
        // The memo copies the payee, which is why each record has M and P lines with the same
        // text. An empty check number leaves out the N line.
        T->SetMemo(payee);
        T->SetCheckNum(check);
        FList.push_back(std::move(T));
        return FList.back().get();
    }

    std::vector<String> Output(uint8_t target, const String& dateFormat = u"MM/DD/YYYY")
    {
        // Sorts in place, so tests can check FList's order afterwards.
        SortForQIF(FList);
        return AssembleQIFLines(FList, target, dateFormat).Items();
    }

    TParsedTransactionList FList;
    TFormatSettings FSavedSettings;
};

using Lines = std::vector<String>;

TEST_F(QIFExportTest, DefaultTargetWritesOnlyTypeLinesAndRecordsForBankAccounts)
{
    Add(Account(u"Checking"), 2018, 3, 14, 12.5, u"ATM DEPOSIT", u"101");
    // The 2015 target writes no account list. The record is D, N, T, C*, then the memo and payee,
    // closed by ^. The date comes out with an apostrophe before the year although the format asks
    // for slashes.
    EXPECT_EQ(Output(QIFTargetQuicken2015),
              (Lines{u"!Type:Bank", u"D03/14'2018", u"N101", u"T12.50", u"C*", u"MATM DEPOSIT",
                     u"PATM DEPOSIT", u"^"}));
}

TEST_F(QIFExportTest, AccountListBetweenAutoSwitchLinesThenEachAccountBlockAgain)
{
    TParsedAccount* checking = Account(u"Checking");
    Add(checking, 2018, 3, 15, -20, u"SHOP");
    Add(checking, 2018, 3, 14, 12.5, u"ATM DEPOSIT", u"101");
    // The account list sits between the AutoSwitch lines, and the account block is then repeated
    // before its Type line. The records come out in date order although they were added the other
    // way round.
    EXPECT_EQ(Output(QIFTargetQuicken2017), (Lines{u"!Option:AutoSwitch",
                                                   u"!ACCOUNT",
                                                   u"NChecking",
                                                   u"TBank",
                                                   u"^",
                                                   u"!Clear:AutoSwitch",
                                                   u"!ACCOUNT",
                                                   u"NChecking",
                                                   u"TBank",
                                                   u"^",
                                                   u"!Type:Bank",
                                                   u"D03/14'2018",
                                                   u"N101",
                                                   u"T12.50",
                                                   u"C*",
                                                   u"MATM DEPOSIT",
                                                   u"PATM DEPOSIT",
                                                   u"^",
                                                   u"D03/15'2018",
                                                   u"T-20.00",
                                                   u"C*",
                                                   u"MSHOP",
                                                   u"PSHOP",
                                                   u"^"}));
}

TEST_F(QIFExportTest, TargetWithoutHeaderWritesTypeLinePerAccountInNameOrder)
{
    // Given out of order: the output follows account name, then date.
    Add(Account(u"Savings"), 2018, 1, 2, 5, u"INTEREST");
    Add(Account(u"Checking"), 2018, 1, 3, -7, u"FEE");
    // DD/MM/YYYY puts the day first, so 3 January reads 03/01/2018, here without the apostrophe
    // the Quicken targets show.
    EXPECT_EQ(
        Output(QIFTargetMSMoney, u"DD/MM/YYYY"),
        (Lines{u"!Type:Bank", u"D03/01/2018", u"T-7.00", u"C*", u"MFEE", u"PFEE", u"^",
               u"!Type:Bank", u"D02/01/2018", u"T5.00", u"C*", u"MINTEREST", u"PINTEREST", u"^"}));
    EXPECT_EQ(FList[0]->AccountName(), u"Checking"); // the window's list is sorted too
}

TEST_F(QIFExportTest, MappingNameAndTypeWinAndAnAccountlessRunIsImportedBank)
{
    TParsedAccount* card = Account(u"Default", u"CCard");
    // The target name replaces the account's own name, Default, and CCard becomes both the T line
    // and the Type line.
    card->SetTargetAccountName(u"Visa");
    // A transaction with no account is written under an account named Imported of type Bank.
    // Having no payee, memo or check, its record carries only D, T and C*.
    auto loose = std::make_unique<TParsedTransaction>();
    loose->SetDate(EncodeDate(2018, 1, 1));
    loose->SetAmountIn(1);
    FList.push_back(std::move(loose));
    Add(card, 2018, 1, 5, -3, u"CAFE");
    EXPECT_EQ(Output(QIFTargetQuicken2014), (Lines{u"!Option:AutoSwitch",
                                                   u"!ACCOUNT",
                                                   u"NImported",
                                                   u"TBank",
                                                   u"^",
                                                   u"!ACCOUNT",
                                                   u"NVisa",
                                                   u"TCCard",
                                                   u"^",
                                                   u"!Clear:AutoSwitch",
                                                   u"!ACCOUNT",
                                                   u"NImported",
                                                   u"TBank",
                                                   u"^",
                                                   u"!Type:Bank",
                                                   u"D01/01'2018",
                                                   u"T1.00",
                                                   u"C*",
                                                   u"^",
                                                   u"!ACCOUNT",
                                                   u"NVisa",
                                                   u"TCCard",
                                                   u"^",
                                                   u"!Type:CCard",
                                                   u"D01/05'2018",
                                                   u"T-3.00",
                                                   u"C*",
                                                   u"MCAFE",
                                                   u"PCAFE",
                                                   u"^"}));
}

TEST_F(QIFExportTest, TwoAccountObjectsOfOneNameMakeTwoRunsAndTwoListedBlocks)
{
    Add(Account(u"Same"), 2018, 1, 1, 1, u"A");
    Add(Account(u"Same"), 2018, 1, 2, 2, u"B");
    // The list holds two blocks and each run repeats its block, giving four !ACCOUNT lines. The
    // list takes indexes 1 to 8, which puts the Clear line at index 9.
    const Lines lines = Output(QIFTargetBanktivity, u"YYYY-MM-DD");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u"!ACCOUNT"), 4);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u"!Type:Bank"), 2);
    EXPECT_EQ(lines[0], u"!Option:AutoSwitch");
    EXPECT_EQ(lines[9], u"!Clear:AutoSwitch");
}

TEST_F(QIFExportTest, OneSecurityBlockPerUpperCaseNameAfterTheAccountList)
{
    TParsedAccount* broker = Account(u"Broker", u"Invst");
    TParsedTransaction* buy = Add(broker, 2018, 1, 1, -10, u"BUY ACME");
    // Acme and ACME are one security by upper-case name, written once with the earlier
    // transaction's spelling. Other has no ticker and gets no block of its own.
    buy->SetSecurityName(u"Acme");
    buy->SetTicker(u"ACM");
    TParsedTransaction* again = Add(broker, 2018, 1, 2, -10, u"BUY ACME");
    again->SetSecurityName(u"ACME");
    again->SetTicker(u"ACM");
    TParsedTransaction* noTicker = Add(broker, 2018, 1, 3, -10, u"BUY OTHER");
    noTicker->SetSecurityName(u"Other");
    const Lines lines = Output(QIFTargetQuicken2015);
    // The option line and one account block take five lines, the Clear line one and the security
    // block four, so the first account block starts at index 10.
    const Lines head(lines.begin(), lines.begin() + 10);
    EXPECT_EQ(head, (Lines{u"!Option:AutoSwitch", u"!ACCOUNT", u"NBroker", u"TInvst", u"^",
                           u"!Clear:AutoSwitch", u"!Type:Security", u"NAcme", u"SACM", u"^"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u"!Type:Security"), 1);
    EXPECT_EQ(lines[10], u"!ACCOUNT");
}

TEST_F(QIFExportTest, SecuritiesComeFirstWhenNoAccountBlockIsWritten)
{
    TParsedTransaction* T = Add(Account(u"Checking"), 2018, 1, 1, 5, u"DIV");
    T->SetSecurityName(u"Acme");
    T->SetTicker(u"ACM");
    // With no account list, the security block opens the file ahead of the first Type line.
    const Lines lines = Output(QIFTargetYNAB);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
              (Lines{u"!Type:Security", u"NAcme", u"SACM", u"^", u"!Type:Bank"}));
}

TEST_F(QIFExportTest, FileIsWrittenInTheLocaleCodePageWithLfAndNoByteOrderMark)
{
    const TTestFolder dir;
    const String name = FromUtf8((dir.Path() / "out.QIF").string());
    struct TCase
    {
        const char* Locale;
        String Payee;
        std::string Expected;
        const char* Why;
    };
    // The Polish expected bytes and the last case's bytes are split so that the d after \xF3 is
    // not read as part of that hex escape.
    const TCase cases[] = {
        {"de_DE", u"Café Müller", "PCaf\xE9 M\xFCller\n", "German: 1252"},
        {"pl_PL", u"Łódź",
         "P\xA3\xF3"
         "d\x9F\n",
         "Polish: 1250"},
        {"ja_JP", u"日本", "P\x93\xFA\x96\x7B\n", "Japanese: 932"},
        {"de_DE", u"Łódź ✓",
         "P?\xF3"
         "d? ?\n",
         "1252 cannot hold Ł, ź, ✓"},
    };
    for (const TCase& c : cases) {
        // The locale picks the code page, since WriteQIFFile is called here without one.
        FormatSettings() = TFormatSettings::FromLocale(c.Locale);
        // Each case starts from an empty list and no accounts, so only its one record is written.
        FList.clear();
        FreeParsedAccounts();
        Add(Account(u"Checking"), 2018, 3, 14, 1234.5, c.Payee);
        WriteQIFFile(name, FList, QIFTargetQuicken2015, u"");
        const std::string bytes = ReadFileBytes(ToUtf8(name));
        EXPECT_EQ(bytes.substr(0, 3), "!Ty") << c.Why;
        // Amounts keep the decimal point whatever the locale says.
        EXPECT_NE(bytes.find("\nT1234.50\n"), std::string::npos) << c.Why;
        // The file ends with the payee line in the case's bytes and the closing ^, with every line
        // ended by a bare LF.
        EXPECT_TRUE(bytes.ends_with(c.Expected + "^\n")) << c.Why << ": " << bytes;
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
    }
}

TEST_F(QIFExportTest, EmptyListWritesAnEmptyFileAndAFailedSaveKeepsTheOldOne)
{
    const TTestFolder dir;
    const String name = FromUtf8((dir.Path() / "out.QIF").string());
    // An empty list still creates the file, with no bytes in it at all.
    WriteQIFFile(name, FList, QIFTargetQuicken2015, u"", 1252);
    EXPECT_TRUE(fs::exists(ToUtf8(name)));
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)), "");

    Add(Account(u"B"), 2018, 1, 1, 1, u"X");
    // These are added out of name order, so the failed save below can show that sorting came
    // before writing.
    Add(Account(u"A"), 2018, 1, 1, 1, u"Y");
    SetSaveFaultForTesting([](const String&) { return true; });
    EXPECT_THROW(WriteQIFFile(name, FList, QIFTargetQuicken2015, u"", 1252), Exception);
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)), "");
    EXPECT_EQ(FList[0]->AccountName(), u"A"); // sorted although the save failed
    EXPECT_THROW(WriteQIFFile(name + u"/no/such", FList, QIFTargetQuicken2015, u"", 1252),
                 Exception);
}

TEST(CodePages, LocaleTable)
{
    struct TCase
    {
        const char16_t* Locale;
        int CodePage;
        const char* Why;
    };
    // The table keys on language, script and, for Chinese, region. A script is read in the
    // system's dash form, ICU's underscore form or as a POSIX @ modifier. The unlisted cases here
    // fall back to 1252.
    const TCase cases[] = {
        {u"de_DE", 1252, "unlisted language"},
        {u"en_US.UTF-8", 1252, "POSIX code set ignored"},
        {u"C", 1252, "no language"},
        {u"pl_PL", 1250, "listed language"},
        {u"ja_JP", 932, "Japanese"},
        {u"ko_KR", 949, "Korean"},
        {u"th_TH", 874, "Thai"},
        {u"vi_VN", 1258, "Vietnamese"},
        {u"sr-Latn_RS", 1250, "script in the system's form"},
        {u"sr_Cyrl_RS", 1251, "script in ICU's form"},
        {u"sr_RS@latin", 1250, "POSIX script modifier"},
        {u"sr_RS", 1252, "Serbian without a script is not listed"},
        {u"pl_Latn_PL", 1250, "a script the table does not list leaves the language"},
        {u"ja-Jpan_JP", 932, "the same in the system's form"},
        {u"pa_Guru_IN", 1252, "neither script nor language listed"},
        {u"az-Latn_AZ", 1254, "Azerbaijani Latin"},
        {u"zh_CN", 936, "Chinese by region"},
        {u"zh_TW", 950, "Taiwan"},
        {u"zh-Hans_HK", 936, "simplified in Hong Kong"},
        {u"zh_HK", 950, "Hong Kong"},
        {u"zh-Hans_CN", 936, "unlisted z-identifier starting zh"},
        {u"zh-Hant_TW", 950, "traditional script stays Big5"},
        {u"zu_ZA", 1252, "z-identifier not zh"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CodePageForLocale(c.Locale), c.CodePage) << c.Why;
    }
}

TEST(CodePages, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(EncodeToCodePage(u"a€b", 1252), "a\x80"
                                              "b");
    EXPECT_EQ(EncodeToCodePage(u"Ωx😀", 1252), "?x?"); // one mark for a surrogate pair
    EXPECT_EQ(EncodeToCodePage(u"Ω", 1253), "\xD9");
    // In 932 the euro sign becomes ? while 日 takes two bytes.
    EXPECT_EQ(EncodeToCodePage(u"€日", 932), "?\x93\xFA");
    EXPECT_EQ(EncodeToCodePage(u"", 1252), "");
    // UTF-8 keeps every character, without a byte-order mark; a lone surrogate is "?".
    EXPECT_EQ(EncodeToCodePage(u"CAF\u00C8 \u65E5\xD800", UTF8CodePage),
              "CAF\xC3\x88 \xE6\x97\xA5?");
    // An unknown code page number throws rather than falling back to another.
    EXPECT_THROW(EncodeToCodePage(u"x", 99999), Exception);
}

// Convert says what the code page could not hold: each text once, however many of its
// characters became "?", as a payee or memo ("P", "M", a split's "E") or as another text.
TEST(CodePages, LostCharactersAreCountedByText)
{
    TCodePageEncoder encoder(1252);
    std::string out;
    // Append returns how many characters were lost and keeps adding to out. Ω and the emoji make
    // 2, the emoji's surrogate pair counting once.
    EXPECT_EQ(encoder.Append(u"\u03A9x\U0001F600", out), 2u);
    EXPECT_EQ(encoder.Append(u"caf\u00E9", out), 0u);
    EXPECT_EQ(out, "?x?caf\xE9");

    TStringList lines;
    for (const char16_t* line :
         {u"!Option:AutoSwitch", u"!ACCOUNT", u"N\u0141\u00F3d\u017A", u"TBank", u"^",
          u"!Type:Bank", u"D01/02'2024", u"T-1.00", u"M\u65E5\u672C", u"P\u03A9 \u03A9", u"S",
          u"E\u0141", u"$-1.00", u"L\u0141", u"^", u"D01/03'2024", u"PCAF\u00C9", u"^"}) {
        lines.Add(line);
    }
    TQIFTextLosses losses;
    // Payee and memo lines count once each however many marks they get, so M日本, PΩ Ω and EŁ make
    // 3. The account name NŁódź and the category LŁ make the 2 other texts. PCAFÉ loses nothing in
    // 1252.
    const std::string bytes = EncodeQIFText(lines, 1252, &losses);
    EXPECT_EQ(losses.PayeesOrMemos, 3u);
    EXPECT_EQ(losses.OtherTexts, 2u);
    EXPECT_TRUE(losses.Any());
    String joined;
    for (const String& line : lines) {
        joined += line + u"\n";
    }
    // The bytes equal plain encoding of the lines, each followed by LF, the last one too.
    EXPECT_EQ(bytes, EncodeToCodePage(joined, 1252));

    // Reusing the same losses object shows that each call starts its counts afresh, and UTF-8
    // loses nothing.
    EncodeQIFText(lines, UTF8CodePage, &losses);
    EXPECT_FALSE(losses.Any());
}

TEST(CodePages, EncodingListEntriesNameTheirCodePages)
{
    EXPECT_EQ(EncodingCodePage(u"Western (ANSI)"), 1252);
    EXPECT_EQ(EncodingCodePage(u"UTF8"), UTF8CodePage);
    EXPECT_EQ(EncodingCodePage(u"Polish"), 1250);
    EXPECT_EQ(EncodingCodePage(u"Hebrew"), 1255);
    EXPECT_EQ(EncodingCodePage(u"Japanese"), 932);
    // The hidden input list's "Unicode" and anything else decide nothing.
    EXPECT_EQ(EncodingCodePage(u"Unicode"), 0);
    // Names are matched exactly, so a different case decides nothing either.
    EXPECT_EQ(EncodingCodePage(u"utf8"), 0);
}

} // namespace
