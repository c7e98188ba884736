// The main window's controls, its start-up and what it remembers when it closes.

#include "app/MainWindow.h"

#include "app/BrowseURL.h"
#include "app/FileDialogs.h"
#include "app/GridColumnFitter.h"
#include "app/MainWindowHelpers.h"
#include "app/MessageBoxesAndFolders.h"
#include "app/OnlineServices.h"
#include "app/PasswordPrompt.h"
#include "app/SettingsStorage.h"
#include "app/TransactionGridModel.h"
#include "app/WidgetHelpers.h"
#include "conversion/CodePages.h"
#include "model/DateHelper.h"
#include "model/ParsedColumns.h"
#include "model/ParsedTransaction.h"
#include "model/QIFParser.h"
#include "statement/PDFStatementParser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace MainWindowInternal;
using namespace Qt::StringLiterals;

namespace {

const char16_t VersionBase[] = u"3.5.8";
// The grid's column width is given in characters of about this many pixels.
constexpr int PixelsPerCharacter = 13;
// The option panel's width and its caption column's width as designed; both grow when
// their texts need more.
constexpr int OptionPanelWidth = 222;
constexpr int OptionCaptionWidth = 78;

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(OptionCaptionWidth);
    return label;
}

// The platform's keys for a standard command; a platform that has none for it gets the
// usual Linux desktop key.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& fallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty()) {
        keys.append(fallback);
    }
    return keys;
}

// One group of the option panel: a caption and its control side by side.
QWidget* OptionRow(QWidget* parent, QLabel* caption, std::initializer_list<QWidget*> controls)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(4);
    if (caption != nullptr) {
        caption->setParent(panel);
        layout->addWidget(caption);
    }
    for (QWidget* control : controls) {
        control->setParent(panel);
        layout->addWidget(control, 1);
    }
    return panel;
}

QComboBox* ComboBox(QWidget* parent, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    // A list shows its longest item in full, however small the window.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
    return box;
}

// The item of a list of date formats ("DD.MM.YYYY") whose day, month and year stand in order
// ("D/M/Y"), written with separator where one is, else the first in that order, else the first.
int ItemInOrder(const QComboBox& box, const String& order, char16_t separator)
{
    const auto fields = [](const QString& text) {
        QString letters;
        for (const QChar c : text) {
            if (c.isLetter() && (letters.isEmpty() || letters.back() != c.toUpper())) {
                letters += c.toUpper();
            }
        }
        return letters;
    };
    const QString wanted = fields(QStr(order));
    int first = -1;
    for (int i = 0; i < box.count(); ++i) {
        const QString item = box.itemText(i);
        if (fields(item) != wanted) {
            continue;
        }
        if (item.contains(QChar(separator))) {
            return i;
        }
        first = first < 0 ? i : first;
    }
    return std::max(first, 0);
}

QCheckBox* CheckBox(QWidget* parent, const QString& text, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    return box;
}

} // namespace

// ---- Construction --------------------------------------------------------------------------

TfmMain::TfmMain(const TMainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent), FOptions(options)
{
    CreateControls();
    FormCreate();
}

TfmMain::~TfmMain()
{
    // The engines must not reach a prompt whose window is gone.
    if (PasswordPrompt() == FPasswordPrompt.get()) {
        SetPasswordPrompt(nullptr);
    }
    WipePasswords();
    // FormDestroy: the window's list owns the transactions; the accounts stay in
    // ParsedAccounts and only refer to them.
    accountMappingLayouts.clear();
    mappedAccounts.clear();
    transactions.clear();
}

// The window as designed, before start-up rearranges it.
void TfmMain::CreateControls()
{
    resize(812, 604);

    // Dialogs: the desktop's own where it has them, else Qt's.
    OpenDialog1 = new QFileDialog(this, u"Please select a bank file to convert"_s);
    PrepareFileDialog(*OpenDialog1);
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setSizeGripEnabled(true);

    SaveDialog1 = new QFileDialog(this, u"Please select folder and filename to save"_s);
    PrepareFileDialog(*SaveDialog1);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setOption(QFileDialog::ReadOnly, false);
    // Convert may write another name than the one typed (".QIF" put in place of another
    // extension) and asks about the file it writes itself.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);
    SaveDialog1->setSizeGripEnabled(true);

    // Menus. A Linux desktop gives a program no application menu: Quit and the standard keys
    // are the program's own.
    miFile = menuBar()->addMenu(u"&File"_s);
    MenuItem5 = miFile->addAction(u"&Browse"_s);
    MenuItem5->setShortcuts(StandardKeys(QKeySequence::Open, QKeySequence(u"Ctrl+O"_s)));
    MenuItem6 = miFile->addAction(u"&Save"_s);
    MenuItem6->setShortcuts(StandardKeys(QKeySequence::Save, QKeySequence(u"Ctrl+S"_s)));
    miExcelToIIF = miFile->addAction(u"Convert &Excel with IIF layout to IIF format..."_s);
    miFile->addSeparator();
    miQuit = miFile->addAction(u"&Quit"_s);
    miQuit->setShortcuts(StandardKeys(QKeySequence::Quit, QKeySequence(u"Ctrl+Q"_s)));
    miQuit->setMenuRole(QAction::QuitRole);
    miHelp = menuBar()->addMenu(u"&Help"_s);
    MenuItem2 = miHelp->addAction(u"&Online Help"_s);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // File name and Browse along the top.
    Panel1 = new QWidget(central);
    auto* topLayout = new QHBoxLayout(Panel1);
    topLayout->setContentsMargins(8, 8, 8, 8);
    edFileName = new QLineEdit(Panel1);
    btBrowse = new QPushButton(u"Browse"_s, Panel1);
    topLayout->addWidget(edFileName, 1);
    topLayout->addWidget(btBrowse);
    root->addWidget(Panel1);

    auto* middle = new QWidget(central);
    auto* middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->setSpacing(0);
    root->addWidget(middle, 1);

    // The left scroll box of the design, with the input options this edition does not use.
    Scrollbox1 = new QScrollArea(middle);
    Scrollbox1->setFixedWidth(233);
    Scrollbox1->setWidgetResizable(true);
    auto* scrollContent = new QWidget(Scrollbox1);
    auto* scrollLayout = new QVBoxLayout(scrollContent);
    scrollLayout->setContentsMargins(4, 4, 4, 4);
    Scrollbox1->setWidget(scrollContent);
    Splitter1 = new QSplitter(Qt::Horizontal, middle);
    Splitter1->setFixedWidth(4);
    middleLayout->addWidget(Scrollbox1);
    middleLayout->addWidget(Splitter1);

    // Tabs with the grid, the source text and the issues; the grid is moved over them at
    // start.
    auto* client = new QWidget(middle);
    auto* clientLayout = new QGridLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->addWidget(client, 1);
    tcMain = new QTabWidget(client);
    tsTransactions = new QWidget(tcMain);
    tsSource = new QWidget(tcMain);
    tsIssues = new QWidget(tcMain);
    meSource = new QPlainTextEdit(tsSource);
    meIssues = new QPlainTextEdit(tsIssues);
    (new QVBoxLayout(tsSource))->addWidget(meSource);
    (new QVBoxLayout(tsIssues))->addWidget(meIssues);
    new QVBoxLayout(tsTransactions);
    tcMain->addTab(tsTransactions, u"Transactions"_s);
    tcMain->addTab(tsSource, u"Source"_s);
    tcMain->addTab(tsIssues, u"Issues"_s);
    // The grid covers the tabs; Tab must not stop on tabs nobody sees.
    tcMain->setFocusPolicy(Qt::NoFocus);
    tcMain->tabBar()->setFocusPolicy(Qt::NoFocus);
    clientLayout->addWidget(tcMain, 0, 0);

    grTransactions = new QTableView(tsTransactions);
    tsTransactions->layout()->addWidget(grTransactions);
    FGridModel = new TTransactionGridModel(grTransactions);
    FGridModel->SetValueProvider(
        [this](int column, int row) { return grTransactionsGetValue(column, row); });
    grTransactions->setModel(FGridModel);
    grTransactions->verticalHeader()->setVisible(false);
    grTransactions->verticalHeader()->setMinimumSectionSize(10);
    grTransactions->verticalHeader()->setDefaultSectionSize(21);
    grTransactions->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grTransactions->horizontalHeader()->setVisible(true);
    grTransactions->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grTransactions->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    grTransactions->setAlternatingRowColors(true);
    grTransactions->setShowGrid(true);
    grTransactions->setSelectionBehavior(QAbstractItemView::SelectRows);
    grTransactions->setSelectionMode(QAbstractItemView::SingleSelection);
    grTransactions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells are not edited here, so Tab moves on to the next control.
    grTransactions->setTabKeyNavigation(false);
    grTransactions->setWordWrap(false);

    // Inputs of the design's left scroll box.
    paSourceCSVPDFDates = new QWidget(scrollContent);
    {
        auto* grid = new QGridLayout(paSourceCSVPDFDates);
        grid->setContentsMargins(0, 2, 0, 2);
        grid->setHorizontalSpacing(4);
        laCSVDatesAs = Caption(u"Dates are:"_s, paSourceCSVPDFDates);
        cbInputDateFormat = ComboBox(paSourceCSVPDFDates, {u"M/D/Y"_s, u"D/M/Y"_s, u"Y/M/D"_s});
        ckProcessAsIs = CheckBox(paSourceCSVPDFDates, u"Process as is"_s, false);
        Label1 = Caption(u"Year is:"_s, paSourceCSVPDFDates);
        edYear = new QSpinBox(paSourceCSVPDFDates);
        edYear->setKeyboardTracking(false);
        edYear->setRange(0, 9999);
        grid->addWidget(laCSVDatesAs, 0, 0);
        grid->addWidget(cbInputDateFormat, 0, 1);
        grid->addWidget(ckProcessAsIs, 1, 1);
        grid->addWidget(Label1, 2, 0);
        grid->addWidget(edYear, 2, 1);
        grid->setColumnStretch(1, 1);
    }
    Label6 = Caption(u"PDF Library:"_s, nullptr);
    PDFLibrary = ComboBox(nullptr, {});
    paPDFLibrary = OptionRow(scrollContent, Label6, {PDFLibrary});
    paQIFDateFormat =
        OptionRow(scrollContent, Caption(u"Input QIF Dates:"_s, nullptr),
                  {InputQIFDateFormat = ComboBox(nullptr, {u"M/D/Y"_s, u"D/M/Y"_s, u"Y/M/D"_s})});
    paEncoding =
        OptionRow(scrollContent, Caption(u"Input Encoding:"_s, nullptr),
                  {cbEncoding = ComboBox(nullptr, {u"Western (ANSI)"_s, u"UTF8"_s, u"Unicode"_s,
                                                   u"Polish"_s, u"Hebrew"_s, u"Japanese"_s})});
    scrollLayout->addWidget(paSourceCSVPDFDates);
    scrollLayout->addWidget(paPDFLibrary);
    scrollLayout->addWidget(paQIFDateFormat);
    scrollLayout->addWidget(paEncoding);
    scrollLayout->addStretch(1);

    // The option panel on the right.
    paOUT = new QWidget(middle);
    // As wide as designed, or as its captions and lists need; the grid takes the rest.
    paOUT->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    FOptionLayout = new QVBoxLayout(paOUT);
    FOptionLayout->setContentsMargins(4, 4, 4, 4);
    FOptionLayout->addStrut(OptionPanelWidth - 8);
    FOptionLayout->setSpacing(2);
    middleLayout->addWidget(paOUT);

    // Where the account mapping area goes once there is an account.
    FMappingSlot = new QWidget(paOUT);
    FOptionLayout->addWidget(FMappingSlot, 1);

    laOFXEncoding = Caption(u"Encoding:"_s, nullptr);
    cbOFXEncoding = ComboBox(
        nullptr, {u"Western (ANSI)"_s, u"UTF8"_s, u"Polish"_s, u"Hebrew"_s, u"Japanese"_s});
    paOFXEncoding = OptionRow(paOUT, laOFXEncoding, {cbOFXEncoding});

    Label5 = Caption(u"QIF target:"_s, nullptr);
    cbQIFTarget = ComboBox(nullptr, {});
    cbQIFTarget->setMaxVisibleItems(12);
    paQIFTarget = OptionRow(paOUT, Label5, {cbQIFTarget});

    laOutputQIFDates = Caption(u"QIF Dates:"_s, nullptr);
    {
        TStringList formats;
        TQIFParser::AddQIFOutputDateFormats(&formats);
        cbQIFOutputDateFormat = ComboBox(nullptr, QStrings(formats));
    }
    laQIFOutputDateFormat = new QLabel(nullptr);
    laQIFOutputDateFormat->setVisible(false);
    paQIFOutputDates =
        OptionRow(paOUT, laOutputQIFDates, {cbQIFOutputDateFormat, laQIFOutputDateFormat});

    ckOpenAfterSave = CheckBox(nullptr, u"Open after save"_s, true);
    paOpenAfterSave = OptionRow(paOUT, nullptr, {ckOpenAfterSave});
    DuplicatePayeeMemo = CheckBox(nullptr, u"Get missing name from memo"_s, true);
    paDuplicatePayeeMemo = OptionRow(paOUT, nullptr, {DuplicatePayeeMemo});

    laCSVDates = Caption(u"Output Dates:"_s, nullptr);
    cbOutputCSVDateFormat = ComboBox(nullptr, {u"MM/DD/YYYY"_s, u"DD/MM/YYYY"_s, u"YYYY-MM-DD"_s,
                                               u"DD.MM.YYYY"_s, u"YYYY/MM/DD"_s});
    cbOutputCSVDateFormat->setCurrentIndex(0);
    paCSVDateFormat = OptionRow(paOUT, laCSVDates, {cbOutputCSVDateFormat});
    DuplicateMemoPayee = CheckBox(nullptr, u"Get missing memo from name"_s, false);
    paDuplicateMemoPayee = OptionRow(paOUT, nullptr, {DuplicateMemoPayee});
    edOFXBalance = new QLineEdit(u"0.00"_s);
    paOFXBalance = OptionRow(paOUT, Caption(u"Balance:"_s, nullptr), {edOFXBalance});
    cbOFXVersion = ComboBox(nullptr, {u"Regular OFX"_s, u"QB Online"_s, u"YNAB"_s, u"iBank"_s});
    paOFXVersion = OptionRow(paOUT, Caption(u"OFX target:"_s, nullptr), {cbOFXVersion});
    edOFXBankID = new QLineEdit();
    paOFXBankID = OptionRow(paOUT, Caption(u"Bank ID:"_s, nullptr), {edOFXBankID});
    cbCurrency = ComboBox(nullptr, {});
    paCurrency = OptionRow(paOUT, Caption(u"Currency:"_s, nullptr), {cbCurrency});
    ckRegenerateReferences = CheckBox(nullptr, u"Regenerate References"_s, false);
    paRegenerateReferences = OptionRow(paOUT, nullptr, {ckRegenerateReferences});
    ckDeterministicReferences = CheckBox(nullptr, u"Deterministic references"_s, false);
    paDeterministicReferences = OptionRow(paOUT, nullptr, {ckDeterministicReferences});
    rgCSVTarget = new QGroupBox(paOUT);
    {
        auto* layout = new QVBoxLayout(rgCSVTarget);
        auto* item = new QRadioButton(u"Regular CSV"_s, rgCSVTarget);
        item->setChecked(true);
        layout->addWidget(item);
    }
    edINTUBID = new QLineEdit(u"3000"_s);
    btINTUBIDUS = new QPushButton(u"US"_s);
    btINTUBIDCanada = new QPushButton(u"Canada"_s);
    ButtonLookup = new QPushButton(u"Lookup"_s);
    paINTUBID = OptionRow(paOUT, Caption(u"Bank INTU.BID:"_s, nullptr),
                          {edINTUBID, btINTUBIDUS, btINTUBIDCanada, ButtonLookup});

    for (QWidget* panel :
         {paOFXEncoding, paQIFTarget, paQIFOutputDates, paOpenAfterSave, paDuplicatePayeeMemo,
          paCSVDateFormat, paDuplicateMemoPayee, paOFXBalance, paOFXVersion, paOFXBankID,
          paCurrency, paRegenerateReferences, paDeterministicReferences,
          static_cast<QWidget*>(rgCSVTarget), paINTUBID}) {
        FOptionLayout->addWidget(panel);
    }

    // The bottom row.
    paBottomButtons = new QWidget(tsTransactions);
    paBottomButtons->setFixedHeight(47);
    auto* bottom = new QHBoxLayout(paBottomButtons);
    bottom->setContentsMargins(8, 8, 8, 8);
    btChangeAmountSign = new QPushButton(u"Change amount sign"_s, paBottomButtons);
    laProgress = new TElidedLabel(u"    "_s, paBottomButtons);
    laShowDates = new QLabel(u"Show Dates as:"_s, paBottomButtons);
    ShowDates = ComboBox(paBottomButtons, {u"MM/DD/YYYY"_s, u"DD/MM/YYYY"_s, u"YYYY-MM-DD"_s,
                                           u"DD.MM.YYYY"_s, u"DD-MM-YYYY"_s});
    btSave = new QPushButton(u"Convert"_s, paBottomButtons);
    btSave->setDefault(true);
    bottom->addWidget(btChangeAmountSign);
    bottom->addWidget(laProgress, 1);
    bottom->addWidget(laShowDates);
    bottom->addWidget(ShowDates);
    bottom->addSpacing(12);
    bottom->addWidget(btSave);
    tsTransactions->layout()->addWidget(paBottomButtons);
}

// ---- Start-up ------------------------------------------------------------------------------

void TfmMain::FormCreate()
{
    lasttick = 0;
    FirstTime = false;

    // Year box: the current year and the twenty before it.
    const int currentYear = YearOf(Date());
    edYear->setRange(currentYear - 20, currentYear);
    StatementYear = currentYear;
    edYear->setValue(StatementYear);

    AccountMappingLabel = nullptr;
    ScrollboxMap = nullptr;

    PopulateColumnsAndMappings();
    PopulateGridColumns();

    InitStorage(u"Tallowby");

    setWindowTitle(QStr(u"Tallowby (" + GetVersion() + u")"));

    tcMain->setTabVisible(tcMain->indexOf(tsIssues), false);
    ckProcessAsIs->setVisible(false);
    miExcelToIIF->setVisible(false);

    // The design keeps the date and engine groups in the left box and the grid on its tab;
    // this edition shows them in the option panel and the grid over the tabs.
    FOptionLayout->insertWidget(0, paSourceCSVPDFDates);
    FOptionLayout->insertWidget(1, paPDFLibrary);
    Scrollbox1->setVisible(false);
    Splitter1->setVisible(false);
    {
        auto* client = static_cast<QGridLayout*>(tcMain->parentWidget()->layout());
        auto* cover = new QWidget(tcMain->parentWidget());
        auto* coverLayout = new QVBoxLayout(cover);
        coverLayout->setContentsMargins(0, 0, 0, 0);
        coverLayout->setSpacing(0);
        coverLayout->addWidget(grTransactions, 1);
        coverLayout->addWidget(paBottomButtons);
        client->addWidget(cover, 0, 0);
        cover->raise();
    }

    // A wheel passing over the window's lists and number boxes on its way down the panel
    // changes none of them: not the rows' year, the files read, the target or dates written
    // nor the dates shown.
    BoxesChangeOnlyWhenWorked(this);

    // Combo boxes are filled and set with their signals quiet; the handlers that start-up
    // needs run explicitly once everything is in place.
    const QSignalBlocker blockLibrary(PDFLibrary);
    const QSignalBlocker blockDates(cbInputDateFormat);
    const QSignalBlocker blockTarget(cbQIFTarget);
    const QSignalBlocker blockQIFDates(cbQIFOutputDateFormat);
    const QSignalBlocker blockShowDates(ShowDates);
    const QSignalBlocker blockYear(edYear);
    const QSignalBlocker blockEncoding(cbOFXEncoding);

    {
        TStringList engines;
        TPDFStatementParser::FillPDFLibraries(engines);
        PDFLibrary->clear();
        PDFLibrary->addItems(QStrings(engines));
        TFNCUI::SetComboBox(PDFLibrary, Storage().ReadString(u"pdflib", u""));
    }

    for (QWidget* panel :
         {static_cast<QWidget*>(rgCSVTarget), paCSVDateFormat, paQIFDateFormat, paOFXBalance,
          paDuplicateMemoPayee, paRegenerateReferences, paDeterministicReferences}) {
        panel->setVisible(false);
    }

    // The first run stores "installed" and then sends the notice; the user is not told.
    FirstRunCheck(u"Tallowby", GetVersion());

    transactions.clear();
    accountMappingLayouts.clear();
    mappedAccounts.clear();
    FGridModel->SetRowCount(0);

    OpenDialog1->setNameFilters(QtNameFilters(u"(PDF files)|*.pdf|(All Files) *.*|*.*"));
    OpenDialog1->selectNameFilter(OpenDialog1->nameFilters().value(0));
    BL.Clear();

    paSourceCSVPDFDates->setVisible(true);
    // "Dates are:" shows the order the dates are read in: the one kept from the last run, else
    // the one the date recogniser took from the locale.
    {
        const String stored = Storage().ReadString(u"inputdateformat", u"");
        const int index = cbInputDateFormat->findText(QStr(stored), Qt::MatchFixedString);
        const int localeIndex = cbInputDateFormat->findText(
            QStr(TDateHelper::GetCurrentDateFormat()), Qt::MatchFixedString);
        cbInputDateFormat->setCurrentIndex(index >= 0 ? index : std::max(localeIndex, 0));
    }

    paQIFTarget->setVisible(true);
    paQIFOutputDates->setVisible(true);
    {
        TStringList targets;
        TQIFParser::AddQIFTargets(&targets);
        cbQIFTarget->clear();
        cbQIFTarget->addItems(QStrings(targets));
        cbQIFTarget->setCurrentIndex(2);
        const String storedTarget = Storage().ReadString(u"FileTarget", u"");
        const int index = cbQIFTarget->findText(QStr(storedTarget), Qt::MatchExactly);
        if (!storedTarget.empty() && index >= 0) {
            cbQIFTarget->setCurrentIndex(index);
        }
    }
    TFNCUI::SetComboBox(cbQIFOutputDateFormat, Storage().ReadString(u"outputqifdateformat", u""));

    paQIFDateFormat->setVisible(false);
    paOFXVersion->setVisible(false);
    paOFXBankID->setVisible(false);
    paINTUBID->setVisible(false);
    paCurrency->setVisible(false);

    DuplicatePayeeMemo->setChecked(
        Storage().ReadBoolean(u"payeememoduplicate", DuplicatePayeeMemo->isChecked()));
    // "Show Dates as:" shows the dates in the order "Dates are:" reads them until the user
    // keeps another.
    {
        const String stored = Storage().ReadString(u"showdates", u"");
        const int index = ShowDates->findText(QStr(stored), Qt::MatchFixedString);
        ShowDates->setCurrentIndex(index >= 0 ? index
                                              : ItemInOrder(*ShowDates,
                                                            Str(cbInputDateFormat->currentText()),
                                                            FormatSettings().DateSeparator));
    }

    Scrollbox1->setVisible(false);
    Splitter1->setVisible(false);

    // Dialog folders.
    FOpenDialogFileName = Storage().ReadString(u"loadpath", u"");
    if (!FOpenDialogFileName.empty()) {
        OpenDialog1->setDirectory(QStr(FolderOf(FOpenDialogFileName)));
        OpenDialog1->selectFile(QStr(NameOf(FOpenDialogFileName)));
    } else {
        OpenDialog1->setDirectory(QStr(GetDownloadsFolder()));
    }
    FSaveDialogFileName = Storage().ReadString(u"savepath", u"");
    if (!FSaveDialogFileName.empty()) {
        SaveDialog1->setDirectory(QStr(FolderOf(FSaveDialogFileName)));
        SaveDialog1->selectFile(QStr(NameOf(FSaveDialogFileName)));
    }

    ckOpenAfterSave->setChecked(Storage().ReadBoolean(u"OpenAfterSave", true));
    ckProcessAsIs->setChecked(Storage().ReadBoolean(u"nobodydetection", false));

    paEncoding->setVisible(false);

    // Until the user picks an encoding, the QIF file is written in the locale's code page; the
    // first entry says which.
    cbOFXEncoding->insertItem(0, QStr(u"System default (" + IntToStr(OutputCodePage()) + u")"));
    cbOFXEncoding->setCurrentIndex(0);
    {
        const String stored = Storage().ReadString(u"qifencoding", u"");
        const int index = cbOFXEncoding->findText(QStr(stored), Qt::MatchExactly);
        if (!stored.empty() && index > 0) {
            cbOFXEncoding->setCurrentIndex(index);
        }
    }

    AlignOptionCaptions();
    UpdateTabOrder();
    RestoreBounds();

    FPasswordPrompt = std::make_unique<TWindowPasswordPrompt>(this);
    SetPasswordPrompt(FPasswordPrompt.get());

    ConnectHandlers();

    // What selecting the restored items would have run.
    cbQIFTargetChange();
    ApplyDateOrder();

    FirstTime = true;
    if (FOptions.BrowseOnFirstIdle) {
        // The first idle moment: the event loop runs a zero-time timer once nothing else
        // is pending.
        QTimer::singleShot(0, this, [this] { AppIdle(); });
    }
}

void TfmMain::RestoreBounds()
{
    const int formWidth = Storage().ReadInteger(u"formwidth", 0);
    if (formWidth != 0) {
        const int formHeight = Storage().ReadInteger(u"formheight", height());
        const int formLeft = Storage().ReadInteger(u"formleft", x());
        const int formTop = Storage().ReadInteger(u"formtop", y());
        resize(formWidth, formHeight);
        move(formLeft, formTop);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The first start: most of the screen, so that the grid shows its columns in full.
        const QRect area = screen->availableGeometry();
        resize(FirstStartSize(area, size()));
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    if (Storage().ReadBoolean(u"Maximized", isMaximized())) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TfmMain::ConnectHandlers()
{
    connect(btBrowse, &QPushButton::clicked, this, [this] { btBrowseClick(); });
    connect(edFileName, &QLineEdit::returnPressed, this, [this] { edFileNameEnter(); });
    connect(MenuItem5, &QAction::triggered, this, [this] { btBrowseClick(); });
    connect(MenuItem6, &QAction::triggered, this, [this] { btSaveClick(); });
    connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(miExcelToIIF, &QAction::triggered, this, [this] { miExcelToIIFClick(); });
    connect(MenuItem2, &QAction::triggered, this, [this] { MenuItem2Click(); });
    // Quit closes the window like its close button: the options are saved, and a parse
    // under way ends first.
    connect(miQuit, &QAction::triggered, this, [this] { close(); });
    connect(btChangeAmountSign, &QPushButton::clicked, this, [this] { btChangeAmountSignClick(); });

    connect(edYear, &QSpinBox::valueChanged, this, [this] { edYearChange(); });
    connect(cbInputDateFormat, &QComboBox::currentIndexChanged, this,
            [this] { cbInputDateFormatChange(); });
    connect(PDFLibrary, &QComboBox::currentIndexChanged, this, [this] { PDFLibraryChange(); });
    connect(cbOFXEncoding, &QComboBox::currentIndexChanged, this, [this] { cbEncodingChange(); });
    connect(cbEncoding, &QComboBox::currentIndexChanged, this, [this] { cbEncodingChange(); });
    connect(cbQIFTarget, &QComboBox::currentIndexChanged, this, [this] { cbQIFTargetChange(); });
    connect(DuplicatePayeeMemo, &QCheckBox::toggled, this, [this] { DuplicatePayeeMemoChange(); });
    connect(DuplicateMemoPayee, &QCheckBox::toggled, this, [this] { DuplicateMemoPayeeChange(); });
    connect(ShowDates, &QComboBox::currentIndexChanged, this, [this] { ShowDatesChange(); });
    connect(btINTUBIDUS, &QPushButton::clicked, this, [this] { btINTUBIDUSClick(); });
    connect(btINTUBIDCanada, &QPushButton::clicked, this, [this] { btINTUBIDCanadaClick(); });
    // "Process as is", "Input QIF Dates:" and "Lookup" are bound to handlers that do nothing.
}

void TfmMain::AlignOptionCaptions()
{
    const std::initializer_list<QLabel*> captions = {laCSVDatesAs,  Label1, Label6,
                                                     laOFXEncoding, Label5, laOutputQIFDates};
    int width = OptionCaptionWidth;
    for (const QLabel* caption : captions) {
        width = std::max(width, caption->sizeHint().width());
    }
    for (QLabel* caption : captions) {
        caption->setFixedWidth(width);
    }
}

void TfmMain::UpdateTabOrder()
{
    // Top to bottom, left to right, as the window shows them; hidden controls are skipped
    // by Qt itself.
    std::vector<QWidget*> order = {edFileName,    btBrowse, grTransactions, cbInputDateFormat,
                                   ckProcessAsIs, edYear,   PDFLibrary};
    for (const TAccountMappingRow& row : accountMappingLayouts) {
        order.push_back(row.NameEdit);
        order.push_back(row.TypeBox);
    }
    order.insert(order.end(), {cbOFXEncoding, cbQIFTarget, cbQIFOutputDateFormat, ckOpenAfterSave,
                               DuplicatePayeeMemo, btChangeAmountSign, ShowDates, btSave});
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void TfmMain::AppIdle()
{
    if (FirstTime) {
        FirstTime = false;
        btBrowseClick();
    }
}

void TfmMain::PopulateColumnsAndMappings()
{
    ColumnNames.Clear();
    for (const char16_t* caption : {ColRowNumber, ColDate, ColAmount, ColWithdrawal, ColDeposit,
                                    ColPayee, ColDescription, ColCheckNumber, ColBalance}) {
        const int index = ColumnNames.Add(caption);
        ParsedColumnPositions().SetPosition(caption, index);
    }
}

void TfmMain::PopulateGridColumns()
{
    // Payee and Description take the room the grid has beyond the columns' widths; Balance
    // and the other numbers keep theirs.
    FColumnFitter = new TGridColumnFitter(
        grTransactions, {ColumnNames.IndexOf(ColPayee), ColumnNames.IndexOf(ColDescription)});
    // One record for all captions: a caption without defaults keeps those of the one before.
    TParsedColumnAttributes attributes;
    for (const String& caption : ColumnNames) {
        GetParsedColumnAttributes(caption, attributes);
        TTransactionGridModel::TColumn column;
        column.Header = QStr(caption);
        column.RightAligned = attributes.RightAligned;
        column.Width = attributes.Width * PixelsPerCharacter;
        FGridModel->AddColumn(column);
        // A heading wider than its column's width widens the column; it is elided only
        // when the user narrows the column.
        const int index = FGridModel->columnCount() - 1;
        const int headingWidth = grTransactions->horizontalHeader()->sectionSizeHint(index);
        FColumnFitter->SetBaseWidth(index, std::max(column.Width, headingWidth));
    }
}

QSize TfmMain::FirstStartSize(const QRect& available, const QSize& designed)
{
    const auto share = [](int room, int wanted) {
        return std::clamp(room * 4 / 5, std::min(wanted, room), std::max(room, 0));
    };
    return {share(available.width(), designed.width()),
            share(available.height(), designed.height())};
}

// ---- Version -------------------------------------------------------------------------------

String TfmMain::VersionWithOrigin(const String& originFile)
{
    String version = VersionBase;
    QFile file(QStr(originFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return version;
    }
    // Only the first line counts; a long file is not read further.
    const QByteArray firstLine = file.readLine(4096);
    String suffix = FromUtf8(std::string_view(firstLine.constData(), firstLine.size()));
    const size_t end = suffix.find_first_of(u"\r\n");
    if (end != String::npos) {
        suffix.resize(end);
    }
    suffix = Trim(Copy(suffix, 1, 50));
    if (!suffix.empty()) {
        version += u"-" + suffix;
    }
    return version;
}

String TfmMain::GetVersion()
{
    static const String version = [] {
        const QString dir = QCoreApplication::applicationDirPath();
        return VersionWithOrigin(QDir(dir).filePath(u"../Resources/origin.txt"_s).toStdU16String());
    }();
    return version;
}

// ---- Closing -------------------------------------------------------------------------------

void TfmMain::closeEvent(QCloseEvent* event)
{
    if (FParsing) {
        // Closing in the middle of a parse would free the window under it; close once the
        // parse has finished.
        FCloseRequested = true;
        event->ignore();
        return;
    }
    if (!FFormSaved) {
        Guarded([this] { FormCloseQuery(); });
        FFormSaved = true;
    }
    event->accept();
}

void TfmMain::FormCloseQuery()
{
    TStorage& store = Storage();
    store.WriteString(u"loadpath", FOpenDialogFileName);
    store.WriteString(u"savepath", FSaveDialogFileName);
    store.WriteBoolean(u"payeememoduplicate", DuplicatePayeeMemo->isChecked());
    if (cbQIFTarget->currentIndex() >= 0) {
        store.WriteString(u"FileTarget", Str(cbQIFTarget->currentText()));
    }
    if (cbQIFOutputDateFormat->currentIndex() >= 0) {
        store.WriteString(u"outputqifdateformat", Str(cbQIFOutputDateFormat->currentText()));
    }
    if (ShowDates->currentIndex() >= 0) {
        store.WriteString(u"showdates", Str(ShowDates->currentText()));
    }
    // A maximised window remembers the bounds it returns to.
    const QRect bounds = isMaximized() ? normalGeometry() : geometry();
    store.WriteInteger(u"formleft", isMaximized() ? bounds.x() : x());
    store.WriteInteger(u"formtop", isMaximized() ? bounds.y() : y());
    store.WriteInteger(u"formwidth", bounds.width());
    store.WriteInteger(u"formheight", bounds.height());
    store.WriteBoolean(u"Maximized", isMaximized());
    store.WriteBoolean(u"OpenAfterSave", ckOpenAfterSave->isChecked());
    store.WriteBoolean(u"nobodydetection", ckProcessAsIs->isChecked());
    if (cbInputDateFormat->currentIndex() >= 0) {
        store.WriteString(u"inputdateformat", Str(cbInputDateFormat->currentText()));
    }
    if (PDFLibrary->currentIndex() >= 0) {
        store.WriteString(u"pdflib", Str(PDFLibrary->currentText()));
    }
    // The first entry is no choice: the locale decides, also after a move to another one.
    if (cbOFXEncoding->currentIndex() > 0) {
        store.WriteString(u"qifencoding", Str(cbOFXEncoding->currentText()));
    } else {
        store.DeleteValue(u"qifencoding");
    }
    store.Flush();
}

// ---- Small handlers ------------------------------------------------------------------------

void TfmMain::SetFileDialogRunner(TFileDialogRunner runner)
{
    FFileDialogRunner = std::move(runner);
}

void TfmMain::SetParseRunner(TParseRunner runner)
{
    FParseRunner = std::move(runner);
}

QStringList TfmMain::RunFileDialog(QFileDialog& dialog)
{
    QStringList chosen;
    if (FFileDialogRunner) {
        chosen = FFileDialogRunner(dialog);
    } else if (dialog.exec() == QDialog::Accepted) {
        chosen = dialog.selectedFiles();
    }
    CloseDialogLeftovers(dialog);
    return chosen;
}

void TfmMain::MenuItem2Click()
{
    OpenOnlineHelp();
}

void TfmMain::btINTUBIDUSClick()
{
    edINTUBID->setText(u"3000"_s);
    cbCurrency->setCurrentIndex(cbCurrency->findText(u"USD"_s));
}

void TfmMain::btINTUBIDCanadaClick()
{
    edINTUBID->setText(u"2"_s);
    cbCurrency->setCurrentIndex(cbCurrency->findText(u"CAD"_s));
}

std::optional<String> TfmMain::FailureOf(const std::function<void()>& body)
{
    try {
        body();
        return std::nullopt;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return FromUtf8(e.what());
    }
}

bool TfmMain::Guarded(const std::function<void()>& body)
{
    const std::optional<String> failure = FailureOf(body);
    if (failure) {
        MesBox(AboutFile(*failure), mbIconWarning, u"");
    }
    return !failure;
}
