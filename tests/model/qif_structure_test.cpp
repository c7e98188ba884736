// Whole QIF files from the writer, read back by an independent reader (Finance::QIF from
// Debian's libfinance-qif-perl): every record, date and amount must come back as written.

#include "model/QIFParser.h"

#include "model/ParsedTransaction.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Prints each record as "R<TAB>header", "F<TAB>field<TAB>value" and "S<TAB>key=value...";
// the reader's warnings as "W<TAB>message". Values are escaped so that one value stays one
// line of this output.
const char ReaderScript[] = R"PERL(
use strict;
use warnings;
my @warnings;
$SIG{__WARN__} = sub { push @warnings, $_[0] };
require Finance::QIF;
sub esc { my $s = shift; $s = '' unless defined $s; $s =~ s/\\/\\\\/g; $s =~ s/\n/\\n/g;
          $s =~ s/\r/\\r/g; $s =~ s/\t/\\t/g; return $s; }
my $qif = Finance::QIF->new(file => $ARGV[0], autodetect => 1);
while (1) {
    my $r = $qif->next;
    if (!$r) {
        # A block this reader does not know ends without a record; go on after it.
        last if $qif->{_filehandle}->eof;
        next;
    }
    print "R\t", esc($r->{header}), "\n";
    for my $k (sort keys %$r) {
        next if $k eq 'header' || $k eq 'splits';
        print "F\t$k\t", esc($r->{$k}), "\n";
    }
    for my $s (@{ $r->{splits} || [] }) {
        print "S";
        print "\t$_=", esc($s->{$_}) for sort keys %$s;
        print "\n";
    }
}
print "W\t", esc($_), "\n" for @warnings;
)PERL";

// One record as printed by the Perl reader: its header line, its plain fields by name, and one
// key/value map per split.
struct TReadRecord
{
    std::string Header;
    std::map<std::string, std::string> Fields;
    std::vector<std::map<std::string, std::string>> Splits;
};

struct TReadFile
{
    std::vector<TReadRecord> Records;
    std::vector<std::string> Warnings;
};

// Reverses the script's esc: a backslash before n, r or t gives the control character, and a
// backslash before any other character, including a second backslash, yields that character. For
// example, backslash followed by t gives a tab. A lone backslash at the very end is copied as it
// is.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

// std::getline does not report an empty field after a final tab, so one is appended by hand. For
// example, "F\tmemo\t" for an empty memo gives three parts and still matches the F form.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, '\t')) {
        parts.push_back(part);
    }
    if (!line.empty() && line.back() == '\t') {
        parts.emplace_back();
    }
    return parts;
}

// Rebuilds the records from the reader's line-oriented output. F and S lines attach to the most
// recent R line. Any line that fits no form, such as a Perl error on stderr, becomes a warning,
// which CheckFile then fails on.
TReadFile ParseReaderOutput(const std::string& output)
{
    TReadFile file;
    std::stringstream stream(output);
    std::string line;
    while (std::getline(stream, line)) {
        const std::vector<std::string> parts = SplitTabs(line);
        if (parts.empty()) {
            continue;
        }
        if (parts[0] == "R" && parts.size() == 2) {
            file.Records.push_back({Unescape(parts[1]), {}, {}});
        } else if (parts[0] == "F" && parts.size() == 3 && !file.Records.empty()) {
            file.Records.back().Fields[parts[1]] = Unescape(parts[2]);
        } else if (parts[0] == "S" && !file.Records.empty()) {
            std::map<std::string, std::string> split;
            for (size_t i = 1; i < parts.size(); ++i) {
                const size_t eq = parts[i].find('=');
                // The key ends at the first '=', so a value that itself contains '=' stays whole.
                split[parts[i].substr(0, eq)] = Unescape(parts[i].substr(eq + 1));
            }
            file.Records.back().Splits.push_back(split);
        } else if (parts[0] == "W" && parts.size() == 2) {
            file.Warnings.push_back(Unescape(parts[1]));
        } else {
            file.Warnings.push_back("unexpected reader output: " + line);
        }
    }
    return file;
}

// Keeps only the last two digits and pads them with a zero, so 2018 gives "18" and 3 gives "03".
std::string TwoDigits(int v)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", v % 100);
    return text;
}

// What one transaction of the fixture must read back as.
struct TExpected
{
    std::string Header;
    int Year, Month, Day;
    std::map<std::string, std::string> Fields;  // besides date and status
    std::vector<std::map<std::string, std::string>> Splits;
};

// Each test writes the fixture through the QIF writer for one target, runs the Perl reader on the
// file, and compares every record with FExpected.
class QIFStructure : public testing::Test
{
protected:
    void SetUp() override
    {
        // Probes for perl and the module with an empty program; without them the tests are skipped
        // instead of failing.
        if (RunProgram({"perl", "-MFinance::QIF", "-e", "1"}).ExitCode != 0) {
            GTEST_SKIP() << "perl with Finance::QIF (libfinance-qif-perl) is not available";
        }
        // The settings are saved so TearDown can restore them for tests that run later.
        FSavedSettings = FormatSettings();
        FormatSettings() = TFormatSettings::EnglishUS();
        TQIFParser::ResetOptions();
        // The process id and the test name keep concurrent runs and separate tests from sharing
        // one directory.
        FDirectory = std::filesystem::temp_directory_path() /
                     ("tallowby-qif-" + std::to_string(getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(FDirectory);
        {
            // Written in binary mode so no newline translation touches the script.
            std::ofstream script(FDirectory / "read.pl", std::ios::binary);
            script << ReaderScript;
        }
        BuildFixture();
    }
    void TearDown() override
    {
        // The transactions point at their accounts, so they are released before
        // FreeParsedAccounts.
        FTransactions.clear();
        FParts.clear();
        FreeParsedAccounts();
        FormatSettings() = FSavedSettings;
        TQIFParser::ResetOptions();
        std::error_code ignored;
        std::filesystem::remove_all(FDirectory, ignored);
    }

    TParsedTransaction* Add(TParsedAccount* account, int y, int m, int d, double amount,
                            const char16_t* payee)
    {
        FTransactions.push_back(std::make_unique<TParsedTransaction>(account));
        TParsedTransaction* T = FTransactions.back().get();
        // Adding 13/24 of a day sets the time to 13:00, so the written date must drop the time of
        // day.
        T->SetDate(EncodeDate(y, m, d) + 13.0 / 24);
        T->SetAmount(amount);
        T->SetPayee(payee);
        return T;
    }

    void BuildFixture()
    {
        // The three accounts produce the Bank, Invst and CCard headers. The brokerage gets its
        // type through SetTargetAccountRawType.
        auto* checking = new TParsedAccount(u"statement.pdf");
        checking->SetAccountName(u"Checking");
        checking->SetAccountRawType(u"Checking");
        auto* brokerage = new TParsedAccount(u"statement.pdf");
        brokerage->SetAccountName(u"Brokerage");
        brokerage->SetTargetAccountRawType(u"Invst");
        auto* visa = new TParsedAccount(u"statement.pdf");
        visa->SetAccountName(u"Visa");
        visa->SetAccountRawType(u"Visa Credit Card");

        TParsedTransaction* T = Add(checking, 2018, 3, 14, 12.5, u"ATM DEPOSIT");
        T->SetCheckNum(u"101");
        T->SetMemo(u"ATM DEPOSIT");
        FExpected.push_back({"Type:Bank",
                             2018,
                             3,
                             14,
                             {{"transaction", "12.50"},
                              {"number", "101"},
                              {"memo", "ATM DEPOSIT"},
                              {"payee", "ATM DEPOSIT"}},
                             {}});

        // The expected payee shows the apostrophe turned into a space and the asterisk into a
        // dash. The category and tag come back joined as "Food Dining /Trip", and the CR LF inside
        // the address becomes two spaces.
        T = Add(checking, 2018, 12, 1, -1234.56, u"JOE'S*CAFE");
        T->SetMemo(u"Visit");
        T->SetRawCategory(u"Food, Dining.");
        T->SetRawTag(u"Trip");
        T->SetAddress(u"1 Main St\r\nSpringfield");
        FExpected.push_back({"Type:Bank",
                             2018,
                             12,
                             1,
                             {{"transaction", "-1234.56"},
                              {"memo", "Visit"},
                              {"payee", "JOE S-CAFE"},
                              {"category", "Food Dining /Trip"},
                              {"address", "1 Main St  Springfield"}},
                             {}});

        // The two splits of -10 and -5 add up to the -15 total, and the empty category still reads
        // back as an empty field.
        T = Add(checking, 2019, 1, 31, -15, u"Market");
        for (const auto& [amount, memo, category] :
             {std::tuple{-10.0, u"Bread", u"Groceries"}, std::tuple{-5.0, u"Tip", u""}}) {
            FParts.push_back(std::make_unique<TParsedTransaction>());
            FParts.back()->SetSplitAmount(amount);
            FParts.back()->SetMemo(memo);
            FParts.back()->SetRawCategory(category);
            T->AddSplitTransaction(FParts.back().get());
        }
        FExpected.push_back({"Type:Bank",
                             2019,
                             1,
                             31,
                             {{"transaction", "-15.00"}, {"payee", "Market"}},
                             {{{"category", "Groceries"}, {"memo", "Bread"}, {"amount", "-10.00"}},
                              {{"category", ""}, {"memo", "Tip"}, {"amount", "-5.00"}}}});

        // The expected category is the text of the payee after "Transfer to", not the raw
        // "Transfer".
        T = Add(checking, 2019, 2, 28, -100, u"Transfer to Savings 123");
        T->SetRawCategory(u"Transfer");
        FExpected.push_back({"Type:Bank",
                             2019,
                             2,
                             28,
                             {{"transaction", "-100.00"},
                              {"payee", "Transfer to Savings 123"},
                              {"category", "Savings 123"}},
                             {}});

        // Statement text that tries to end the record and start a forged one.
        T = Add(checking, 2020, 2, 29, 0.07, u"\r\n^\r\nD01/01/2000");
        // The expected memo shows the leading '!' turned into '.' and the newline into a space. In
        // the payee each CR and LF becomes a space, so nothing starts a new record.
        T->SetMemo(u"!Type:Invst\nNBUY");
        FExpected.push_back(
            {"Type:Bank",
             2020,
             2,
             29,
             {{"transaction", "0.07"}, {"payee", "  ^  D01/01/2000"}, {"memo", ".Type:Invst NBUY"}},
             {}});

        // The amount of -10 is expected back as 10.00 and the action as upper-case BUY. The payee
        // lands in the reader's "text" field. Price, quantity and commission carry six decimals
        // and the amount two.
        T = Add(brokerage, 2018, 6, 15, -10, u"ACME");
        T->SetSecurityName(u"ACME Corp");
        T->SetInvestmentAction(u"Buy");
        T->SetQuantity(2);
        T->SetPrice(5);
        T->SetCommission(1.25);
        T->SetMemo(u"monthly plan");
        FExpected.push_back({"Type:Invst",
                             2018,
                             6,
                             15,
                             {{"transaction", "10.00"},
                              {"action", "BUY"},
                              {"security", "ACME Corp"},
                              {"price", "5.000000"},
                              {"quantity", "2.000000"},
                              {"commission", "1.250000"},
                              {"memo", "monthly plan"},
                              {"text", "ACME"}},
                             {}});

        // Non-ASCII letters must survive, which the UTF-8 file allows.
        T = Add(visa, 2021, 7, 4, -42, u"Caf\u00E9 Z\u00FCrich");
        FExpected.push_back({"Type:CCard",
                             2021,
                             7,
                             4,
                             {{"transaction", "-42.00"}, {"payee", "Caf\u00E9 Z\u00FCrich"}},
                             {}});
    }

    // The file as the window assembles it: per account its header lines, then its records;
    // CR LF line ends, UTF-8 here so that the comparison needs no code page.
    std::filesystem::path WriteFile(uint8_t target)
    {
        std::string text;
        TStringList lines, accountLines;
        const TParsedAccount* current = nullptr;
        for (const auto& T : FTransactions) {
            // A header block is written whenever the account changes, so this relies on
            // FTransactions being grouped by account, as BuildFixture adds them.
            if (T->Account() != current) {
                current = T->Account();
                TQIFParser::QIFAccountInfo(current, lines, accountLines, u"Bank", u"Default",
                                           target);
                for (const String& line : lines) {
                    text += ToUtf8(line) + "\r\n";
                }
            }
            TQIFParser::TransactionToQIF(*T, lines, false, 2, 6, true, target);
            for (const String& line : lines) {
                text += ToUtf8(line) + "\r\n";
            }
        }
        const std::filesystem::path path = FDirectory / "out.qif";
        std::ofstream file(path, std::ios::binary);
        file << text;
        return path;
    }

    TReadFile Read(const std::filesystem::path& path)
    {
        const TProgramResult run =
            RunProgram({"perl", (FDirectory / "read.pl").string(), path.string()}, true);
        // Stdout and stderr are joined so that Perl errors reach both the failure message and the
        // parser.
        const std::string output = run.Out + run.Err;
        EXPECT_EQ(run.ExitCode, 0) << output;
        return ParseReaderOutput(output);
    }

    // dateText formats the expected date for the target, and cleared adds the status "*" to every
    // record. accountBlocks says whether the reader must warn about the upper-case account header.
    void CheckFile(uint8_t target, const std::function<std::string(int, int, int)>& dateText,
                   bool cleared, bool accountBlocks)
    {
        const TReadFile file = Read(WriteFile(target));
        // ASSERT stops the test on a count mismatch, so the loop never indexes past the end of
        // Records.
        ASSERT_EQ(file.Records.size(), FExpected.size());
        for (size_t i = 0; i < FExpected.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i));
            const TExpected& expected = FExpected[i];
            const TReadRecord& record = file.Records[i];
            EXPECT_EQ(record.Header, expected.Header);
            std::map<std::string, std::string> fields = expected.Fields;
            fields["date"] = dateText(expected.Year, expected.Month, expected.Day);
            if (cleared) {
                fields["status"] = "*";
            }
            EXPECT_EQ(record.Fields, fields);
            EXPECT_EQ(record.Splits, expected.Splits);
        }
        // This reader knows the account block only as "!Account"; its complaints about the
        // upper-case spelling are the only ones allowed.
        bool accountWarning = false;
        for (const std::string& warning : file.Warnings) {
            const bool aboutAccount = warning.find("'ACCOUNT'") != std::string::npos;
            accountWarning = accountWarning || aboutAccount;
            EXPECT_TRUE(aboutAccount) << warning;
        }
        // The account warning must appear exactly when the target writes account blocks, no more
        // and no less.
        EXPECT_EQ(accountWarning, accountBlocks);
    }

    // These own the transactions and their split parts for the whole test; FParts are the splits
    // attached in BuildFixture.
    TParsedTransactionList FTransactions;
    TParsedTransactionList FParts;
    std::vector<TExpected> FExpected;

private:
    TFormatSettings FSavedSettings;
    std::filesystem::path FDirectory;
};

}  // namespace

TEST_F(QIFStructure, Quicken2017FileWithAccountBlocks)
{
    CheckFile(
        QIFTargetQuicken2017,
        [](int y, int m, int d) {
            // For example, 14 March 2018 reads back as "03/14'2018".
            return TwoDigits(m) + "/" + TwoDigits(d) + "'" + std::to_string(y);
        },
        true, true);
}

TEST_F(QIFStructure, MSMoneyFileInTheChosenDateFormat)
{
    // For example, 14 March 2018 reads back as "14.03.2018".
    TQIFParser::SetDateFormat(u"DD.MM.YYYY");
    CheckFile(
        QIFTargetMSMoney,
        [](int y, int m, int d) {
            return TwoDigits(d) + "." + TwoDigits(m) + "." + std::to_string(y);
        },
        true, false);
}

TEST_F(QIFStructure, MYOBFileWithoutClearedLines)
{
    CheckFile(
        QIFTargetMYOB,
        [](int y, int m, int d) { return TwoDigits(d) + "/" + TwoDigits(m) + "/" + TwoDigits(y); },
        false, false);
}
