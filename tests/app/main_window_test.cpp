// The main window driven as a user would: start-up defaults, options that persist, loading,
// the grid, account mapping, the option handlers and Convert.

#include "app/MainWindow.h"
#include "app/MessageBoxesAndFolders.h"
#include "app/PasswordPrompt.h"
#include "app/SettingsStorage.h"
#include "app/SystemLocale.h"
#include "app/TransactionGridModel.h"
#include "app/WidgetHelpers.h"
#include "conversion/WholeFiles.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "statement/PDFExtractor.h"
#include "statement/PDFExtractorPDFium.h"
#include "support/TestPdf.h"
#include "tests/pdf/reader/TestStreamData.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>

namespace {

// The grid's columns as designed: caption, width in pixels, right-aligned.
struct TColumnCase
{
    const char* Caption;
    int Width;
    bool Right;
};
const TColumnCase GridColumns[] = {
    {"Row #", 65, true},         {"Date", 91, false},        {"Amount", 91, true},
    {"Withdrawal", 91, true},    {"Deposit", 91, true},      {"Name (Payee/r)", 143, false},
    {"Description", 156, false}, {"Doc/Check #", 52, false}, {"Balance", 104, true},
};

QString Q(const String& s)
{
    return QString::fromStdU16String(s);
}

String S(const QString& s)
{
    return s.toStdU16String();
}

// Notches of the mouse wheel (one notch up: 1) over the middle of box, handed to the widget
// there as the window system hands them on.
void WheelOver(QWidget* box, int notches)
{
    QWidget* window = box->window();
    const QPoint inWindow = box->mapTo(window, box->rect().center());
    QWidget* under = window->childAt(inWindow);
    ASSERT_NE(under, nullptr);
    QWheelEvent wheel(under->mapFrom(window, inWindow), box->mapToGlobal(box->rect().center()),
                      QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As QTest hands on a mouse click: sendEvent would make the event the program's own, which
    // Qt gives to the widget alone.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
}

// Counts the wheel events that reach the widget it watches.
class TWheelCount : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::Wheel ? 1 : 0;
        return false;
    }
};

// A fresh settings folder, a pinned clock and locale, message boxes answered and recorded.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FConfig.isValid());
        qputenv("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit());
        // A Downloads folder of the test's own, so the open dialog has one to start in.
        QDir(FConfig.path()).mkpath(QStringLiteral("Downloads"));
        QFile dirs(FConfig.filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + FConfig.filePath(QStringLiteral("Downloads")).toUtf8() +
                   "\"\n");
        dirs.close();
        FormatSettings() = TFormatSettings::EnglishUS();
        SetClock([] { return EncodeDate(2024, 5, 10) + 0.5; });
        TDateHelper::ResetState();
        FPreviousHook = SetMessageBoxHook([this](const String& text, uint16_t flags) {
            Messages.push_back(text);
            Icons.push_back(flags & 0x70);
            return (flags & mbYesNo) != 0 ? Answer : mrOk;
        });
    }

    void TearDown() override
    {
        SetMessageBoxHook(FPreviousHook);
        SetClock(nullptr);
        FreeParsedAccounts();
    }

    std::unique_ptr<TfmMain> NewWindow()
    {
        TMainWindowOptions options;
        options.BrowseOnFirstIdle = false;
        return std::make_unique<TfmMain>(options);
    }

    QString SettingsFile() const
    {
        return FConfig.filePath(QStringLiteral("Halvorn/Tallowby.ini"));
    }

    // One transaction as the recogniser makes it: in the account labelled "Default".
    static std::unique_ptr<TParsedTransaction> Make(TDateTime date, double amount,
                                                    const String& name, const String& memo,
                                                    const String& check = String())
    {
        auto T = std::make_unique<TParsedTransaction>(u"Default", u"statement.pdf");
        T->SetDate(date);
        T->SetAmount(amount);
        T->SetRawName(name);
        T->SetRawMemo(memo);
        T->SetCheckNum(check);
        return T;
    }

    static QString Cell(TfmMain& window, int row, int column)
    {
        return window.GridModel()->data(window.GridModel()->index(row, column)).toString();
    }

    QTemporaryDir FConfig;
    TMessageBoxHook FPreviousHook;
    std::vector<String> Messages;
    // The icon flags of each message.
    std::vector<uint16_t> Icons;
    int Answer = mrYes;
};

// ---- Start-up ------------------------------------------------------------------------------

TEST_F(MainWindowTest, StartWithoutSettingsShowsTheDefaults)
{
    auto window = NewWindow();
    TfmMain& w = *window;

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tallowby (3.5.8)"));
    EXPECT_EQ(w.PDFLibrary->count(), 2);
    EXPECT_EQ(w.PDFLibrary->currentText(), QStringLiteral("PDFium"));
    EXPECT_EQ(w.PDFLibrary->itemText(1), QStringLiteral("Brisfen"));
    EXPECT_EQ(w.cbQIFTarget->count(), 15);
    EXPECT_EQ(w.cbQIFTarget->currentIndex(), 2);
    EXPECT_EQ(w.cbQIFTarget->currentText(), QStringLiteral("Quicken 2015-16 for PC"));
    EXPECT_EQ(w.cbQIFTarget->maxVisibleItems(), 12);
    // The target's own date format stands in for the "QIF Dates:" box.
    EXPECT_EQ(w.laQIFOutputDateFormat->text(), QStringLiteral("MM/DD'YYYY"));
    EXPECT_TRUE(w.laQIFOutputDateFormat->isVisibleTo(&w));
    EXPECT_FALSE(w.cbQIFOutputDateFormat->isVisibleTo(&w));
    EXPECT_EQ(w.cbQIFOutputDateFormat->currentText(), QStringLiteral("MM/DD'YYYY"));
    EXPECT_EQ(w.cbInputDateFormat->currentText(), QStringLiteral("M/D/Y"));
    EXPECT_EQ(w.ShowDates->currentText(), QStringLiteral("MM/DD/YYYY"));
    EXPECT_TRUE(w.DuplicatePayeeMemo->isChecked());
    EXPECT_TRUE(w.ckOpenAfterSave->isChecked());
    EXPECT_FALSE(w.ckProcessAsIs->isChecked());
    // Until an encoding is picked, the locale's code page is written, and the list says which.
    EXPECT_EQ(w.cbOFXEncoding->currentText(), QStringLiteral("System default (1252)"));
    EXPECT_EQ(w.cbOFXEncoding->count(), 6);
    EXPECT_EQ(w.cbOFXEncoding->itemText(1), QStringLiteral("Western (ANSI)"));

    // Year box: this year and the twenty before it.
    EXPECT_EQ(w.edYear->value(), 2024);
    EXPECT_EQ(w.edYear->minimum(), 2004);
    EXPECT_EQ(w.edYear->maximum(), 2024);
    EXPECT_EQ(StatementYear, 2024);

    EXPECT_EQ(w.OpenDialog1->directory().absolutePath(),
              FConfig.filePath(QStringLiteral("Downloads")));
    EXPECT_EQ(Q(GetDownloadsFolder()), FConfig.filePath(QStringLiteral("Downloads")));
    // The desktop's own dialogs serve where the platform has them.
    EXPECT_FALSE(w.OpenDialog1->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(w.SaveDialog1->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(w.OpenDialog1->windowTitle(), QStringLiteral("Please select a bank file to convert"));
    EXPECT_EQ(w.OpenDialog1->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(w.SaveDialog1->windowTitle(),
              QStringLiteral("Please select folder and filename to save"));
    EXPECT_EQ(w.btSave->text(), QStringLiteral("Convert"));
    EXPECT_TRUE(w.btSave->isDefault());
    EXPECT_EQ(w.btChangeAmountSign->text(), QStringLiteral("Change amount sign"));
    EXPECT_EQ(w.btBrowse->text(), QStringLiteral("Browse"));
    EXPECT_EQ(w.laShowDates->text(), QStringLiteral("Show Dates as:"));

    // The grid's nine columns with their captions and widths (13 pixels per character;
    // what the window makes of them on screen is checked with the desktop's conventions).
    const auto& modelColumns = w.GridModel()->Columns();
    ASSERT_EQ(modelColumns.size(), std::size(GridColumns));
    for (size_t i = 0; i < std::size(GridColumns); ++i) {
        SCOPED_TRACE(GridColumns[i].Caption);
        EXPECT_EQ(modelColumns[i].Header, QString::fromLatin1(GridColumns[i].Caption));
        EXPECT_EQ(modelColumns[i].Width, GridColumns[i].Width);
        EXPECT_EQ(modelColumns[i].RightAligned, GridColumns[i].Right);
    }
    EXPECT_EQ(w.GridModel()->rowCount(), 0);

    // Shown and hidden controls.
    const std::vector<QWidget*> shownWidgets = {w.edFileName,      w.btBrowse,
                                                w.grTransactions,  w.paOUT,
                                                w.paBottomButtons, w.paSourceCSVPDFDates,
                                                w.paPDFLibrary,    w.paOFXEncoding,
                                                w.paQIFTarget,     w.paQIFOutputDates,
                                                w.paOpenAfterSave, w.paDuplicatePayeeMemo,
                                                w.edYear,          w.cbInputDateFormat,
                                                w.tcMain};
    for (QWidget* shown : shownWidgets) {
        EXPECT_TRUE(shown->isVisibleTo(&w)) << shown->metaObject()->className();
    }
    const std::vector<QWidget*> hiddenWidgets = {w.ckProcessAsIs,
                                                 w.paCSVDateFormat,
                                                 w.paDuplicateMemoPayee,
                                                 w.paOFXBalance,
                                                 w.paOFXVersion,
                                                 w.paOFXBankID,
                                                 w.paCurrency,
                                                 w.paRegenerateReferences,
                                                 w.paDeterministicReferences,
                                                 w.rgCSVTarget,
                                                 w.paINTUBID,
                                                 w.Scrollbox1,
                                                 w.Splitter1,
                                                 w.paQIFDateFormat,
                                                 w.paEncoding};
    for (QWidget* hidden : hiddenWidgets) {
        EXPECT_FALSE(hidden->isVisibleTo(&w));
    }
    EXPECT_FALSE(w.miExcelToIIF->isVisible());
    EXPECT_TRUE(w.MenuItem5->isVisible());
    EXPECT_FALSE(w.tcMain->isTabVisible(w.tcMain->indexOf(w.tsIssues)));
    EXPECT_TRUE(w.tcMain->isTabVisible(w.tcMain->indexOf(w.tsSource)));
    // The option groups moved into the option panel, the engine list after the dates.
    EXPECT_EQ(w.paSourceCSVPDFDates->parentWidget(), w.paOUT);
    EXPECT_EQ(w.paPDFLibrary->parentWidget(), w.paOUT);
    EXPECT_LT(w.paSourceCSVPDFDates->y(), w.paPDFLibrary->y() + 1);
    EXPECT_EQ(w.ScrollboxMap, nullptr);

    // The first run stored its day number.
    EXPECT_EQ(Storage().ReadString(u"installed", u""), IntToStr(Trunc(EncodeDate(2024, 5, 10))));
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindowTest, StoredValuesThatNameNoItemFallBack)
{
    {
        auto window = NewWindow();
    }
    Storage().WriteString(u"pdflib", u"NoSuchEngine");
    Storage().WriteString(u"FileTarget", u"NoSuchTarget");
    Storage().WriteString(u"inputdateformat", u"Q/Q/Q");
    Storage().WriteInteger(u"formwidth", 0);
    Storage().WriteInteger(u"formheight", 300);
    Storage().WriteInteger(u"formleft", 1);
    Storage().WriteInteger(u"formtop", 1);
    auto window = NewWindow();
    EXPECT_EQ(window->PDFLibrary->currentIndex(), 0);
    EXPECT_EQ(window->cbQIFTarget->currentIndex(), 2);
    EXPECT_EQ(window->cbInputDateFormat->currentIndex(), 0);
    // A width of 0 opens the window as at the first start, centred, whatever else is stored.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->size(), TfmMain::FirstStartSize(area, QSize(812, 604)));
    EXPECT_LE((window->geometry().center() - area.center()).manhattanLength(), 2);
}

TEST_F(MainWindowTest, FirstStartTakesMostOfTheScreen)
{
    struct TCase
    {
        QRect Available;
        QSize Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {QRect(0, 0, 1920, 1040), QSize(1536, 832), "four fifths each way"},
        {QRect(0, 0, 1024, 740), QSize(819, 604), "the design's height where a fifth less is less"},
        {QRect(0, 0, 800, 560), QSize(800, 560), "a screen smaller than the design: all of it"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TfmMain::FirstStartSize(c.Available, QSize(812, 604)), c.Expected) << c.Why;
    }
}

TEST_F(MainWindowTest, VersionTakesTheFirstLineOfOriginFile)
{
    QTemporaryDir dir;
    const QString origin = dir.filePath(QStringLiteral("origin.txt"));
    struct TCase
    {
        const char* Content;
        const char* Version;
    };
    const TCase cases[] = {
        {"  build 7  \nsecond line\n", "3.5.8-build 7"},
        {"\nbuild 8\n", "3.5.8"},
        {"   \n", "3.5.8"},
        {"", "3.5.8"},
        {"0123456789012345678901234567890123456789012345678901234",
         "3.5.8-01234567890123456789012345678901234567890123456789"},
    };
    for (const TCase& c : cases) {
        QFile file(origin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Content);
        file.close();
        EXPECT_EQ(Q(TfmMain::VersionWithOrigin(S(origin))), QString::fromLatin1(c.Version))
            << c.Content;
    }
    EXPECT_EQ(Q(TfmMain::VersionWithOrigin(S(dir.filePath(QStringLiteral("absent.txt"))))),
              QStringLiteral("3.5.8"));
}

TEST_F(MainWindowTest, OptionsAndBoundsPersistAcrossARestart)
{
    String installed;
    {
        auto window = NewWindow();
        TfmMain& w = *window;
        installed = Storage().ReadString(u"installed", u"");
        w.PDFLibrary->setCurrentIndex(1);
        w.cbQIFTarget->setCurrentText(QStringLiteral("YNAB"));
        w.cbQIFOutputDateFormat->setCurrentText(QStringLiteral("YYYY-MM-DD"));
        w.ShowDates->setCurrentText(QStringLiteral("DD.MM.YYYY"));
        w.cbInputDateFormat->setCurrentText(QStringLiteral("D/M/Y"));
        w.DuplicatePayeeMemo->setChecked(false);
        w.ckOpenAfterSave->setChecked(false);
        w.cbOFXEncoding->setCurrentText(QStringLiteral("UTF8"));
        w.resize(900, 700);
        w.move(30, 40);
        w.close();
    }
    // Another day: the first-run value stays as it was.
    SetClock([] { return EncodeDate(2024, 6, 1); });
    auto window = NewWindow();
    TfmMain& w = *window;
    EXPECT_EQ(w.PDFLibrary->currentText(), QStringLiteral("Brisfen"));
    EXPECT_EQ(w.cbQIFTarget->currentText(), QStringLiteral("YNAB"));
    // YNAB has no date format of its own: the box is back.
    EXPECT_TRUE(w.cbQIFOutputDateFormat->isVisibleTo(&w));
    EXPECT_FALSE(w.laQIFOutputDateFormat->isVisibleTo(&w));
    EXPECT_EQ(w.cbQIFOutputDateFormat->currentText(), QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(w.ShowDates->currentText(), QStringLiteral("DD.MM.YYYY"));
    EXPECT_EQ(w.cbInputDateFormat->currentText(), QStringLiteral("D/M/Y"));
    // The restored "Dates are:" item reaches the date recogniser.
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"d/m/y");
    EXPECT_FALSE(w.DuplicatePayeeMemo->isChecked());
    EXPECT_FALSE(w.ckOpenAfterSave->isChecked());
    EXPECT_EQ(w.cbOFXEncoding->currentText(), QStringLiteral("UTF8"));
    EXPECT_EQ(w.size(), QSize(900, 700));
    EXPECT_EQ(w.pos(), QPoint(30, 40));
    EXPECT_EQ(Storage().ReadString(u"installed", u""), installed);
    EXPECT_FALSE(Storage().ReadBoolean(u"Maximized", true));

    // Back to the locale's entry: nothing is kept, so the locale decides again.
    w.cbOFXEncoding->setCurrentIndex(0);
    w.close();
    EXPECT_FALSE(Storage().ValueStored(u"qifencoding"));
}

// ---- Loading, grid and mapping ---------------------------------------------------------------

TEST_F(MainWindowTest, TwoStatementsGetNumberedRowsAndAMappingRowEach)
{
    auto window = NewWindow();
    TfmMain& w = *window;
    TParsedTransactionList first;
    first.push_back(Make(EncodeDate(2024, 1, 5) + 13.0 / 24, 12.5, u"ATM DEPOSIT", u"ATM DEPOSIT"));
    first.push_back(Make(EncodeDate(2024, 1, 6) + 13.0 / 24, -1234.5, u"", u"POS PURCHASE ACME"));
    ASSERT_TRUE(w.AppendParsedTransactions(first));
    TParsedTransactionList second;
    second.push_back(Make(EncodeDate(2024, 2, 1), -3, u"FEE", u""));
    ASSERT_TRUE(w.AppendParsedTransactions(second));

    ASSERT_EQ(w.GridModel()->rowCount(), 3);
    EXPECT_EQ(Cell(w, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(w, 2, 0), QStringLiteral("3"));
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("01/05/2024"));
    EXPECT_EQ(Cell(w, 1, 2), QStringLiteral("-1,234.50"));
    EXPECT_EQ(Cell(w, 1, 3), QStringLiteral("1,234.50")); // Withdrawal
    EXPECT_EQ(Cell(w, 1, 4), QString());                  // no deposit
    EXPECT_EQ(Cell(w, 0, 3), QString());
    EXPECT_EQ(Cell(w, 0, 4), QStringLiteral("12.50"));
    EXPECT_EQ(Cell(w, 0, 5), QStringLiteral("ATM DEPOSIT"));
    EXPECT_EQ(Cell(w, 1, 6), QStringLiteral("POS PURCHASE ACME"));
    // A missing name comes from the memo.
    EXPECT_FALSE(Cell(w, 1, 5).isEmpty());
    EXPECT_EQ(w.GridModel()->data(w.GridModel()->index(0, 2), Qt::TextAlignmentRole).toInt() &
                  Qt::AlignTrailing,
              Qt::AlignTrailing);

    ASSERT_EQ(w.AccountMappingRows().size(), 2u);
    ASSERT_NE(w.ScrollboxMap, nullptr);
    EXPECT_EQ(w.AccountMappingLabel->text(), QStringLiteral("Map Account Names:"));
    EXPECT_EQ(w.AccountMappingRows()[0].NameEdit->text(), QStringLiteral("Checking"));
    EXPECT_EQ(w.AccountMappingRows()[1].NameEdit->text(), QStringLiteral("Checking1"));
    EXPECT_EQ(w.AccountMappingRows()[0].Label->text(), QStringLiteral("Default"));
    EXPECT_EQ(w.AccountMappingRows()[1].Label->text(), QStringLiteral("Default"));
    EXPECT_EQ(w.AccountMappingRows()[0].Label->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.AccountMappingRows()[0].TypeBox->currentText(), QStringLiteral("Bank"));
    EXPECT_EQ(w.MappedAccounts()[1]->TargetAccountName(), u"Checking1");
    // Filling the rows stored nothing.
    EXPECT_FALSE(Storage().ValueStored(u"DefaultAccountName0"));
    EXPECT_FALSE(Storage().ValueStored(u"DefaultAccountType0"));

    // Typing a name and a type: the account's target follows, the store remembers.
    w.AccountMappingRows()[1].NameEdit->setText(QStringLiteral("  Savings "));
    w.AccountMappingRows()[1].TypeBox->setCurrentText(QStringLiteral("CCard"));
    EXPECT_EQ(w.MappedAccounts()[1]->TargetAccountName(), u"Savings");
    EXPECT_EQ(w.MappedAccounts()[1]->AccountName(), u"Checking1");
    EXPECT_EQ(w.MappedAccounts()[1]->TargetAccountRawType(), u"CCard");
    EXPECT_EQ(Storage().ReadString(u"DefaultAccountName1", u""), u"  Savings ");
    EXPECT_EQ(Storage().ReadString(u"DefaultAccountType1", u""), u"CCard");

    // "Get missing name from memo" off: the payee stays empty.
    w.DuplicatePayeeMemo->setChecked(false);
    EXPECT_EQ(Cell(w, 1, 5), QString());
    w.DuplicatePayeeMemo->setChecked(true);
    EXPECT_FALSE(Cell(w, 1, 5).isEmpty());

    // Another date display.
    w.ShowDates->setCurrentText(QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("2024-01-05"));

    // A new load starts the numbering and the rows again, from stored names.
    w.ClearListView();
    EXPECT_EQ(w.GridModel()->rowCount(), 0);
    EXPECT_TRUE(w.AccountMappingRows().empty());
    TParsedTransactionList third;
    third.push_back(Make(EncodeDate(2024, 3, 1), 1, u"X", u""));
    third.push_back(Make(EncodeDate(2024, 3, 2), 2, u"Y", u""));
    third.push_back(Make(EncodeDate(2024, 3, 3), 3, u"Z", u""));
    third.push_back(Make(EncodeDate(2024, 3, 4), 4, u"W", u""));
    w.AppendParsedTransactions(third);
    ASSERT_EQ(w.AccountMappingRows().size(), 1u);
    EXPECT_EQ(w.AccountMappingRows()[0].NameEdit->text(), QStringLiteral("Checking"));
    EXPECT_EQ(Cell(w, 0, 0), QStringLiteral("1"));
}

TEST_F(MainWindowTest, StoredMappingDefaultsNameTheRows)
{
    auto window = NewWindow();
    TfmMain& w = *window;
    Storage().WriteString(u"DefaultAccountName0", u"Main");
    Storage().WriteString(u"DefaultAccountType0", u"cash");
    TParsedTransactionList list;
    list.push_back(Make(EncodeDate(2024, 1, 5), 1, u"A", u""));
    w.AppendParsedTransactions(list);
    ASSERT_EQ(w.AccountMappingRows().size(), 1u);
    EXPECT_EQ(w.AccountMappingRows()[0].NameEdit->text(), QStringLiteral("Main"));
    EXPECT_EQ(w.AccountMappingRows()[0].TypeBox->currentText(), QStringLiteral("Cash"));
    EXPECT_EQ(w.MappedAccounts()[0]->TargetAccountRawType(), u"Cash");
}

TEST_F(MainWindowTest, EmptyResultShowsTheNoTextMessage)
{
    auto window = NewWindow();
    TParsedTransactionList none;
    EXPECT_FALSE(window->AppendParsedTransactions(none));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], u"I could not find any text data in this file. Please make sure it is "
                           u"not scanned PDF file, and it has transaction data.");
    EXPECT_EQ(window->GridModel()->rowCount(), 0);
}

// Also a file loaded alone is named: a message box may come up long after the dialog closed.
TEST_F(MainWindowTest, FailingFileIsNamedInItsMessage)
{
    const String noText = u"I could not find any text data in this file. Please make sure it is "
                          u"not scanned PDF file, and it has transaction data.";
    const String noTransactions =
        u"This file has text, but I could not find any transactions in it.";
    struct TCase
    {
        const char* Why;
        // What reading the second file does, after it found one transaction.
        std::function<bool()> Second;
        bool FoundText;
        String Message;
        // The parse fails after it found a row, which must not reach the grid.
        bool Throws;
    };
    const TCase cases[] = {
        {"engine error", []() -> bool { throw EPdfError(u"File not in PDF format or corrupted"); },
         true, u"File not in PDF format or corrupted", true},
        {"out of memory", []() -> bool { throw std::bad_alloc(); }, true,
         u"not enough memory to read this file", true},
        {"no text at all", [] { return true; }, false, noText, false},
        {"text without transactions", [] { return true; }, true, noTransactions, false},
    };
    const QStringList files = {QStringLiteral("/statements/a.pdf"),
                               QStringLiteral("/statements/b.pdf"),
                               QStringLiteral("/statements/c.pdf")};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Messages.clear();
        Icons.clear();
        auto window = NewWindow();
        TfmMain& w = *window;
        QStringList chosen = files;
        w.SetFileDialogRunner([&chosen](QFileDialog&) { return chosen; });
        w.SetParseRunner(
            [&c](const String& fileName, TParsedTransactionList& found, bool& foundText) {
                foundText = true;
                if (fileName != u"/statements/b.pdf") {
                    found.push_back(Make(EncodeDate(2024, 1, 5), 1, u"A", u""));
                    return true;
                }
                if (c.Throws) {
                    found.push_back(Make(EncodeDate(2024, 1, 6), 2, u"PART", u""));
                }
                foundText = c.FoundText;
                return c.Second();
            });
        w.btBrowse->click();
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0], u"b.pdf\n" + c.Message);
        EXPECT_EQ(Icons[0], mbIconWarning);
        // Nothing of the failed file reaches the grid or the mapping, the file after it is
        // read, and the file box does not show the failed file as the file on show.
        EXPECT_EQ(w.GridModel()->rowCount(), 2);
        EXPECT_EQ(w.AccountMappingRows().size(), 2u);
        EXPECT_EQ(w.edFileName->text(), files[2]);
        EXPECT_FALSE(w.IsParsing());
        EXPECT_TRUE(w.centralWidget()->isEnabled());
        EXPECT_TRUE(w.menuBar()->isEnabled());

        // A file on its own.
        Messages.clear();
        chosen = {files[1]};
        w.btBrowse->click();
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0], u"b.pdf\n" + c.Message);
    }
}

TEST_F(MainWindowTest, ChangeAmountSignTwiceRestoresEveryAmount)
{
    auto window = NewWindow();
    TfmMain& w = *window;
    TParsedTransactionList list;
    list.push_back(Make(EncodeDate(2024, 1, 5), 12.5, u"IN", u""));
    list.push_back(Make(EncodeDate(2024, 1, 6), -40, u"OUT", u""));
    auto part = std::make_unique<TParsedTransaction>();
    part->SetSplitAmount(7);
    list[1]->AddSplitTransaction(part.get());
    w.AppendParsedTransactions(list);

    w.btChangeAmountSign->click();
    EXPECT_EQ(w.Transactions()[0]->Amount(), -12.5);
    EXPECT_EQ(w.Transactions()[1]->Amount(), 40);
    EXPECT_EQ(part->SplitAmount(), -7);
    // A withdrawal shows as a deposit after one click.
    EXPECT_EQ(Cell(w, 1, 4), QStringLiteral("40.00"));
    EXPECT_EQ(Cell(w, 1, 3), QString());

    w.btChangeAmountSign->click();
    EXPECT_EQ(w.Transactions()[0]->AmountIn(), 12.5);
    EXPECT_EQ(w.Transactions()[0]->AmountOut(), 0);
    EXPECT_EQ(w.Transactions()[1]->AmountIn(), 0);
    EXPECT_EQ(w.Transactions()[1]->AmountOut(), 40);
    EXPECT_EQ(part->SplitAmount(), 7);
    w.ClearListView();
}

// "Year is:" moves each statement as a whole: its latest row takes the year, the others keep
// their distance from it; the box shows the year of the latest row once a list is loaded.
TEST_F(MainWindowTest, YearChangeMovesEachStatementAsAWhole)
{
    auto window = NewWindow();
    TfmMain& w = *window;
    const double one = 13.0 / 24;

    TParsedTransactionList list;
    list.push_back(Make(EncodeDate(2023, 12, 20) + one, 1, u"DECEMBER", u""));
    list.push_back(Make(EncodeDate(2024, 2, 29) + one, 2, u"LEAP", u""));
    list.push_back(Make(EncodeDate(2024, 1, 5) + one, 3, u"JANUARY", u""));
    w.AppendParsedTransactions(list);
    // A second file, another account, printing another year.
    TParsedTransactionList other;
    other.push_back(Make(EncodeDate(2019, 6, 1) + one, 4, u"OTHER", u""));
    w.AppendParsedTransactions(other);

    w.edYear->setValue(2023);
    // 29 February has no match in 2023: the 28th; December stays in the year before.
    EXPECT_DOUBLE_EQ(w.Transactions()[0]->Date(), EncodeDate(2022, 12, 20) + one);
    EXPECT_DOUBLE_EQ(w.Transactions()[1]->Date(), EncodeDate(2023, 2, 28) + one);
    EXPECT_DOUBLE_EQ(w.Transactions()[2]->Date(), EncodeDate(2023, 1, 5) + one);
    EXPECT_DOUBLE_EQ(w.Transactions()[3]->Date(), EncodeDate(2023, 6, 1) + one);
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("12/20/2022"));
    EXPECT_TRUE(Messages.empty());

    w.edYear->setValue(2020);
    EXPECT_DOUBLE_EQ(w.Transactions()[0]->Date(), EncodeDate(2019, 12, 20) + one);
    EXPECT_DOUBLE_EQ(w.Transactions()[1]->Date(), EncodeDate(2020, 2, 28) + one);
}

// A reload reads the files again; what the user set for the list applies again, so that the
// grid and the QIF file follow the controls. A new list starts from what the files print.
TEST_F(MainWindowTest, ReloadKeepsTheChosenYearAndSign)
{
    QTemporaryDir out;
    auto window = NewWindow();
    TfmMain& w = *window;
    w.SetFileDialogRunner([](QFileDialog&) { return QStringList{QStringLiteral("/s/a.pdf")}; });
    w.SetParseRunner([](const String&, TParsedTransactionList& found, bool& foundText) {
        foundText = true;
        found.push_back(Make(EncodeDate(2022, 3, 14) + 13.0 / 24, -12.5, u"COFFEE", u""));
        return true;
    });
    w.btBrowse->click();
    w.edYear->setValue(2023);
    w.btChangeAmountSign->click();

    const struct
    {
        const char* Control;
        std::function<void()> Change;
    } reloads[] = {
        {"Dates are:", [&] { w.cbInputDateFormat->setCurrentText(QStringLiteral("D/M/Y")); }},
        {"PDF Library:", [&] { w.PDFLibrary->setCurrentIndex(1); }},
        {"Encoding:", [&] { w.cbOFXEncoding->setCurrentText(QStringLiteral("UTF8")); }},
    };
    for (const auto& reload : reloads) {
        SCOPED_TRACE(reload.Control);
        reload.Change();
        ASSERT_EQ(w.GridModel()->rowCount(), 1);
        EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("03/14/2023"));
        EXPECT_EQ(Cell(w, 0, 2), QStringLiteral("12.50"));
        EXPECT_EQ(w.edYear->value(), 2023);
    }
    const String file = S(out.filePath(QStringLiteral("a.QIF")));
    ASSERT_TRUE(w.SaveQIFFile(file));
    QFile written(Q(file));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("!Type:Bank\nD03/14'2023\nT12.50\nC*\nPCOFFEE\n^\n"));

    // The sign changed back by the user stays back; a new Browse reads the printed year.
    w.btChangeAmountSign->click();
    w.cbInputDateFormat->setCurrentText(QStringLiteral("M/D/Y"));
    EXPECT_EQ(Cell(w, 0, 2), QStringLiteral("-12.50"));
    w.btBrowse->click();
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("03/14/2022"));
    EXPECT_EQ(Cell(w, 0, 2), QStringLiteral("-12.50"));
    EXPECT_TRUE(Messages.empty());
}

// Every list and number box of the window changes when the user works it: a wheel passing over
// one on its way down the panel goes on to the panel; once the user has clicked into the box,
// the wheel changes it.
TEST_F(MainWindowTest, WheelChangesOnlyTheBoxTheUserWorks)
{
    auto window = NewWindow();
    TfmMain& w = *window;
    int parses = 0;
    w.SetFileDialogRunner([](QFileDialog&) { return QStringList{QStringLiteral("/s/a.pdf")}; });
    w.SetParseRunner([&parses](const String&, TParsedTransactionList& found, bool& foundText) {
        ++parses;
        foundText = true;
        found.push_back(Make(EncodeDate(2022, 3, 14) + 13.0 / 24, -12.5, u"COFFEE", u""));
        return true;
    });
    // A target without a date format of its own, so that "QIF Dates:" shows.
    w.cbQIFTarget->setCurrentText(QStringLiteral("Banktivity"));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.btBrowse->click();
    ASSERT_EQ(parses, 1);
    // The mapping row the load made is shown once the events queued for it have run.
    QCoreApplication::processEvents();

    const struct
    {
        const char* Control;
        QWidget* Box;
        std::function<QString()> Value;
        int Reads;
    } cases[] = {
        // First: reading the files again makes the mapping rows anew.
        {"an account's type", w.AccountMappingRows()[0].TypeBox,
         [&] { return w.AccountMappingRows()[0].TypeBox->currentText(); }, 0},
        {"Year is:", w.edYear, [&] { return w.edYear->text() + u' ' + Cell(w, 0, 1); }, 0},
        {"Dates are:", w.cbInputDateFormat, [&] { return w.cbInputDateFormat->currentText(); }, 1},
        {"PDF Library:", w.PDFLibrary, [&] { return w.PDFLibrary->currentText(); }, 1},
        {"Encoding:", w.cbOFXEncoding, [&] { return w.cbOFXEncoding->currentText(); }, 1},
        {"QIF Dates:", w.cbQIFOutputDateFormat,
         [&] { return w.cbQIFOutputDateFormat->currentText(); }, 0},
        {"QIF target:", w.cbQIFTarget, [&] { return w.cbQIFTarget->currentText(); }, 0},
        {"Show Dates as:", w.ShowDates, [&] { return w.ShowDates->currentText() + Cell(w, 0, 1); },
         0},
    };
    // No box on show is left out.
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        if ((qobject_cast<QComboBox*>(widget) != nullptr ||
             qobject_cast<QAbstractSpinBox*>(widget) != nullptr) &&
            widget->isVisible()) {
            EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                    [widget](const auto& c) { return c.Box == widget; }))
                << widget->metaObject()->className() << " beside "
                << widget->parentWidget()->metaObject()->className();
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control);
        ASSERT_TRUE(c.Box->isVisible());
        TWheelCount panel;
        c.Box->parentWidget()->installEventFilter(&panel);
        w.grTransactions->setFocus();
        const QString before = c.Value();
        const int parsesBefore = parses;

        WheelOver(c.Box, -1);
        EXPECT_EQ(c.Value(), before);
        EXPECT_EQ(parses, parsesBefore);
        EXPECT_FALSE(c.Box->hasFocus());
        EXPECT_EQ(panel.Count, 1) << "the panel under the box gets the notch";

        c.Box->setFocus(Qt::MouseFocusReason);
        WheelOver(c.Box, -1);
        EXPECT_NE(c.Value(), before);
        EXPECT_EQ(parses, parsesBefore + c.Reads);
        EXPECT_EQ(panel.Count, 1) << "the box keeps the notch it used";
    }
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("14/03/2021"));
    EXPECT_TRUE(Messages.empty());
}

// ---- Convert -----------------------------------------------------------------------------------

class ConvertTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(FOut.isValid());
        Window = NewWindow();
        Window->edFileName->setText(FOut.filePath(QStringLiteral("statement.pdf")));
        Window->SetFileDialogRunner([this](QFileDialog& dialog) {
            ShownFolder = dialog.directory().absolutePath();
            ShownName = dialog.selectedFiles().value(0);
            ShownFilters = dialog.nameFilters();
            return Chosen.isEmpty() ? QStringList() : QStringList{Chosen};
        });
    }

    void TearDown() override
    {
        Window.reset();
        MainWindowTest::TearDown();
    }

    // The ATM deposit of the QIF writer's examples, in an account of its own.
    void LoadDeposit(double amount = 12.5)
    {
        TParsedTransactionList list;
        list.push_back(Make(EncodeDate(2018, 3, 14) + 13.0 / 24, amount, u"ATM DEPOSIT",
                            u"ATM DEPOSIT", u"101"));
        ASSERT_TRUE(Window->AppendParsedTransactions(list));
    }

    QByteArray Written(const QString& name) const
    {
        QFile file(FOut.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    }

    QTemporaryDir FOut;
    std::unique_ptr<TfmMain> Window;
    QString Chosen;
    QString ShownFolder;
    QString ShownName;
    QStringList ShownFilters;
};

TEST_F(ConvertTest, WritesTheAccountListAndRecordsOfQuicken2017)
{
    LoadDeposit();
    Window->cbQIFTarget->setCurrentText(QStringLiteral("Quicken 2017 for PC"));
    Chosen = FOut.filePath(QStringLiteral("statement.QIF"));
    Window->btSave->click();

    EXPECT_EQ(ShownFolder, FOut.path());
    EXPECT_EQ(ShownName, FOut.filePath(QStringLiteral("statement.QIF")));
    EXPECT_EQ(ShownFilters, QStringList{QStringLiteral("(*.QIF)")});
    EXPECT_EQ(Written(QStringLiteral("statement.QIF")),
              QByteArray("!Option:AutoSwitch\n!ACCOUNT\nNChecking\nTBank\n^\n!Clear:AutoSwitch\n"
                         "!ACCOUNT\nNChecking\nTBank\n^\n!Type:Bank\n"
                         "D03/14'2018\nN101\nT12.50\nC*\nMATM DEPOSIT\nPATM DEPOSIT\n^\n"));
    EXPECT_TRUE(Messages.empty());
    // What was written, and where, is said below the grid.
    EXPECT_EQ(Window->laProgress->FullText(), QStringLiteral("1 transaction written to ") + Chosen);
}

TEST_F(ConvertTest, DefaultTargetWritesNoAccountBlockForBankAccounts)
{
    LoadDeposit(-12.5);
    Chosen = FOut.filePath(QStringLiteral("statement.QIF"));
    Window->btSave->click();
    EXPECT_EQ(Written(QStringLiteral("statement.QIF")),
              QByteArray("!Type:Bank\nD03/14'2018\nN101\nT-12.50\nC*\nMATM DEPOSIT\n"
                         "PATM DEPOSIT\n^\n"));
}

TEST_F(ConvertTest, TwoAccountsForMSMoneySortedByAccountName)
{
    TParsedTransactionList first;
    first.push_back(Make(EncodeDate(2018, 3, 15) + 13.0 / 24, -5, u"LATE", u""));
    first.push_back(Make(EncodeDate(2018, 3, 14) + 13.0 / 24, -4, u"EARLY", u""));
    ASSERT_TRUE(Window->AppendParsedTransactions(first));
    TParsedTransactionList second;
    second.push_back(Make(EncodeDate(2018, 3, 1) + 13.0 / 24, 7, u"OTHER", u""));
    ASSERT_TRUE(Window->AppendParsedTransactions(second));
    // "Alpha" sorts before "Checking": the second file's account goes first.
    Window->AccountMappingRows()[1].NameEdit->setText(QStringLiteral("Alpha"));
    Window->cbQIFTarget->setCurrentText(QStringLiteral("MS Money or other"));
    Window->cbQIFOutputDateFormat->setCurrentText(QStringLiteral("YYYY-MM-DD"));
    Chosen = FOut.filePath(QStringLiteral("out.txt"));
    Window->btSave->click();

    // A name typed with another extension is written with ".QIF".
    EXPECT_FALSE(QFile::exists(FOut.filePath(QStringLiteral("out.txt"))));
    EXPECT_EQ(Written(QStringLiteral("out.QIF")),
              QByteArray("!Type:Bank\nD2018-03-14\nT-4.00\nC*\nPEARLY\n^\n"
                         "D2018-03-15\nT-5.00\nC*\nPLATE\n^\n"
                         "!Type:Bank\nD2018-03-01\nT7.00\nC*\nPOTHER\n^\n"));
    // The grid shows the written order with the row numbers given at loading.
    EXPECT_EQ(Cell(*Window, 0, 0), QStringLiteral("2"));
    EXPECT_EQ(Cell(*Window, 1, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(*Window, 2, 0), QStringLiteral("3"));
}

TEST_F(ConvertTest, NothingToConvertWritesNothingAndSaysSo)
{
    Chosen = FOut.filePath(QStringLiteral("statement.QIF"));
    for (QAction* command : {static_cast<QAction*>(nullptr), Window->MenuItem6}) {
        Messages.clear();
        if (command == nullptr) {
            Window->btSave->click();
        } else {
            command->trigger();
        }
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0], u"There are no transactions to convert. Please load a statement "
                               u"first.");
    }
    // Not even the save dialog came up.
    EXPECT_TRUE(ShownFolder.isEmpty());
    EXPECT_EQ(QDir(FOut.path()).entryList(QDir::Files), QStringList());
}

TEST_F(ConvertTest, SuggestedNameFollowsTheInputFile)
{
    struct TCase
    {
        const char16_t* Input;
        const char16_t* Suggested;
    };
    const TCase cases[] = {
        {u"/tmp/statement.pdf", u"statement.QIF"},
        {u"/tmp/export.qif", u"export-new.QIF"},
        {u"/tmp/bank.2018.pdf", u"bank.QIF"},
        {u"noextension", u"noextension.QIF"},
        {u"", u".QIF"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TfmMain::SuggestedQIFName(c.Input), String(c.Suggested))
            << Q(c.Input).toStdString();
    }
}

TEST_F(ConvertTest, AsksBeforeReplacingTheFileItWrites)
{
    LoadDeposit();
    const QString target = FOut.filePath(QStringLiteral("statement.QIF"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The name typed differs from the file written; the question names the file written.
    Chosen = FOut.filePath(QStringLiteral("statement.txt"));
    Answer = mrNo;
    Window->btSave->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]),
              QStringLiteral("File ") + target + QStringLiteral(" exists. Overwrite?"));
    EXPECT_EQ(Written(QStringLiteral("statement.QIF")), QByteArray("old"));

    Answer = mrYes;
    Window->btSave->click();
    EXPECT_TRUE(Written(QStringLiteral("statement.QIF")).startsWith("!Type:Bank\n"));

    // Cancelling the dialog writes nothing and asks nothing.
    Messages.clear();
    Chosen.clear();
    QFile::remove(target);
    Window->btSave->click();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(Messages.empty());
}

// On a file system that tells case apart, the file written is the one named and asked about: an
// old "x.qif" is replaced, and no "x.QIF" appears beside it, also where the name is typed
// without its extension.
TEST_F(ConvertTest, NameEndingInQIFIsWrittenAsTyped)
{
    LoadDeposit();
    const struct
    {
        const char* Typed;
        const char* Existing;
    } cases[] = {{"x.qif", "x.qif"}, {"x.Qif", "x.Qif"}, {"x", "x.qif"}, {"x", "x.qIF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " beside " + c.Existing);
        const QString name = QString::fromLatin1(c.Existing);
        const QString old = FOut.filePath(name);
        {
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        Messages.clear();
        Chosen = FOut.filePath(QString::fromLatin1(c.Typed));
        Window->btSave->click();
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Q(Messages[0]),
                  QStringLiteral("File ") + old + QStringLiteral(" exists. Overwrite?"));
        EXPECT_TRUE(Written(name).startsWith("!Type:Bank\n"));
        EXPECT_EQ(QDir(FOut.path()).entryList(QDir::Files), QStringList{name});
        EXPECT_EQ(Window->laProgress->FullText(),
                  QStringLiteral("1 transaction written to ") + old);
        QFile::remove(old);
    }
}

TEST_F(ConvertTest, FileThatCannotBeSavedIsReported)
{
    LoadDeposit();
    Chosen = FOut.filePath(QStringLiteral("missing/folder/statement.QIF"));
    Window->btSave->click();
    // The message names the file and gives the system's reason, with the warning icon.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), QStringLiteral("Cannot save to this file: ") + Chosen +
                                  QStringLiteral("\nNo such file or directory"));
    EXPECT_EQ(Icons[0], mbIconWarning);
    EXPECT_TRUE(Window->laProgress->FullText().trimmed().isEmpty());

    // A save that fails half-way leaves the file that was there.
    Messages.clear();
    const QString target = FOut.filePath(QStringLiteral("statement.QIF"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    SetSaveFaultForTesting([](const String&) { return true; });
    EXPECT_FALSE(Window->SaveQIFFile(S(target)));
    SetSaveFaultForTesting(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), QStringLiteral("Cannot save to this file: ") + target +
                                  QStringLiteral("\nNo space left on device"));
    EXPECT_EQ(Written(QStringLiteral("statement.QIF")), QByteArray("old"));
    // The window goes on working.
    EXPECT_TRUE(Window->SaveQIFFile(S(target)));
    EXPECT_EQ(Window->laProgress->FullText(), QStringLiteral("1 transaction written to ") + target);
}

// Under a Polish locale the file is in code page 1250 until another encoding is picked; the
// pick is used and kept.
TEST_F(ConvertTest, EncodingDecidesTheCodePageOnceItIsPicked)
{
    FormatSettings() = TFormatSettings::FromLocale("pl_PL");
    Window = NewWindow();
    EXPECT_EQ(Window->cbOFXEncoding->currentText(), QStringLiteral("System default (1250)"));
    TParsedTransactionList list;
    list.push_back(Make(EncodeDate(2018, 3, 14) + 13.0 / 24, 2, u"CAF\u00C8 \u0141\u00D3D\u0179",
                        u"CR\u00C8ME"));
    list.push_back(Make(EncodeDate(2018, 3, 15) + 13.0 / 24, 3, u"PLAIN", u"PLAIN"));
    ASSERT_TRUE(Window->AppendParsedTransactions(list));
    // What the code page could not hold is said after Convert, with the choice that keeps it.
    const auto lost = [](const char* what, const char* codePage) {
        return FromUtf8(std::string(what) + " held characters that code page " + codePage +
                        " cannot write; the file has \"?\" in their place. \"UTF8\" in "
                        "\"Encoding:\" keeps them.");
    };
    struct TCase
    {
        const char* Encoding; // empty: untouched
        QByteArray Payee;
        String Message; // empty: none
    };
    const TCase cases[] = {
        {"",
         "PCAF? \xA3\xD3"
         "D\x8F\n",
         lost("2 payees or memos", "1250")},
        {"UTF8",
         "PCAF\xC3\x88 \xC5\x81\xC3\x93"
         "D\xC5\xB9\n",
         u""},
        {"Western (ANSI)",
         "PCAF\xC8 ?\xD3"
         "D?\n",
         lost("1 payee or memo", "1252")},
        {"Hebrew", "PCAF? ??D?\n", lost("2 payees or memos", "1255")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Encoding);
        if (*c.Encoding != 0) {
            Window->cbOFXEncoding->setCurrentText(QString::fromLatin1(c.Encoding));
        }
        Messages.clear();
        Icons.clear();
        const QString target = FOut.filePath(QStringLiteral("pl.QIF"));
        ASSERT_TRUE(Window->SaveQIFFile(S(target)));
        const QByteArray written = Written(QStringLiteral("pl.QIF"));
        EXPECT_TRUE(written.contains(c.Payee + "^\n")) << written.toStdString();
        if (c.Message.empty()) {
            EXPECT_TRUE(Messages.empty());
        } else {
            EXPECT_EQ(Messages, std::vector<String>{c.Message});
            EXPECT_EQ(Icons, std::vector<uint16_t>{mbIconWarning});
        }
        EXPECT_EQ(Window->laProgress->FullText(),
                  QStringLiteral("2 transactions written to ") + target);
    }
    // An account name the code page cannot hold is said too.
    Window->cbOFXEncoding->setCurrentText(QStringLiteral("Western (ANSI)"));
    Window->cbQIFTarget->setCurrentText(QStringLiteral("Quicken 2017 for PC"));
    Window->AccountMappingRows()[0].NameEdit->setText(QStringLiteral("\u0141\u00F3d\u017A"));
    Messages.clear();
    ASSERT_TRUE(Window->SaveQIFFile(S(FOut.filePath(QStringLiteral("pl.QIF")))));
    EXPECT_EQ(Messages, std::vector<String>{lost("1 payee or memo and 2 other texts", "1252")});
    Window->cbOFXEncoding->setCurrentText(QStringLiteral("UTF8"));
    Window->close();
    Window = NewWindow();
    EXPECT_EQ(Window->cbOFXEncoding->currentText(), QStringLiteral("UTF8"));
}

// ---- Spreadsheet to IIF ------------------------------------------------------------------------

TEST_F(ConvertTest, SpreadsheetCommandIsHiddenAndReportsWhatItCannotRead)
{
    EXPECT_FALSE(Window->miExcelToIIF->isVisible());
    EXPECT_EQ(Window->miExcelToIIF->text().remove(u'&'),
              QStringLiteral("Convert Excel with IIF layout to IIF format..."));

    const QString book = FOut.filePath(QStringLiteral("book.xlsx"));
    {
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
    }
    Chosen = book;
    Window->miExcelToIIF->trigger();
    // The dialog starts at the file named in the file box.
    EXPECT_EQ(ShownFolder, FOut.path());
    EXPECT_EQ(ShownName, FOut.filePath(QStringLiteral("statement.pdf")));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0],
              u"It looks like I cannot open this excel file. Please make sure it is not opened in "
              u"Excel right now, otherwise save it as CSV or copy to clipboard (press CTRL+A, then "
              u"CTRL+C) and click Paste from clipboard here.");
    EXPECT_FALSE(QFile::exists(FOut.filePath(QStringLiteral("book.IIF"))));

    // An existing target the user keeps is left alone.
    {
        QFile file(FOut.filePath(QStringLiteral("book.IIF")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    Messages.clear();
    Answer = mrNo;
    Window->miExcelToIIFClick();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), QStringLiteral("File ") + FOut.filePath(QStringLiteral("book.IIF")) +
                                  QStringLiteral(" exists. Overwrite?"));
    EXPECT_EQ(Written(QStringLiteral("book.IIF")), QByteArray("kept"));

    // A failed conversion after Yes keeps the old file too.
    Messages.clear();
    Answer = mrYes;
    Window->miExcelToIIFClick();
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Written(QStringLiteral("book.IIF")), QByteArray("kept"));
}

// ---- The desktop's conventions -----------------------------------------------------------------

// The window shown and active, as a user meets it: keys, focus and sizes.
class DesktopTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Window = NewWindow();
        Window->SetFileDialogRunner([this](QFileDialog&) {
            ++DialogRuns;
            return QStringList();
        });
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    void TearDown() override
    {
        Window.reset();
        MainWindowTest::TearDown();
    }

    // Two statements, so that there are two mapping rows.
    void LoadTwoAccounts()
    {
        for (int account = 0; account < 2; ++account) {
            TParsedTransactionList list;
            list.push_back(Make(EncodeDate(2024, 1, 5), -12.5, u"COFFEE", u"COFFEE SHOP"));
            ASSERT_TRUE(Window->AppendParsedTransactions(list));
        }
        Settle();
    }

    static QKeySequence StandardKey(QKeySequence::StandardKey key, const char* linuxKey)
    {
        return QKeySequence::keyBindings(key).value(0, QKeySequence(QString::fromLatin1(linuxKey)));
    }

    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<TfmMain> Window;
    int DialogRuns = 0;
};

TEST_F(DesktopTest, MenusHaveMnemonicsAndTheStandardKeysWork)
{
    TfmMain& w = *Window;
    for (QMenu* menu : {w.miFile, w.miHelp}) {
        SCOPED_TRACE(menu->title().toStdString());
        EXPECT_FALSE(QKeySequence::mnemonic(menu->title()).isEmpty());
        QList<QKeySequence> seen;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator()) {
                continue;
            }
            const QKeySequence mnemonic = QKeySequence::mnemonic(item->text());
            EXPECT_FALSE(mnemonic.isEmpty()) << item->text().toStdString();
            EXPECT_FALSE(seen.contains(mnemonic)) << item->text().toStdString();
            seen.append(mnemonic);
        }
    }
    EXPECT_EQ(w.miQuit->text(), QStringLiteral("&Quit"));

    // Open runs Browse; Save runs Convert, which has nothing to convert yet.
    QTest::keySequence(&w, StandardKey(QKeySequence::Open, "Ctrl+O"));
    EXPECT_EQ(DialogRuns, 1);
    QTest::keySequence(&w, StandardKey(QKeySequence::Save, "Ctrl+S"));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], u"There are no transactions to convert. Please load a statement first.");

    // Quit closes the window the way its close button does: the options are saved.
    w.ShowDates->setCurrentText(QStringLiteral("DD.MM.YYYY"));
    QTest::keySequence(&w, StandardKey(QKeySequence::Quit, "Ctrl+Q"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Storage().ReadString(u"showdates", u""), u"DD.MM.YYYY");
}

TEST_F(DesktopTest, TabWalksTheControlsInTheOrderShown)
{
    LoadTwoAccounts();
    TfmMain& w = *Window;
    const auto& rows = w.AccountMappingRows();
    const QList<QWidget*> expected = {
        w.edFileName,      w.btBrowse,           w.grTransactions,     w.cbInputDateFormat,
        w.edYear,          w.PDFLibrary,         rows[0].NameEdit,     rows[0].TypeBox,
        rows[1].NameEdit,  rows[1].TypeBox,      w.cbOFXEncoding,      w.cbQIFTarget,
        w.ckOpenAfterSave, w.DuplicatePayeeMemo, w.btChangeAmountSign, w.ShowDates,
        w.btSave};
    w.edFileName->setFocus();
    QList<QWidget*> walked;
    for (int i = 0; i < 2 * expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (i > 0 && focused == w.edFileName) {
            break;
        }
        walked.append(focused);
        // The grid passes Tab on: its cells are not edited here.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(walked, expected);
}

TEST_F(DesktopTest, AtTheSmallestSizeEveryCaptionAndListReadsInFull)
{
    LoadTwoAccounts();
    TfmMain& w = *Window;
    w.resize(1, 1);
    Settle();
    EXPECT_LT(w.width(), 812);
    EXPECT_LT(w.height(), 604);

    int checked = 0;
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != &w) {
            continue;
        }
        const QFontMetrics metrics = widget->fontMetrics();
        int needed = 0;
        int available = 0;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().trimmed().isEmpty()) {
                continue;
            }
            needed = metrics.horizontalAdvance(label->text());
            available = label->contentsRect().width();
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i) {
                needed = std::max(needed, metrics.horizontalAdvance(box->itemText(i)));
            }
            QStyleOptionComboBox option;
            option.initFrom(box);
            available = box->style()
                            ->subControlRect(QStyle::CC_ComboBox, &option,
                                             QStyle::SC_ComboBoxEditField, box)
                            .width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            needed = button->sizeHint().width();
            available = button->width();
        } else {
            continue;
        }
        const std::string what = widget->metaObject()->className() + std::string(" ") +
                                 widget->property("text").toString().toStdString();
        EXPECT_GE(available, needed) << what;
        // Nor is it cut off by the window's edge; the mapping rows scroll up and down, but
        // never sideways.
        QWidget* clip = &w;
        if (w.ScrollboxMap->isAncestorOf(widget)) {
            clip = w.ScrollboxMap->viewport();
        }
        const QRect placed(widget->mapTo(clip, QPoint(0, 0)), widget->size());
        EXPECT_GE(placed.left(), 0) << what;
        EXPECT_LE(placed.right(), clip->rect().right()) << what;
        if (clip == &w) {
            EXPECT_LE(placed.bottom(), clip->rect().bottom()) << what;
        }
        ++checked;
    }
    // Captions, lists, buttons and the mapping rows were all looked at.
    EXPECT_GT(checked, 20);
}

TEST_F(DesktopTest, GridHeadingsReadInFullAndPayeeAndDescriptionTakeTheRoom)
{
    TfmMain& w = *Window;
    QHeaderView* header = w.grTransactions->horizontalHeader();
    EXPECT_EQ(header->textElideMode(), Qt::ElideRight);
    const QFontMetrics metrics(header->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int last = static_cast<int>(std::size(GridColumns)) - 1;
    const int payee = 5;
    const int description = 6;
    w.resize(400, w.height());
    Settle();
    ASSERT_GT(header->length(), w.grTransactions->viewport()->width());
    // Too narrow for all columns: each has its designed width, or its heading's.
    std::vector<int> own;
    for (int i = 0; i <= last; ++i) {
        const TColumnCase& column = GridColumns[i];
        SCOPED_TRACE(column.Caption);
        const int width = header->sectionSize(i);
        own.push_back(width);
        EXPECT_GE(width, column.Width);
        EXPECT_GE(width, metrics.horizontalAdvance(QString::fromLatin1(column.Caption)) + margins);
        if (header->sectionSizeHint(i) <= column.Width) {
            EXPECT_EQ(width, column.Width);
        }
    }

    // Room beyond the columns goes to Payee and Description, in proportion to their widths;
    // Balance and the numbers keep theirs.
    const int room = 300;
    w.resize(w.width() + header->length() - w.grTransactions->viewport()->width() + room,
             w.height());
    Settle();
    for (int i = 0; i <= last; ++i) {
        if (i != payee && i != description) {
            EXPECT_EQ(header->sectionSize(i), own[static_cast<size_t>(i)]) << i;
        }
    }
    const int grown = header->sectionSize(payee) - own[payee];
    EXPECT_EQ(grown + header->sectionSize(description) - own[description], room);
    EXPECT_NEAR(grown, room * own[payee] / (own[payee] + own[description]), 1);
    EXPECT_EQ(header->length(), w.grTransactions->viewport()->width());

    // A column the user widens takes from that room; Payee dragged by the user keeps the width
    // given, and Description takes what is left.
    header->resizeSection(2, own[2] + 40);
    EXPECT_EQ(header->sectionSize(2), own[2] + 40);
    EXPECT_EQ(header->length(), w.grTransactions->viewport()->width());
    header->resizeSection(payee, own[payee] + 10);
    EXPECT_EQ(header->sectionSize(payee), own[payee] + 10);
    EXPECT_EQ(header->sectionSize(description), own[description] + room - 40 - 10);
    EXPECT_EQ(header->length(), w.grTransactions->viewport()->width());
}

// Under a window manager, the completion list of a path typed into Qt's own open dialog stayed
// on screen after Enter and took the next key: Ctrl+S did nothing. Here the list is up when the
// dialog closes; afterwards nothing of the dialog may be left, and Ctrl+S reaches the window.
TEST_F(DesktopTest, CompletionListOfTheDialogDoesNotOutliveItAndTheNextKeyReachesTheWindow)
{
    QTemporaryDir folder;
    const QString statement = folder.filePath(QStringLiteral("statement.pdf"));
    {
        QFile file(statement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TfmMain& w = *Window;
    w.OpenDialog1->setDirectory(folder.path());
    w.SetParseRunner([](const String&, TParsedTransactionList& found, bool& foundText) {
        foundText = true;
        found.push_back(Make(EncodeDate(2024, 1, 5), -12.5, u"COFFEE", u""));
        return true;
    });
    bool listShown = false;
    int saveDialogs = 0;
    w.SetFileDialogRunner([&](QFileDialog& dialog) {
        if (&dialog == w.SaveDialog1) {
            ++saveDialogs;
            return QStringList();
        }
        QTimer::singleShot(0, &dialog, [&] {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(edit->completer(), nullptr);
            edit->setText(statement);
            QCompleter& completer = *edit->completer();
            // The folder is read in the background; the list shows once it is.
            listShown = QTest::qWaitFor(
                [&] {
                    completer.setCompletionPrefix(statement);
                    completer.complete();
                    return completer.popup()->isVisible();
                },
                3000);
            static_cast<QDialog&>(dialog).accept();
        });
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    });
    QTest::keySequence(w.windowHandle(), StandardKey(QKeySequence::Open, "Ctrl+O"));
    Settle();
    ASSERT_TRUE(listShown) << "the dialog showed no completion list";
    ASSERT_EQ(w.GridModel()->rowCount(), 1);
    EXPECT_EQ(w.edFileName->text(), statement);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_TRUE(top == &w || !top->isVisible()) << top->metaObject()->className();
    }
    QTest::keySequence(w.windowHandle(), StandardKey(QKeySequence::Save, "Ctrl+S"));
    EXPECT_EQ(saveDialogs, 1);
}

// Where the platform has no file dialog of its own, Qt's opens wide enough that the size, type
// and date of a file read in full.
TEST_F(DesktopTest, QtsOwnOpenDialogShowsItsColumnsInFull)
{
    QTemporaryDir folder;
    {
        QFile file(folder.filePath(QStringLiteral("statement.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(12345, 'x'));
    }
    TfmMain& w = *Window;
    w.OpenDialog1->setDirectory(folder.path());
    std::vector<std::pair<QString, int>> cells; // text and the width it is given
    int headerLength = 0;
    int viewportWidth = 0;
    w.SetFileDialogRunner([&](QFileDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            auto* tree = dialog.findChild<QTreeView*>();
            ASSERT_NE(tree, nullptr);
            QTest::qWaitFor([tree] { return tree->model()->rowCount(tree->rootIndex()) > 0; },
                            3000);
            const QModelIndex first = tree->model()->index(0, 0, tree->rootIndex());
            for (int column = 0; column < tree->header()->count(); ++column) {
                const QModelIndex cell = first.siblingAtColumn(column);
                cells.emplace_back(cell.data().toString(), tree->header()->sectionSize(column));
            }
            headerLength = tree->header()->length();
            viewportWidth = tree->viewport()->width();
            dialog.reject();
        });
        dialog.exec();
        return QStringList();
    });
    w.btBrowseClick();
    ASSERT_EQ(cells.size(), 4u);
    const QFontMetrics metrics(w.OpenDialog1->font());
    for (const auto& [text, width] : cells) {
        EXPECT_GT(width, metrics.horizontalAdvance(text)) << text.toStdString();
    }
    EXPECT_LE(headerLength, viewportWidth);
}

// ---- Loading statement files -------------------------------------------------------------------

// A small bank statement: heading, the period (none where empty), then one row per (date,
// description, withdrawal, deposit, balance).
struct TRow
{
    const char* Date;
    const char* Description;
    const char* Out;
    const char* In;
    const char* Balance;
};

TTestPdf Statement(const char* bank, std::initializer_list<TRow> rows,
                   const char* period = "Statement period from 01/01/2019 to 01/31/2019")
{
    constexpr int cDate = 150, cDesc = 450, cOut = 1300, cIn = 1650, cBal = 2000, step = 60;
    TTestPdf pdf;
    pdf.AddPage();
    pdf.TextAt300(150, 150, bank, 14);
    if (*period != 0) {
        pdf.TextAt300(150, 250, period, 9);
    }
    auto row = [&pdf](int top, std::initializer_list<std::pair<int, const char*>> cells) {
        for (const auto& [left, text] : cells) {
            if (*text != 0) {
                pdf.TextAt300(left, top, text, 9);
            }
        }
    };
    row(400, {{cDate, "Date"},
              {cDesc, "Description"},
              {cOut, "Withdrawals"},
              {cIn, "Deposits"},
              {cBal, "Balance"}});
    int top = 400;
    for (const TRow& r : rows) {
        top += step;
        row(top, {{cDate, r.Date},
                  {cDesc, r.Description},
                  {cOut, r.Out},
                  {cIn, r.In},
                  {cBal, r.Balance}});
    }
    return pdf;
}

class LoadTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!TPDFExtractorPDFium::LibraryAvailable()) {
            GTEST_SKIP() << "PDFium is not available";
        }
        Window = NewWindow();
        Window->SetFileDialogRunner([this](QFileDialog& dialog) {
            ++DialogRuns;
            return Chosen;
        });
        First = Statement("First Example Bank",
                          {{"01/03/2019", "COFFEE SHOP 1234", "4.50", "", "995.50"},
                           {"01/05/2019", "PAYROLL ACME CORP", "", "1,200.00", "2,195.50"},
                           {"01/10/2019", "ELECTRIC COMPANY", "85.20", "", "2,110.30"}})
                    .WriteTemp("first");
        Second = Statement("Second Example Bank",
                           {{"01/04/2019", "BOOK STORE", "13.75", "", "986.25"},
                            {"01/08/2019", "REFUND ONLINE SHOP", "", "14.00", "1,000.25"}})
                     .WriteTemp("second");
    }

    void TearDown() override
    {
        Window.reset();
        MainWindowTest::TearDown();
    }

    static QString P(const TTempPdf& file) { return QString::fromStdString(file.Path()); }

    std::unique_ptr<TfmMain> Window;
    QStringList Chosen;
    int DialogRuns = 0;
    TTempPdf First;
    TTempPdf Second;
};

TEST_F(LoadTest, BrowseOfTwoStatementsNumbersRowsAndMapsTwoAccounts)
{
    TfmMain& w = *Window;
    Chosen = {P(First), P(Second)};
    w.btBrowse->click();

    ASSERT_EQ(w.GridModel()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(Cell(w, row, 0), QString::number(row + 1));
    }
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("01/03/2019"));
    EXPECT_EQ(Cell(w, 0, 3), QStringLiteral("4.50"));
    EXPECT_EQ(Cell(w, 1, 4), QStringLiteral("1,200.00"));
    EXPECT_EQ(Cell(w, 1, 8), QStringLiteral("2,195.50"));
    EXPECT_EQ(Cell(w, 3, 6), QStringLiteral("BOOK STORE"));
    EXPECT_EQ(w.edFileName->text(), P(Second));
    EXPECT_TRUE(w.laProgress->FullText().isEmpty());

    ASSERT_EQ(w.AccountMappingRows().size(), 2u);
    EXPECT_EQ(w.AccountMappingRows()[0].NameEdit->text(), QStringLiteral("Checking"));
    EXPECT_EQ(w.AccountMappingRows()[1].NameEdit->text(), QStringLiteral("Checking1"));
    EXPECT_EQ(w.AccountMappingRows()[0].Label->text(), QStringLiteral("Default"));
    EXPECT_EQ(w.AccountMappingRows()[1].Label->text(), QStringLiteral("Default"));
    EXPECT_EQ(w.Transactions()[0]->Account(), w.MappedAccounts()[0]);
    EXPECT_EQ(w.Transactions()[4]->Account(), w.MappedAccounts()[1]);
    EXPECT_TRUE(Messages.empty());
    EXPECT_FALSE(w.IsParsing());
    EXPECT_TRUE(w.centralWidget()->isEnabled());

    // A cancelled Browse keeps what is loaded.
    Chosen.clear();
    w.btBrowse->click();
    EXPECT_EQ(w.GridModel()->rowCount(), 5);
    EXPECT_EQ(DialogRuns, 2);
}

TEST_F(LoadTest, ReloadKeepsEveryFileOfTheLastBrowse)
{
    struct TCase
    {
        const char* Control;
        std::function<void(TfmMain&)> Change;
    };
    const TCase cases[] = {
        {"Dates are:",
         [](TfmMain& w) { w.cbInputDateFormat->setCurrentText(QStringLiteral("D/M/Y")); }},
        // Whatever the built-in engine makes of the files, going back to PDFium reads them
        // all again.
        {"PDF Library:",
         [this](TfmMain& w) {
             w.PDFLibrary->setCurrentText(QStringLiteral("Brisfen"));
             Messages.clear();
             w.PDFLibrary->setCurrentText(QStringLiteral("PDFium"));
         }},
        {"Encoding:", [](TfmMain& w) { w.cbOFXEncoding->setCurrentText(QStringLiteral("UTF8")); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Control);
        Window = NewWindow();
        TfmMain& w = *Window;
        w.SetFileDialogRunner([this](QFileDialog&) { return Chosen; });
        Chosen = {P(First), P(Second)};
        w.btBrowse->click();
        ASSERT_EQ(w.AccountMappingRows().size(), 2u);
        w.AccountMappingRows()[1].NameEdit->setText(QStringLiteral("Savings"));
        w.AccountMappingRows()[1].TypeBox->setCurrentText(QStringLiteral("CCard"));

        c.Change(w);
        EXPECT_TRUE(Messages.empty());
        ASSERT_EQ(w.GridModel()->rowCount(), 5);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(Cell(w, row, 0), QString::number(row + 1));
        }
        EXPECT_EQ(Cell(w, 0, 6), QStringLiteral("COFFEE SHOP 1234"));
        EXPECT_EQ(Cell(w, 3, 6), QStringLiteral("BOOK STORE"));
        EXPECT_EQ(w.edFileName->text(), P(Second));
        // Each file keeps its mapping row, with what was typed into it.
        ASSERT_EQ(w.AccountMappingRows().size(), 2u);
        EXPECT_EQ(w.AccountMappingRows()[0].NameEdit->text(), QStringLiteral("Checking"));
        EXPECT_EQ(w.AccountMappingRows()[1].NameEdit->text(), QStringLiteral("Savings"));
        EXPECT_EQ(w.AccountMappingRows()[1].TypeBox->currentText(), QStringLiteral("CCard"));
        EXPECT_EQ(w.Transactions()[0]->Account(), w.MappedAccounts()[0]);
        EXPECT_EQ(w.Transactions()[4]->Account(), w.MappedAccounts()[1]);
        EXPECT_EQ(w.MappedAccounts()[1]->TargetAccountName(), u"Savings");
        Storage().DeleteValue(u"DefaultAccountName1");
        Storage().DeleteValue(u"DefaultAccountType1");
    }

    // A name typed into the file box is read alone.
    Window->edFileName->setText(P(First) + QStringLiteral(".copy"));
    ASSERT_TRUE(QFile::copy(P(First), Window->edFileName->text()));
    Window->cbOFXEncoding->setCurrentText(QStringLiteral("Polish"));
    EXPECT_EQ(Window->GridModel()->rowCount(), 3);
    QFile::remove(Window->edFileName->text());
}

// "Dates are:" shows the order the statements are read in from the first start on: the locale's
// as the date recogniser takes it until another is kept, the kept one after that, and "Show
// Dates as:" shows the dates in that order. Each file is read in it, whatever the file before
// confirmed. Where nothing the statement prints settles the order, the message says how a date
// was read, in full as the locale writes dates, until the user picks an order for the file.
TEST_F(LoadTest, DatesAreReadInTheOrderTheListShows)
{
    // Days and months of twelve or less, and no period: only the order decides them.
    const TTempPdf ambiguous = Statement("Third Example Bank",
                                         {{"03/04/2019", "BOOK STORE", "13.75", "", "986.25"},
                                          {"05/04/2019", "REFUND", "", "14.00", "1,000.25"}},
                                         "")
                                   .WriteTemp("ambiguous");
    const TDateTime march4 = EncodeDate(2019, 3, 4);
    const TDateTime april3 = EncodeDate(2019, 4, 3);
    struct TCase
    {
        const char* Locale;
        const char16_t* Kept;
        const char* Shown;
        const char* ShownAs;
        TDateTime Read;
        const char* ReadInFull;
        const char* Why;
    };
    const TCase cases[] = {
        {"en_GB", u"", "D/M/Y", "DD/MM/YYYY", april3, "3 April 2019", "day first"},
        {"de_DE", u"", "D/M/Y", "DD.MM.YYYY", april3, "3. April 2019",
         "day first, shown with the locale's dots"},
        {"en_US", u"", "M/D/Y", "MM/DD/YYYY", march4, "March 4, 2019", "month first"},
        {"ja_JP", u"", "M/D/Y", "MM/DD/YYYY", march4, "2019年3月4日",
         "year first: a date ending in its year month first"},
        {"en_GB", u"M/D/Y", "M/D/Y", "MM/DD/YYYY", march4, "4 March 2019",
         "kept from the last run, the first item too"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        UseLocale(QLocale(QString::fromLatin1(c.Locale)));
        if (*c.Kept != 0) {
            Storage().WriteString(u"inputdateformat", c.Kept);
        } else {
            Storage().DeleteValue(u"inputdateformat");
        }
        Messages.clear();
        Window = NewWindow();
        TfmMain& w = *Window;
        w.SetFileDialogRunner([this](QFileDialog&) { return Chosen; });
        EXPECT_EQ(w.cbInputDateFormat->currentText(), QString::fromLatin1(c.Shown));
        EXPECT_EQ(w.ShowDates->currentText(), QString::fromLatin1(c.ShownAs));
        Chosen = {P(ambiguous)};
        w.btBrowse->click();
        ASSERT_EQ(w.GridModel()->rowCount(), 2);
        EXPECT_DOUBLE_EQ(std::floor(w.Transactions()[0]->Date()), c.Read);
        const QString date = Cell(w, 0, 1);
        ASSERT_EQ(Messages.size(), 1u);
        const QString readAs = QStringLiteral("03/04/2019 as ") + QString::fromUtf8(c.ReadInFull) +
                               QStringLiteral(". Pick another order");
        EXPECT_TRUE(Q(Messages[0]).contains(readAs)) << ToUtf8(Messages[0]);
        // Another order and back again: the statement reads as it first did, and the user who
        // picked an order is not told again that nothing settles it.
        const QString other = QString::fromLatin1(c.Shown) == QStringLiteral("D/M/Y")
                                  ? QStringLiteral("M/D/Y")
                                  : QStringLiteral("D/M/Y");
        w.cbInputDateFormat->setCurrentText(other);
        EXPECT_NE(Cell(w, 0, 1), date);
        w.cbInputDateFormat->setCurrentText(QString::fromLatin1(c.Shown));
        EXPECT_EQ(Cell(w, 0, 1), date);
        EXPECT_EQ(Messages.size(), 1u);
    }

    // A statement whose 15 April reads day first only, then the ambiguous one, month first.
    UseLocale(QLocale(QStringLiteral("en_US")));
    Storage().DeleteValue(u"inputdateformat");
    const TTempPdf dayFirst =
        Statement("Fourth Example Bank", {{"15/04/2019", "PAYROLL", "", "100.00", "1,100.00"}}, "")
            .WriteTemp("dayfirst");
    Window = NewWindow();
    TfmMain& w = *Window;
    w.SetFileDialogRunner([this](QFileDialog&) { return Chosen; });
    Chosen = {P(dayFirst), P(ambiguous)};
    w.btBrowse->click();
    ASSERT_EQ(w.GridModel()->rowCount(), 3);
    EXPECT_EQ(Cell(w, 0, 1), QStringLiteral("04/15/2019"));
    EXPECT_EQ(Cell(w, 1, 1), QStringLiteral("03/04/2019"));
    EXPECT_EQ(TDateHelper::PreferredDateFormat(), u"m/d/y");
}

TEST_F(LoadTest, FileWithoutTextShowsTheMessage)
{
    TTestPdf empty;
    empty.AddPage();
    TTempPdf file = empty.WriteTemp("scanned");
    const String noText = u"I could not find any text data in this file. Please make sure it is "
                          u"not scanned PDF file, and it has transaction data.";
    // One of several files: its name on a line of its own above the message.
    Chosen = {P(First), P(file)};
    Window->btBrowse->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), QFileInfo(P(file)).fileName() + u'\n' + Q(noText));
    // The list stays as it was before that file.
    EXPECT_EQ(Window->GridModel()->rowCount(), 3);

    // A file on its own is named too.
    Messages.clear();
    Chosen = {P(file)};
    Window->btBrowse->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), QFileInfo(P(file)).fileName() + u'\n' + Q(noText));
}

// Pages the engine skipped are named with the file, after the transactions of the other pages
// are listed; when nothing is found on the other pages, the message says that too. What there
// is to say of the files of one Browse is said in one message, a part for each file.
TEST_F(LoadTest, SkippedPagesAreNamedWithTheFile)
{
    TTestPdf partly =
        Statement("Crowded Bank", {{"01/03/2019", "COFFEE SHOP", "4.50", "", "1.00"}});
    partly.AddPage().ExtraContent = CrowdedLineContent(10001);
    const TTempPdf partlyFile = partly.WriteTemp("partly");
    TTestPdf only;
    only.AddPage().ExtraContent = CrowdedLineContent(10001);
    const TTempPdf onlyFile = only.WriteTemp("crowded");
    const QString skipped =
        QStringLiteral("Page %1 skipped: too complex, more than 10000 text objects.");

    Chosen = {P(partlyFile), P(onlyFile)};
    Window->btBrowse->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), QFileInfo(P(partlyFile)).fileName() + u'\n' + skipped.arg(2) +
                                  QStringLiteral("\nTransactions printed where those pages could "
                                                 "not be read are not in the list.\n\n") +
                                  QFileInfo(P(onlyFile)).fileName() + u'\n' + skipped.arg(1) +
                                  QStringLiteral("\nI could not find any text data in this file. "
                                                 "Please make sure it is not scanned PDF file, "
                                                 "and it has transaction data."));
    EXPECT_EQ(Window->GridModel()->rowCount(), 1);
    EXPECT_EQ(Cell(*Window, 0, 6), QStringLiteral("COFFEE SHOP"));
}

// A page the engine reads only in part is named with the file and the reason, and what was
// read of it is listed.
TEST_F(LoadTest, PageReadInPartIsNamedWithTheFile)
{
    Window->PDFLibrary->setCurrentText(QStringLiteral("Brisfen"));
    TTestPdf statement =
        Statement("Damaged Bank", {{"01/03/2019", "COFFEE SHOP", "4.50", "", "1.00"}});
    // Its content compressed and damaged after the row: the rest of the page is lost.
    const std::string data = DeflateThenDamage(TTestPdf::Content(statement.Pages()[0]));
    const TTempPdf file = WriteTempFile(
        PdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                        "/WinAnsiEncoding >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
                        "/Font << /F1 3 0 R >> >> /Contents 5 0 R >>",
                        "<< /Length " + std::to_string(data.size()) +
                            " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream"}),
        "damaged");

    Chosen = {P(file)};
    Window->btBrowse->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]),
              QFileInfo(P(file)).fileName() +
                  QStringLiteral("\nPage 1 read in part: compressed data in it is damaged.\n"
                                 "Transactions printed where those pages could not be read are "
                                 "not in the list."));
    EXPECT_EQ(Window->GridModel()->rowCount(), 1);
    EXPECT_EQ(Cell(*Window, 0, 6), QStringLiteral("COFFEE SHOP"));
}

// The built-in engine's failures reach the user as what they are, as PDFium's do.
TEST_F(LoadTest, BuiltInEngineFailuresAreShownAsWhatTheyAre)
{
    Window->PDFLibrary->setCurrentText(QStringLiteral("Brisfen"));
    TTempPdf garbage = WriteTempFile("this is no PDF at all", "garbage");
    Chosen = {P(garbage)};
    Window->btBrowse->click();
    EXPECT_EQ(Messages, std::vector<String>{S(QFileInfo(P(garbage)).fileName()) +
                                            u"\nFile not in PDF format"});

    TTestPdf plain = Statement("Locked Bank", {{"01/03/2019", "COFFEE SHOP", "4.50", "", "1.00"}});
    TTempPdf locked = EncryptedTemp(plain, "secret");
    if (locked.Empty()) {
        GTEST_SKIP() << "qpdf is not available";
    }
    Window->WindowPasswordPrompt().SetDialogRunner([&](QInputDialog& dialog) {
        dialog.setTextValue(QStringLiteral("wrong"));
        return static_cast<int>(QDialog::Accepted);
    });
    Messages.clear();
    Chosen = {P(locked)};
    Window->btBrowse->click();
    // A file that asked for a password is named in the message.
    EXPECT_EQ(Messages, std::vector<String>{S(QFileInfo(P(locked)).fileName()) +
                                            u"\nPassword required or incorrect password"});
    EXPECT_EQ(Window->GridModel()->rowCount(), 0);
}

// What the window opens is checked first: a named pipe would block the read, a folder is
// no statement. A name beyond ASCII reaches the file as the file system spells it.
TEST_F(LoadTest, PipeAndFolderAreRefusedAndOtherAlphabetsAreRead)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct
    {
        QString Path;
        QString Message;
    } refused[] = {
        {pipe, QLatin1Char('"') + pipe +
                   QStringLiteral("\" is not a regular file, so it cannot be read as a PDF file.")},
        {folder.path(),
         QLatin1Char('"') + folder.path() + QStringLiteral("\" is a folder, not a PDF file.")},
    };
    for (const auto& c : refused) {
        Messages.clear();
        Chosen = {c.Path};
        Window->btBrowse->click();
        ASSERT_EQ(Messages.size(), 1u) << c.Path.toStdString();
        // Named on a line of its own, as every message about a file.
        EXPECT_EQ(Q(Messages[0]), QFileInfo(c.Path).fileName() + u'\n' + c.Message);
        EXPECT_EQ(Window->GridModel()->rowCount(), 0);
    }

    const QString named = folder.filePath(QStringLiteral("Kontoauszug März 口座 \U0001F4B6.pdf"));
    ASSERT_TRUE(QFile::copy(P(First), named));
    Messages.clear();
    Chosen = {named};
    Window->btBrowse->click();
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Window->GridModel()->rowCount(), 3);
}

TEST_F(LoadTest, PasswordIsAskedWithAMaskedPromptNamingTheFile)
{
    TTestPdf plain = Statement("Locked Bank", {{"01/03/2019", "COFFEE SHOP", "4.50", "", "1.00"}});
    TTempPdf locked = EncryptedTemp(plain, "secret");
    if (locked.Empty()) {
        GTEST_SKIP() << "qpdf is not available";
    }
    QString label;
    QString title = QStringLiteral("unset");
    bool masked = false;
    QString answer = QStringLiteral("secret");
    Window->WindowPasswordPrompt().SetDialogRunner([&](QInputDialog& dialog) {
        label = dialog.labelText();
        title = dialog.windowTitle();
        masked = dialog.textEchoMode() == QLineEdit::Password;
        dialog.setTextValue(answer);
        return static_cast<int>(QDialog::Accepted);
    });
    Chosen = {P(locked)};
    Window->btBrowse->click();
    // Also alone, the file asking is named above the prompt.
    const QString name = QFileInfo(P(locked)).fileName();
    EXPECT_EQ(label, name + QStringLiteral("\nPDF Password:"));
    EXPECT_TRUE(title.isEmpty());
    EXPECT_TRUE(masked);
    EXPECT_EQ(Window->GridModel()->rowCount(), 1);
    EXPECT_TRUE(Messages.empty());

    // A wrong password is an error the user is shown, naming the file; the window stays usable.
    answer = QStringLiteral("wrong");
    Window->btBrowse->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), name + QStringLiteral("\nPassword required or incorrect password"));
    EXPECT_EQ(Icons[0], mbIconWarning);
    EXPECT_EQ(Window->GridModel()->rowCount(), 0);
    EXPECT_FALSE(Window->IsParsing());
}

// Closing the prompt is the user's choice, not a wrong password: the file is left out, the
// files after it load, and the message says so.
TEST_F(LoadTest, CancelledPasswordPromptSkipsTheFile)
{
    TTestPdf plain = Statement("Locked Bank", {{"01/03/2019", "COFFEE SHOP", "4.50", "", "1.00"}});
    TTempPdf locked = EncryptedTemp(plain, "secret");
    if (locked.Empty()) {
        GTEST_SKIP() << "qpdf is not available";
    }
    const String skipped = S(QFileInfo(P(locked)).fileName()) +
                           u"\nNo password was given for this file, so it was skipped.";
    int prompts = 0;
    Window->WindowPasswordPrompt().SetDialogRunner([&](QInputDialog&) {
        ++prompts;
        return static_cast<int>(QDialog::Rejected);
    });
    for (const char* engine : {"PDFium", "Brisfen"}) {
        SCOPED_TRACE(engine);
        Window->PDFLibrary->setCurrentText(QString::fromLatin1(engine));
        prompts = 0;
        Messages.clear();
        Icons.clear();
        Chosen = {P(First), P(locked), P(Second)};
        Window->btBrowse->click();
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(Messages, std::vector<String>{skipped});
        EXPECT_EQ(Icons, std::vector<uint16_t>{mbIconInformation});
        EXPECT_EQ(Window->GridModel()->rowCount(), 5);
        EXPECT_EQ(Window->edFileName->text(), P(Second));

        Messages.clear();
        Chosen = {P(locked)};
        Window->btBrowse->click();
        EXPECT_EQ(Messages, std::vector<String>{skipped});
        EXPECT_EQ(Window->GridModel()->rowCount(), 0);
    }
}

// A password the user gave serves the reloads of the file while it stays loaded; a new list
// asks again.
TEST_F(LoadTest, ProtectedFileOfSeveralIsNamedAndNotAskedAgainOnReload)
{
    TTestPdf plain = Statement("Locked Bank", {{"01/03/2019", "COFFEE SHOP", "4.50", "", "1.00"}});
    TTempPdf locked = EncryptedTemp(plain, "secret");
    if (locked.Empty()) {
        GTEST_SKIP() << "qpdf is not available";
    }
    QStringList labels;
    Window->WindowPasswordPrompt().SetDialogRunner([&](QInputDialog& dialog) {
        labels.append(dialog.labelText());
        dialog.setTextValue(QStringLiteral("secret"));
        return static_cast<int>(QDialog::Accepted);
    });
    Chosen = {P(First), P(locked)};
    Window->btBrowse->click();
    const QString expected = QFileInfo(P(locked)).fileName() + QStringLiteral("\nPDF Password:");
    EXPECT_EQ(labels, QStringList{expected});
    EXPECT_EQ(Window->GridModel()->rowCount(), 4);

    Window->cbInputDateFormat->setCurrentText(QStringLiteral("D/M/Y"));
    Window->PDFLibrary->setCurrentText(QStringLiteral("Brisfen"));
    Window->PDFLibrary->setCurrentText(QStringLiteral("PDFium"));
    EXPECT_EQ(labels, QStringList{expected});
    EXPECT_EQ(Window->GridModel()->rowCount(), 4);
    EXPECT_EQ(Window->AccountMappingRows().size(), 2u);

    Chosen = {P(locked)};
    Window->btBrowse->click();
    EXPECT_EQ(labels, (QStringList{expected, expected}));
}

// Enter in the file box loads the file typed there, as Browse does with one file; a name that
// is no file is said, and the list on show stays. Enter in the box as a load left it reads
// that load again, every file of it.
TEST_F(LoadTest, EnterInTheFileBoxLoadsTheTypedFile)
{
    TfmMain& w = *Window;
    const auto type = [&w](const QString& text) {
        w.edFileName->selectAll();
        QTest::keyClicks(w.edFileName, text);
        QTest::keyClick(w.edFileName, Qt::Key_Return);
    };
    Chosen = {P(First), P(Second)};
    w.btBrowse->click();
    ASSERT_EQ(w.GridModel()->rowCount(), 5);
    EXPECT_EQ(w.edFileName->text(), P(Second));
    QTest::keyClick(w.edFileName, Qt::Key_Return);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(w.GridModel()->rowCount(), 5);
    EXPECT_EQ(w.AccountMappingRows().size(), 2u);

    const QString missing = P(First) + QStringLiteral(".missing");
    type(missing);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Q(Messages[0]), QFileInfo(missing).fileName() + QStringLiteral("\nThe file \"") +
                                  missing + QStringLiteral("\" does not exist."));
    EXPECT_EQ(w.GridModel()->rowCount(), 5);
    EXPECT_EQ(w.edFileName->text(), missing);

    // Typed, the name of a file of the list is read alone.
    Messages.clear();
    type(P(Second));
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(w.GridModel()->rowCount(), 2);
    EXPECT_EQ(Cell(w, 0, 0), QStringLiteral("1"));
    ASSERT_EQ(w.AccountMappingRows().size(), 1u);
    EXPECT_EQ(w.AccountMappingRows()[0].NameEdit->text(), QStringLiteral("Checking"));
    EXPECT_EQ(DialogRuns, 1);
    // A reload reads it alone.
    w.cbInputDateFormat->setCurrentText(QStringLiteral("D/M/Y"));
    EXPECT_EQ(w.GridModel()->rowCount(), 2);
}

// After a file failed, Convert suggests the name of a file whose transactions are on show,
// not that of the file the box names.
TEST_F(LoadTest, ConvertAfterAFailedLoadIsNamedAfterTheFileOnShow)
{
    TfmMain& w = *Window;
    QString suggested;
    w.SetFileDialogRunner([&](QFileDialog& dialog) {
        if (&dialog == w.SaveDialog1) {
            suggested = dialog.selectedFiles().value(0);
            return QStringList();
        }
        return Chosen;
    });
    Chosen = {P(First)};
    w.btBrowse->click();
    const QString missing = QFileInfo(P(First)).dir().filePath(QStringLiteral("missing.pdf"));
    w.edFileName->selectAll();
    QTest::keyClicks(w.edFileName, missing);
    QTest::keyClick(w.edFileName, Qt::Key_Return);
    ASSERT_EQ(Messages.size(), 1u);
    ASSERT_EQ(w.GridModel()->rowCount(), 3);

    w.btSave->click();
    EXPECT_EQ(suggested, QFileInfo(P(First)).dir().filePath(QFileInfo(P(First)).baseName() +
                                                            QStringLiteral(".QIF")));
}

// What a user does by keyboard alone writes every transaction on show: one statement, two, a
// protected one, reloads, and a load in which a file fails; after its message the keys reach
// what they reached before, so one Enter too many does not read one file in place of the list.
TEST_F(LoadTest, KeyboardFlowsWriteEveryTransaction)
{
    TTestPdf plain = Statement("Locked Bank", {{"01/03/2019", "COFFEE SHOP", "4.50", "", "1.00"}});
    TTempPdf locked = EncryptedTemp(plain, "secret");
    TTempPdf garbage = WriteTempFile("this is no PDF at all", "garbage");
    QTemporaryDir out;
    TfmMain& w = *Window;
    QStringList open;
    QString save;
    w.SetFileDialogRunner(
        [&](QFileDialog& dialog) { return &dialog == w.SaveDialog1 ? QStringList{save} : open; });
    w.WindowPasswordPrompt().SetDialogRunner([](QInputDialog& dialog) {
        dialog.setTextValue(QStringLiteral("secret"));
        return static_cast<int>(QDialog::Accepted);
    });
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto keys = [&w](QKeySequence::StandardKey key, const char* linuxKey) {
        QTest::keySequence(w.windowHandle(), QKeySequence::keyBindings(key).value(
                                                 0, QKeySequence(QString::fromLatin1(linuxKey))));
    };
    const auto press = [](QWidget* widget, Qt::Key key) {
        widget->setFocus();
        QTest::keyClick(widget, key);
    };

    struct TFlow
    {
        const char* Name;
        QStringList Files;
        // Keys pressed after the load, before Convert.
        std::function<void()> Then;
        int Records;
        size_t Messages;
    };
    const TFlow flows[] = {
        {"one statement", {P(First)}, [] {}, 3, 0},
        {"two statements", {P(First), P(Second)}, [] {}, 5, 0},
        {"protected statement", {P(First), P(locked)}, [] {}, 4, 0},
        {"reloads",
         {P(First), P(Second)},
         [&] {
             press(w.PDFLibrary, Qt::Key_Down);
             press(w.PDFLibrary, Qt::Key_Up);
             press(w.cbInputDateFormat, Qt::Key_Down);
             press(w.cbInputDateFormat, Qt::Key_Up);
             press(w.edFileName, Qt::Key_Return);
         },
         5,
         0},
        {"a file fails",
         {P(First), P(Second), P(garbage)},
         [&] {
             EXPECT_EQ(QApplication::focusWidget(), w.grTransactions);
             press(w.edFileName, Qt::Key_Return);
         },
         5,
         2},
    };
    for (const TFlow& flow : flows) {
        SCOPED_TRACE(flow.Name);
        if (flow.Files.contains(P(locked)) && locked.Empty()) {
            continue; // qpdf is not available
        }
        Messages.clear();
        open = flow.Files;
        save = out.filePath(QString::fromLatin1(flow.Name) + QStringLiteral(".QIF"));
        w.grTransactions->setFocus();
        keys(QKeySequence::Open, "Ctrl+O");
        flow.Then();
        keys(QKeySequence::Save, "Ctrl+S");
        EXPECT_EQ(Messages.size(), flow.Messages);
        QFile written(save);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        int records = 0;
        for (const QByteArray& line : written.readAll().split('\n')) {
            records += line.startsWith('D') ? 1 : 0;
        }
        EXPECT_EQ(records, flow.Records);
    }
}

// A user who works the window with the keys alone: Browse with Ctrl+O, "Year is:" typed and
// confirmed with Enter, reload with Enter in the file box.
class KeysOnlyTest : public LoadTest
{
protected:
    void SetUp() override
    {
        LoadTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    void Open(const QStringList& files)
    {
        Chosen = files;
        Window->grTransactions->setFocus();
        QTest::keySequence(Window->windowHandle(),
                           QKeySequence::keyBindings(QKeySequence::Open)
                               .value(0, QKeySequence(QStringLiteral("Ctrl+O"))));
    }

    void TypeYear(int year)
    {
        Window->edYear->setFocus();
        QTest::keyClick(Window->edYear, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Window->edYear, QString::number(year));
        QTest::keyClick(Window->edYear, Qt::Key_Return);
    }

    void Reload()
    {
        Window->edFileName->setFocus();
        QTest::keyClick(Window->edFileName, Qt::Key_Return);
    }

    QStringList Dates() const
    {
        QStringList dates;
        for (int row = 0; row < Window->GridModel()->rowCount(); ++row) {
            dates << Cell(*Window, row, 1);
        }
        return dates;
    }
};

// A file of a Browse that cannot be read is left out and every other file is read, whatever
// its place; one message after the batch names each file left out with its reason.
TEST_F(KeysOnlyTest, UnreadableFileIsLeftOutAndTheOthersAreRead)
{
    TTempPdf garbage = WriteTempFile("this is no PDF at all", "garbage");
    const String garbageMessage =
        S(QFileInfo(P(garbage)).fileName()) + u"\nFile not in PDF format or corrupted";
    QStringList order = {P(First), P(garbage), P(Second)};
    std::sort(order.begin(), order.end());
    do {
        SCOPED_TRACE(order.join(u' ').toStdString());
        Messages.clear();
        Open(order);
        EXPECT_EQ(Messages, std::vector<String>{garbageMessage});
        // Every row of both statements, numbered on; nothing of the bad file.
        ASSERT_EQ(Window->GridModel()->rowCount(), 5);
        QStringList payees;
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(Cell(*Window, row, 0), QString::number(row + 1));
            payees << Cell(*Window, row, 6);
        }
        payees.sort();
        EXPECT_EQ(payees, QStringList({"BOOK STORE", "COFFEE SHOP 1234", "ELECTRIC COMPANY",
                                       "PAYROLL ACME CORP", "REFUND ONLINE SHOP"}));
        EXPECT_EQ(Window->AccountMappingRows().size(), 2u);
        // The file box names a file on show, never the one that failed.
        EXPECT_NE(Window->edFileName->text(), P(garbage));
        EXPECT_FALSE(Window->IsParsing());
        EXPECT_TRUE(Window->centralWidget()->isEnabled());
    } while (std::next_permutation(order.begin(), order.end()));

    // Two files left out: each named on its own line, with its reason under it.
    TTestPdf words;
    words.AddPage();
    words.TextAt300(150, 150, "Dear customer, your statement is attached", 10);
    TTempPdf letter = words.WriteTemp("letter");
    Messages.clear();
    Open({P(garbage), P(First), P(letter)});
    EXPECT_EQ(Messages, std::vector<String>{garbageMessage + u"\n\n" +
                                            S(QFileInfo(P(letter)).fileName()) +
                                            u"\nThis file has text, but I could not find any "
                                            u"transactions in it."});
    EXPECT_EQ(Window->GridModel()->rowCount(), 3);
    EXPECT_EQ(Window->edFileName->text(), P(First));
}

// Each load starts from the year the box shows: a year typed with nothing loaded applies to the
// next load, and a file that fails leaves nothing behind for the next; after a load the box
// shows the year of the latest row.
TEST_F(KeysOnlyTest, EveryLoadStartsFromTheYearOfTheBox)
{
    const TTempPdf yearless =
        Statement("Yearless Bank",
                  {{"03/14", "COFFEE SHOP", "4.50", "", "995.50"},
                   {"03/20", "BOOK STORE", "13.75", "", "981.75"}},
                  "")
            .WriteTemp("yearless");
    // Text that prints a period of its own and no transactions.
    TTestPdf words;
    words.AddPage();
    words.TextAt300(150, 150, "Statement period from 01/01/2019 to 01/31/2019", 10);
    words.TextAt300(150, 250, "Dear customer, no transactions this month", 10);
    const TTempPdf letter = words.WriteTemp("letter");
    const QStringList in2021 = {QStringLiteral("03/14/2021"), QStringLiteral("03/20/2021")};

    TypeYear(2021);
    Open({P(yearless)});
    EXPECT_EQ(Dates(), in2021);
    EXPECT_EQ(Window->edYear->value(), 2021);

    Open({P(letter)});
    EXPECT_EQ(Window->GridModel()->rowCount(), 0);
    Open({P(yearless)});
    EXPECT_EQ(Dates(), in2021);

    // Failing after it in one Browse, and the Browse read again.
    Open({P(yearless), P(letter)});
    EXPECT_EQ(Dates(), in2021);
    Reload();
    EXPECT_EQ(Dates(), in2021);
    EXPECT_EQ(Messages.size(), 3u);

    // A statement that prints its year: the box shows it.
    Open({P(First)});
    EXPECT_EQ(Window->edYear->value(), 2019);
    Open({P(yearless)});
    EXPECT_EQ(Dates(), QStringList({QStringLiteral("03/14/2019"), QStringLiteral("03/20/2019")}));
}

// A statement from December to January set to the later year keeps its December rows in the
// year before, whether it prints its period or no year at all; a reload keeps the year set.
TEST_F(KeysOnlyTest, DecemberRowsStayInTheYearBefore)
{
    for (const char* period : {"Statement period from 12/17/2021 to 01/16/2022", ""}) {
        SCOPED_TRACE(period);
        const TTempPdf turn = Statement("Turn Of The Year Bank",
                                        {{"12/20", "COFFEE SHOP", "4.50", "", "995.50"},
                                         {"01/05", "BOOK STORE", "13.75", "", "981.75"}},
                                        period)
                                  .WriteTemp("turn");
        Open({P(turn)});
        if (*period != 0) {
            EXPECT_EQ(Dates(),
                      QStringList({QStringLiteral("12/20/2021"), QStringLiteral("01/05/2022")}));
            EXPECT_EQ(Window->edYear->value(), 2022);
        }
        for (const int year : {2023, 2022, 2019}) {
            SCOPED_TRACE(year);
            TypeYear(year);
            EXPECT_EQ(Dates(), QStringList({QStringLiteral("12/20/%1").arg(year - 1),
                                            QStringLiteral("01/05/%1").arg(year)}));
        }
        Reload();
        EXPECT_EQ(Dates(),
                  QStringList({QStringLiteral("12/20/2018"), QStringLiteral("01/05/2019")}));
        EXPECT_EQ(Window->edYear->value(), 2019);
    }
    EXPECT_TRUE(Messages.empty());
}

// A statement whose printed total the rows read do not give is named with the figures; one
// whose figures agree, or that prints none, brings no message.
TEST_F(KeysOnlyTest, MisreadTotalBringsTheFiguresMessage)
{
    const auto withTotal = [](const char* total, const char* name) {
        TTestPdf pdf = Statement("Total Bank",
                                 {{"01/03/2019", "COFFEE SHOP 1234", "4.50", "", "995.50"},
                                  {"01/05/2019", "PAYROLL ACME CORP", "", "1,200.00", "2,195.50"},
                                  {"01/10/2019", "ELECTRIC COMPANY", "85.20", "", "2,110.30"}});
        pdf.TextAt300(450, 700, "Total withdrawals", 9);
        pdf.TextAt300(1300, 700, total, 9);
        return pdf.WriteTemp(name);
    };
    const TTempPdf agreeing = withTotal("89.70", "agreeing");
    const TTempPdf misread = withTotal("99.70", "misread");

    Open({P(agreeing), P(First), P(misread)});
    EXPECT_EQ(Window->GridModel()->rowCount(), 9);
    EXPECT_EQ(Messages, std::vector<String>{S(QFileInfo(P(misread)).fileName()) +
                                            u"\nIts printed balances confirm 2 of the 3 rows "
                                            u"read.\nThe statement prints a total of money out of "
                                            u"99.70; the rows read give 89.70.\nCheck the rows "
                                            u"before converting."});
}

TEST_F(LoadTest, CommandsDuringAParseWaitAndACloseHappensAfterIt)
{
    TfmMain& w = *Window;
    w.show();
    bool disabled = false;
    bool parsing = false;
    bool stillOpen = false;
    // Runs while the parse lets pending events through.
    QTimer::singleShot(0, &w, [&] {
        parsing = w.IsParsing();
        disabled = !w.btBrowse->isEnabled() && !w.btSave->isEnabled() && !w.PDFLibrary->isEnabled();
        w.btBrowseClick();
        w.close();
        stillOpen = w.isVisible();
    });
    Chosen = {P(First)};
    w.btBrowse->click();
    EXPECT_TRUE(parsing);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(DialogRuns, 1);
    EXPECT_EQ(w.GridModel()->rowCount(), 3);
    EXPECT_TRUE(w.isVisible());
    // Once the parse is over, the close that was asked for happens, and saves the options.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Q(Storage().ReadString(u"loadpath", u"")), P(First));
}

TEST_F(LoadTest, FirstIdleMomentOpensTheBrowseDialogOnce)
{
    auto window = std::make_unique<TfmMain>();
    int runs = 0;
    window->SetFileDialogRunner([&](QFileDialog&) {
        ++runs;
        return QStringList{P(First)};
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window->GridModel()->rowCount(), 3);
}

// Not a check: with TALLOWBY_SCREENSHOT naming a PNG file, shows the window with two loaded
// statements and saves a picture of it (run under a real display, e.g. xvfb-run).
TEST_F(LoadTest, Screenshot)
{
    const QString target = qEnvironmentVariable("TALLOWBY_SCREENSHOT");
    if (target.isEmpty()) {
        GTEST_SKIP() << "TALLOWBY_SCREENSHOT is not set";
    }
    TTempPdf third =
        Statement("Third Example Bank",
                  {{"01/02/2019", "GROCERY MART 0042", "62.18", "", "2,048.12"},
                   {"01/04/2019", "CHECK 1051", "120.00", "", "1,928.12"},
                   {"01/07/2019", "PAYROLL ACME CORP", "", "1,850.00", "3,778.12"},
                   {"01/09/2019", "CITY WATER UTILITY", "41.07", "", "3,737.05"},
                   {"01/12/2019", "ONLINE TRANSFER TO SAVINGS", "500.00", "", "3,237.05"},
                   {"01/15/2019", "PHARMACY 7781", "18.40", "", "3,218.65"},
                   {"01/21/2019", "INTEREST PAYMENT", "", "1.12", "3,219.77"}})
            .WriteTemp("third");
    TfmMain& w = *Window;
    // Wide enough for every column.
    w.resize(1280, 640);
    w.show();
    Chosen = {P(First), P(third)};
    w.btBrowse->click();
    w.grTransactions->selectRow(3);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(w.grab().save(target));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
