// Convert and statement_dump --qif are twins: with the same settings they write the same bytes
// for every QIF target, so that what is measured with the tool is what users get. Two corpus
// statements: one across the new year whose rows print no year, one whose rows print their
// years, each set to a year in "Year is:" as --year.

#include "app/MainWindow.h"
#include "app/MessageBoxesAndFolders.h"
#include "app/SettingsStorage.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/QIFParser.h"
#include "statement/PDFExtractorPDFium.h"
#include "support/Program.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

struct TStatement
{
    const char* File; // under the corpus's statements folder
    const char* WindowDates;
    const char* DumpDates;
    int Year;
};

const TStatement Statements[] = {
    // 17 December 2021 to 16 January 2022: set to the later year, December stays in the year
    // before.
    {"kenlim_extractor/uk_tesco_clubcard_credit_card_fake.pdf", "D/M/Y", "d/m/y", 2022},
    // Its rows print their year; set to an earlier one.
    {"bank_data_extractor_prepmybook/us_chase_style_checking_jan_john_doe.pdf", "M/D/Y", "m/d/y",
     2019},
};

class ConvertTwinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TPDFExtractorPDFium::LibraryAvailable()) {
            GTEST_SKIP() << "PDFium is not available";
        }
        if (!std::filesystem::exists(ProgramFolder() + "/statement_dump")) {
            GTEST_SKIP() << "statement_dump is not built beside the test";
        }
        ASSERT_TRUE(FConfig.isValid());
        qputenv("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit());
        TDateHelper::ResetState();
        FPreviousHook = SetMessageBoxHook([](const String&, uint16_t flags) {
            return (flags & mbYesNo) != 0 ? mrYes : mrOk;
        });
    }

    void TearDown() override
    {
        SetMessageBoxHook(FPreviousHook);
        FreeParsedAccounts();
    }

    QTemporaryDir FConfig;
    TMessageBoxHook FPreviousHook;
};

TEST_F(ConvertTwinTest, StatementDumpWritesWhatConvertWritesForEveryTarget)
{
    TStringList targets;
    TQIFParser::AddQIFTargets(&targets);
    for (const TStatement& statement : Statements) {
        SCOPED_TRACE(statement.File);
        const std::string file = std::string(TALLOWBY_CORPUS_DIR) + "/statements/" + statement.File;
        if (!std::filesystem::exists(file)) {
            GTEST_SKIP() << "no corpus at " << file;
        }
        // A user who named the first mapping row before, and picked a type for it.
        InitStorage(u"Tallowby");
        Storage().WriteString(u"DefaultAccountName0", u"MyChase");
        Storage().WriteString(u"DefaultAccountType0", u"Invst");
        TMainWindowOptions options;
        options.BrowseOnFirstIdle = false;
        TfmMain window(options);
        QTemporaryDir out;
        QString save;
        window.SetFileDialogRunner([&](QFileDialog& dialog) {
            return &dialog == window.SaveDialog1 ? QStringList{save}
                                                 : QStringList{QString::fromStdString(file)};
        });
        window.cbInputDateFormat->setCurrentText(QString::fromLatin1(statement.WindowDates));
        window.cbOFXEncoding->setCurrentText(QStringLiteral("UTF8"));
        window.cbQIFOutputDateFormat->setCurrentText(QStringLiteral("DD/MM/YYYY"));
        window.btBrowse->click();
        ASSERT_GT(window.Transactions().size(), 0u);
        window.edYear->setValue(statement.Year);
        TDateTime latest = 0;
        for (const auto& T : window.Transactions()) {
            latest = std::max(latest, T->Date());
        }
        EXPECT_EQ(YearOf(latest), statement.Year);

        for (int n = 0; n < targets.Count(); ++n) {
            const String target = targets[n];
            SCOPED_TRACE(ToUtf8(target));
            window.cbQIFTarget->setCurrentText(QString::fromStdU16String(target));
            save = out.filePath(QString::number(n) + QStringLiteral(".QIF"));
            window.btSave->click();
            QFile written(save);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray converted = written.readAll();

            const TProgramResult dump = RunProgram(
                {ProgramFolder() + "/statement_dump", "--engine", "PDFium", "--dates",
                 statement.DumpDates, "--year", std::to_string(statement.Year), "--qif",
                 ToUtf8(target), "--qif-dates", "DD/MM/YYYY", "--encoding", "UTF8",
                 "--account-name", "MyChase", "--account-type", "Invst", file},
                true);
            EXPECT_EQ(dump.Out, converted.toStdString());
        }
    }
}

// A target without a date format of its own, "QIF Dates:" left as the window starts it, and no
// --qif-dates: the same dates.
TEST_F(ConvertTwinTest, TargetWithoutItsOwnDatesWritesTheSameUntouched)
{
    const std::string file = std::string(TALLOWBY_CORPUS_DIR) + "/statements/" + Statements[1].File;
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "no corpus at " << file;
    }
    InitStorage(u"Tallowby");
    TMainWindowOptions options;
    options.BrowseOnFirstIdle = false;
    TfmMain window(options);
    QTemporaryDir out;
    const QString save = out.filePath(QStringLiteral("ynab.QIF"));
    window.SetFileDialogRunner([&](QFileDialog& dialog) {
        return &dialog == window.SaveDialog1 ? QStringList{save}
                                             : QStringList{QString::fromStdString(file)};
    });
    window.btBrowse->click();
    ASSERT_GT(window.Transactions().size(), 0u);
    window.cbQIFTarget->setCurrentText(QStringLiteral("YNAB"));
    window.btSave->click();
    QFile written(save);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));

    const TProgramResult dump =
        RunProgram({ProgramFolder() + "/statement_dump", "--qif", "YNAB", file}, true);
    EXPECT_EQ(dump.Out, written.readAll().toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
