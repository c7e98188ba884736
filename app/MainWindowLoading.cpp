// The working side of the main window: loading statements, the grid's cells, the account
// mapping rows and the option handlers.

#include "app/MainWindow.h"

#include "app/MainWindowHelpers.h"
#include "app/MessageBoxesAndFolders.h"
#include "app/MessageTexts.h"
#include "app/PasswordPrompt.h"
#include "app/SettingsStorage.h"
#include "app/TransactionGridModel.h"
#include "app/WidgetHelpers.h"
#include "conversion/QIFExport.h"
#include "conversion/YearSetting.h"
#include "model/DateHelper.h"
#include "model/FileCheck.h"
#include "model/ParsedColumns.h"
#include "model/ParsedTransaction.h"
#include "model/ParserCommons.h"
#include "model/QIFParser.h"
#include "statement/PDFStatementParser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace MainWindowInternal;
using namespace Qt::StringLiterals;

namespace {

const char16_t NoTextMessage[] = u"I could not find any text data in this file. Please make sure "
                                 u"it is not scanned PDF file, and it has transaction data.";
const char16_t NoTransactionsMessage[] =
    u"This file has text, but I could not find any transactions in it.";
const char16_t NotEnoughMemoryMessage[] = u"not enough memory to read this file";
const char16_t PasswordCancelledMessage[] =
    u"No password was given for this file, so it was skipped.";

// The busy cursor for as long as a file is parsed, whatever way the parse ends.
class TBusyCursor
{
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// A chosen file's name as the file system's bytes (Qt's own conversion, so the file opened is
// the one Qt names), carried as the readers open it.
String SystemFileNameOf(const QString& file)
{
    const QByteArray bytes = QFile::encodeName(file);
    return FileNameFromSystem(std::string_view(bytes.constData(), size_t(bytes.size())));
}

} // namespace

// ---- Parsing state ---------------------------------------------------------------------------

void TfmMain::SetParsing(bool parsing)
{
    FParsing = parsing;
    // The parse lets pending events run; with the controls off, nothing the user does can
    // start a second parse or change the list under the running one.
    centralWidget()->setEnabled(!parsing);
    menuBar()->setEnabled(!parsing);
    if (!parsing && FCloseRequested) {
        FCloseRequested = false;
        // Close once the handler that ran the parse has returned.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TfmMain::ParseCallback(int stage, const String& stext)
{
    QCoreApplication::processEvents();
}

// ---- Browse and loading ----------------------------------------------------------------------

void TfmMain::btBrowseClick()
{
    if (FParsing) {
        return;
    }
    const QStringList files = RunFileDialog(*OpenDialog1);
    if (!files.isEmpty()) {
        FOpenDialogFileName = Str(files.first());
        LoadNewFiles(files);
    }
    laProgress->SetFullText(QString());
}

void TfmMain::edFileNameEnter()
{
    if (FParsing) {
        return;
    }
    const QString typed = edFileName->text().trimmed();
    if (typed.isEmpty()) {
        return;
    }
    // The box as the last load left it, not typed into since: Enter reads that load again, all
    // of its files, rather than the one file the box names.
    if (!FBrowseFiles.isEmpty() && !edFileName->isModified()) {
        ReloadPDFFile();
        return;
    }
    const QString file = QFileInfo(typed).absoluteFilePath();
    // A name that is no file is said at once, and the list on show stays.
    if (const std::optional<String> failure =
            FailureOf([&] { CheckStatementFile(SystemFileNameOf(file)); })) {
        MesBox(NameOf(Str(file)) + u"\n" + *failure, mbIconWarning, u"");
        return;
    }
    FOpenDialogFileName = Str(file);
    LoadNewFiles({file});
    laProgress->SetFullText(QString());
}

void TfmMain::LoadNewFiles(const QStringList& files)
{
    FBrowseFiles = files;
    FChosenYear = 0;
    FSignChanged = false;
    WipePasswords();
    ClearListView();
    LoadFiles(files);
}

void TfmMain::WipePasswords()
{
    for (auto& [file, password] : FPasswords) {
        WipePassword(password);
    }
    FPasswords.clear();
}

void TfmMain::LoadFiles(const QStringList& files)
{
    // A parse turns the controls off, which takes the keyboard focus from them. It goes back
    // where it was, not to the first control: in the file box one Enter too many would read
    // a single file in place of the list.
    const QPointer<QWidget> focused = focusWidget();
    FLoadNotes.clear();
    FLoadNotesWarn = false;
    FLoadNotesKept = true;
    FOrderTakenFiles.clear();
    for (const QString& file : files) {
        edFileName->setText(file);
        FLoadingFilePath = SystemFileNameOf(file);
        FLoadingFileName = NameOf(Str(file));
        // The prompt always names the file: a password is asked for one file, not for "this".
        FPasswordPrompt->SetDocumentName(FLoadingFileName);
        if (const auto known = FPasswords.find(file); known != FPasswords.end()) {
            FPasswordPrompt->SetKnownPassword(known->second);
        }
        bool loaded = false;
        bool outOfMemory = false;
        bool declined = false;
        const std::optional<String> failure = FailureOf([&] {
            try {
                loaded = ShowPDFFile(FLoadingFilePath);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            } catch (...) {
                // A password prompt the user closed is no failure: the file is left out.
                if (!FPasswordPrompt->Cancelled()) {
                    throw;
                }
                declined = true;
            }
        });
        // A file that cannot be read is left out, and the files after it are read all the
        // same: the grid holds every file that could be read. Running out of memory is said
        // only here, once the parse has let go of what it held.
        if (failure) {
            NoteAboutFile(*failure, mbIconWarning);
        }
        if (outOfMemory) {
            NoteAboutFile(NotEnoughMemoryMessage, mbIconWarning);
        }
        if (declined) {
            NoteAboutFile(PasswordCancelledMessage, mbIconInformation);
        }
        // A password is kept only for a file that stays loaded.
        if (loaded && !FPasswordPrompt->Answer().empty()) {
            WipePassword(FPasswords[file]);
            FPasswords[file] = FPasswordPrompt->Answer();
        } else if (const auto known = FPasswords.find(file); known != FPasswords.end()) {
            WipePassword(known->second);
            FPasswords.erase(known);
        }
        if (loaded) {
            FShownFile = file;
        }
    }
    // A file that failed is not shown as if it were the one on show.
    if (!FShownFile.isEmpty()) {
        edFileName->setText(FShownFile);
    }
    FLoadingFilePath.clear();
    FLoadingFileName.clear();
    FPasswordPrompt->SetDocumentName(String());
    ShowLatestYear();
    FLoadNotesKept = false;
    if (!FLoadNotes.empty()) {
        String text;
        for (const String& note : FLoadNotes) {
            text += (text.empty() ? u"" : u"\n\n") + note;
        }
        FLoadNotes.clear();
        MesBox(text, FLoadNotesWarn ? mbIconWarning : mbIconInformation, u"");
    }
    if (focused != nullptr && focused->isEnabled() && focused->isVisible()) {
        focused->setFocus();
    }
}

String TfmMain::AboutFile(const String& text) const
{
    if (FLoadingFileName.empty()) {
        return text;
    }
    return FLoadingFileName + u"\n" + text;
}

void TfmMain::NoteAboutFile(const String& text, uint16_t icon)
{
    if (!FLoadNotesKept) {
        MesBox(AboutFile(text), icon, u"");
        return;
    }
    FLoadNotes.push_back(AboutFile(text));
    FLoadNotesWarn = FLoadNotesWarn || icon == mbIconWarning;
}

void TfmMain::ShowLatestYear()
{
    const int year = LatestYear(transactions);
    if (year == 0) {
        return;
    }
    // The box reads what the rows carry, also for a year outside the range it offers; showing
    // it applies nothing.
    const QSignalBlocker quiet(edYear);
    edYear->setRange(std::min(edYear->minimum(), year), std::max(edYear->maximum(), year));
    edYear->setValue(year);
}

void TfmMain::ClearListView()
{
    FShownFile.clear();
    FGridModel->SetRowCount(0);
    transactions.clear();
    mappedAccounts.clear();
    for (const TAccountMappingRow& row : accountMappingLayouts) {
        delete row.Layout;
    }
    accountMappingLayouts.clear();
}

bool TfmMain::ShowPDFFile(const String& aFileName)
{
    if (FParsing) {
        return false;
    }
    // The recogniser fills a list of its own; only a parse that ends normally hands its
    // transactions to the window, so a failed one leaves nothing behind in the grid or in
    // an account.
    TParsedTransactionList found;
    bool parsed = false;
    bool foundText = false;
    std::vector<String> warnings;
    std::vector<String> figures;
    {
        struct TParsingScope
        {
            TfmMain* Window;
            explicit TParsingScope(TfmMain* window) : Window(window) { Window->SetParsing(true); }
            ~TParsingScope() { Window->SetParsing(false); }
        } parsing(this);
        TBusyCursor busy;
        if (FParseRunner) {
            parsed = FParseRunner(aFileName, found, foundText);
        } else {
            // A named pipe would block the open; a folder or a missing file gets its sentence.
            if (const TFileCheck check = CheckReadableFile(aFileName, u"a PDF file");
                !check.Readable()) {
                throw Exception(check.Message);
            }
            const int engine = PDFLibrary->currentIndex();
            TPDFStatementParser parser(static_cast<std::uint8_t>(engine));
            // Every file starts from the year the box shows and the order "Dates are:" shows,
            // whatever an earlier file found; a statement that confirms another order changes
            // the recogniser's for its own reading only.
            StatementYear = edYear->value();
            ApplyDateOrder();
            struct TOrderShown
            {
                TfmMain* Window;
                ~TOrderShown() { Window->ApplyDateOrder(); }
            } orderShown{this};
            parsed = parser.Parse(aFileName, found, [this](int stage, const String& stext) {
                ParseCallback(stage, stext);
            });
            foundText = parser.FoundText();
            warnings = parser.Warnings();
            if (!parser.DateOrderAssumed.empty()) {
                if (FOrderChosenFiles.contains(aFileName)) {
                    parser.DateOrderAssumed.clear();
                } else {
                    FOrderTakenFiles.insert(aFileName);
                }
            }
            figures = parser.ReadingMessage();
        }
    }
    if (!parsed) {
        return false;
    }
    // Pages the engine skipped or read in part are named, a line for each reason, above what
    // else is said.
    String skipped;
    for (String warning : warnings) {
        if (!warning.empty() && warning[0] >= u'a' && warning[0] <= u'z') {
            warning[0] = static_cast<char16_t>(warning[0] - u'a' + u'A');
        }
        skipped += warning + u".\n";
    }
    // The scanned-file message is for a file without any text; one whose text holds no
    // transactions says so.
    if (found.empty() && (foundText || !skipped.empty())) {
        NoteAboutFile(skipped + (foundText ? NoTransactionsMessage : NoTextMessage),
                      mbIconWarning);
        return false;
    }
    if (!AppendParsedTransactions(found)) {
        return false;
    }
    // A statement whose own balances or totals the rows do not give was read short or wrong,
    // though the grid looks complete.
    String notes = skipped.empty() ? String() : skipped + sSkippedPagesLeftOut;
    for (const String& line : figures) {
        notes += (notes.empty() ? u"" : u"\n") + line;
    }
    if (!notes.empty()) {
        NoteAboutFile(notes, mbIconWarning);
    }
    return true;
}

bool TfmMain::AppendParsedTransactions(TParsedTransactionList& found)
{
    if (found.empty()) {
        NoteAboutFile(NoTextMessage, mbIconWarning);
        return false;
    }
    transactions.reserve(transactions.size() + found.size());
    for (auto& T : found) {
        transactions.push_back(std::move(T));
        TParsedTransaction& added = *transactions.back();
        added.SetRow(static_cast<int>(transactions.size()));
        added.SetPayee(added.RawName());
    }
    found.clear();
    PostParse();
    FGridModel->SetRowCount(static_cast<int>(transactions.size()));
    UpdateAccountMapping();
    return true;
}

bool TfmMain::LoadSelectedFile(const String& aFileName)
{
    return ShowPDFFile(aFileName);
}

void TfmMain::ReloadPDFFile()
{
    if (FParsing || edFileName->text().isEmpty()) {
        return;
    }
    // Every file of the last Browse, in its order, while the file box names one of them; a
    // name typed into the box is read alone.
    const QString named = edFileName->text();
    const QStringList files = FBrowseFiles.contains(named) ? FBrowseFiles : QStringList{named};
    ClearListView();
    LoadFiles(files);
    ReapplyUserChanges();
}

void TfmMain::ReapplyUserChanges()
{
    if (transactions.empty()) {
        return;
    }
    if (FChosenYear != 0) {
        Guarded([this] { AdjustYear(FChosenYear); });
        ShowLatestYear();
    }
    if (FSignChanged) {
        ChangeAmountSigns();
    }
    ViewUpdate();
}

void TfmMain::PostParse()
{
    const bool nameFromMemo = DuplicatePayeeMemo->isChecked();
    for (const auto& T : transactions) {
        FillPayeeAndMemo(*T, nameFromMemo);
    }
}

// ---- Account mapping ---------------------------------------------------------------------------

void TfmMain::UpdateAccountMapping()
{
    for (TParsedAccount* account : MergeAccountsByLabel(transactions)) {
        AddAccountMapping(account);
    }
}

void TfmMain::CreateMappingArea()
{
    ScrollboxMap = new QScrollArea(paOUT);
    ScrollboxMap->setWidgetResizable(true);
    ScrollboxMap->setFrameShape(QFrame::NoFrame);
    ScrollboxMap->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollboxMap->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes straight to the rows; an account label as long as a statement makes it
    // scrolls here instead of widening the option panel.
    ScrollboxMap->setFocusPolicy(Qt::NoFocus);
    ScrollboxMap->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* content = new QWidget(ScrollboxMap);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AccountMappingLabel = new QLabel(u"Map Account Names:"_s, content);
    AccountMappingLabel->setAlignment(Qt::AlignCenter);
    AccountMappingLabel->setContentsMargins(4, 4, 8, 0);
    layout->addWidget(AccountMappingLabel);
    layout->addStretch(1);
    ScrollboxMap->setWidget(content);

    // The area takes the place kept for it between the engine list and "Encoding:".
    const int slot = FOptionLayout->indexOf(FMappingSlot);
    FOptionLayout->insertWidget(slot, ScrollboxMap, 1);
    FOptionLayout->removeWidget(FMappingSlot);
    delete FMappingSlot;
    FMappingSlot = nullptr;
}

void TfmMain::AddAccountMapping(TParsedAccount* A)
{
    if (A == nullptr ||
        std::find(mappedAccounts.begin(), mappedAccounts.end(), A) != mappedAccounts.end()) {
        return;
    }
    mappedAccounts.push_back(A);
    const int i = static_cast<int>(mappedAccounts.size()) - 1;

    if (ScrollboxMap == nullptr) {
        CreateMappingArea();
    }
    QWidget* content = ScrollboxMap->widget();
    auto* contentLayout = static_cast<QVBoxLayout*>(content->layout());

    TAccountMappingRow row;
    row.Tag = i;
    row.Layout = new QWidget(content);
    auto* rowLayout = new QVBoxLayout(row.Layout);
    rowLayout->setContentsMargins(6, 2, 2, 2);
    rowLayout->setSpacing(0);
    row.Label = new QLabel(QStr(A->AccountLabel()), row.Layout);
    // The label is statement text; markup in it is not the window's to render.
    row.Label->setTextFormat(Qt::PlainText);
    row.Label->setContentsMargins(0, 0, 4, 0);
    row.NameEdit = new QLineEdit(row.Layout);
    row.TypeBox = new QComboBox(row.Layout);
    for (const char16_t* item : AccountTypeItems) {
        row.TypeBox->addItem(QStr(item));
    }
    rowLayout->addWidget(row.Label);
    rowLayout->addWidget(row.NameEdit);
    rowLayout->addWidget(row.TypeBox);
    contentLayout->insertWidget(contentLayout->count() - 1, row.Layout);

    const String index = IntToStr(i);
    const TAccountMappingDefaults defaults =
        AccountMappingDefaults(*A, i, Storage().ReadString(u"DefaultAccountName" + index, u""),
                               Storage().ReadString(u"DefaultAccountType" + index, u"Bank"));
    row.TypeBox->setCurrentIndex(defaults.TypeIndex);
    row.NameEdit->setText(QStr(defaults.Name));
    ApplyAccountMappingDefaults(*A, defaults);

    // Only now: filling the row must not store anything.
    QComboBox* box = row.TypeBox;
    connect(row.NameEdit, &QLineEdit::textChanged, this,
            [this, i](const QString& text) { edQIFAccountMappingChange(i, text); });
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, i, box] { AccountTypeMappingChange(i, box); });
    accountMappingLayouts.push_back(row);
    UpdateTabOrder();
}

void TfmMain::edQIFAccountMappingChange(int tag, const QString& text)
{
    if (tag < 0 || tag >= static_cast<int>(mappedAccounts.size())) {
        return;
    }
    mappedAccounts[static_cast<size_t>(tag)]->SetTargetAccountName(Trim(Str(text)));
    Guarded([&] { Storage().WriteString(u"DefaultAccountName" + IntToStr(tag), Str(text)); });
}

void TfmMain::AccountTypeMappingChange(int tag, QComboBox* box)
{
    if (tag < 0 || tag >= static_cast<int>(mappedAccounts.size())) {
        return;
    }
    mappedAccounts[static_cast<size_t>(tag)]->SetTargetAccountRawType(
        Trim(Str(box->currentText())));
    if (box->currentIndex() >= 0) {
        Guarded([&] {
            Storage().WriteString(u"DefaultAccountType" + IntToStr(tag), Str(box->currentText()));
        });
    }
}

// ---- Grid cells --------------------------------------------------------------------------------

String TfmMain::grTransactionsGetValue(int column, int row) const
{
    if (row < 0 || row >= static_cast<int>(transactions.size())) {
        return String();
    }
    return GetTransactionValue(column, *transactions[static_cast<size_t>(row)], String());
}

String TfmMain::GetTransactionValue(int N, const TParsedTransaction& T, const String& AFormat) const
{
    String dateFormat;
    String moneyFormat;
    String priceFormat;
    if (AFormat.empty()) {
        dateFormat = TDateHelper::NormalizeDateFormat(Str(ShowDates->currentText()));
        moneyFormat = u",0.00;-,0.00";
        priceFormat = u",0.000000;-,0.000000";
    } else {
        dateFormat = AFormat;
        moneyFormat = u"0.00;-0.00";
        priceFormat = u"0.000000;-0.000000";
    }
    const String caption = ParsedColumnPositions().CaptionAt(N);
    if (caption.empty()) {
        return String();
    }
    auto is = [&caption](const char16_t* name) { return caption == name; };
    auto money = [&moneyFormat](double value) { return FormatFloat(moneyFormat, value); };
    auto date = [&dateFormat](TDateTime value) { return FormatDateTime(dateFormat, value); };

    if (is(ColRowNumber)) {
        return IntToStr(T.Row());
    }
    if (is(ColDate)) {
        return date(T.Date());
    }
    if (is(ColAmount)) {
        return money(T.Amount());
    }
    if (is(ColWithdrawal)) {
        return T.AmountOut() != 0 ? money(T.AmountOut()) : String();
    }
    if (is(ColDeposit)) {
        return T.AmountIn() != 0 ? money(T.AmountIn()) : String();
    }
    if (is(ColPayee)) {
        return T.Payee();
    }
    if (is(ColDescription)) {
        return T.Memo();
    }
    if (is(ColCheckNumber)) {
        return T.CheckNum();
    }
    if (is(ColBalance)) {
        return money(T.Balance());
    }
    // Kinds other column lists show; this window's grid never has them.
    if (is(ColEntryNumber)) {
        return T.Entry();
    }
    if (is(ColIsAdjustment)) {
        return T.IsAdjustment() ? String(u"yes") : String();
    }
    if (is(ColAccountName)) {
        return T.AccountName();
    }
    if (is(ColAccountNumber)) {
        return T.AccountID();
    }
    if (is(ColAccountType)) {
        return T.AccountRawType();
    }
    if (is(ColOriginalDescription)) {
        return T.Description();
    }
    if (is(ColNotes)) {
        return T.Notes();
    }
    if (is(ColNameType)) {
        return T.NameType();
    }
    if (is(ColReference) || is(ColUniqueTransactionID)) {
        return T.Reference();
    }
    if (is(ColCurrency)) {
        return T.Currency();
    }
    if (is(ColBankID)) {
        return T.BankID();
    }
    if (is(ColTransType)) {
        return T.TransType();
    }
    if (is(ColCategory)) {
        return T.RawCategory();
    }
    if (is(ColTags)) {
        return T.RawTag();
    }
    if (is(ColClass)) {
        return T.RawClass();
    }
    if (is(ColAddress)) {
        return T.Address();
    }
    if (is(ColCleared)) {
        return T.Cleared();
    }
    if (is(ColReimburse)) {
        return T.Reimbursed();
    }
    if (is(ColInvestmentAction)) {
        return T.InvestmentAction();
    }
    if (is(ColSecurityID)) {
        return T.SecurityID();
    }
    if (is(ColSecurityName)) {
        return T.SecurityName();
    }
    if (is(ColTicker)) {
        return T.Ticker();
    }
    if (is(ColPrice)) {
        return FormatFloat(priceFormat, T.Price());
    }
    if (is(ColQuantity)) {
        return FormatFloat(priceFormat, T.Quantity());
    }
    if (is(ColCommission)) {
        return money(T.Commission());
    }
    const char16_t* const splits[] = {ColSplit1, ColSplit2, ColSplit3, ColSplit4};
    const char16_t* const splitCategories[] = {ColSplitCategory1, ColSplitCategory2,
                                               ColSplitCategory3, ColSplitCategory4};
    for (int part = 0; part < 4; ++part) {
        if (is(splits[part])) {
            return money(T.GetSplitAmounts(part));
        }
        if (is(splitCategories[part])) {
            return T.GetSplitCategory(part);
        }
    }
    if (is(ColInitiated)) {
        return date(T.InitiatedDate());
    }
    if (is(ColSettleDate)) {
        return date(T.SettleDate());
    }
    if (is(ColTradeDate)) {
        return date(T.TradeDate());
    }
    if (is(ColParentAccountNumber)) {
        return T.ParentAccountID();
    }
    if (is(ColParentAccountName)) {
        return T.ParentAccountName();
    }
    if (is(ColParentClass)) {
        return T.ParentClass();
    }
    return String();
}

void TfmMain::ViewUpdate()
{
    FGridModel->Refresh();
    grTransactions->viewport()->update();
}

// ---- Option handlers ---------------------------------------------------------------------------

void TfmMain::edYearChange()
{
    Guarded([this] { AdjustYear(edYear->value()); });
}

void TfmMain::AdjustYear(int newyear)
{
    // With nothing loaded the box keeps the year for the next load, which starts from it.
    if (transactions.empty()) {
        return;
    }
    MoveToYear(transactions, newyear);
    FChosenYear = newyear;
    ViewUpdate();
}

void TfmMain::ApplyDateOrder()
{
    if (cbInputDateFormat->currentIndex() >= 0) {
        TDateHelper::SetPreferredDateFormat(Str(cbInputDateFormat->currentText()));
    }
}

void TfmMain::cbInputDateFormatChange()
{
    FOrderChosenFiles.insert(FOrderTakenFiles.begin(), FOrderTakenFiles.end());
    ApplyDateOrder();
    ReloadPDFFile();
}

void TfmMain::PDFLibraryChange()
{
    ReloadPDFFile();
}

void TfmMain::cbEncodingChange()
{
    // The encoding itself plays no part in reading a PDF; the file is only read again.
    ReloadPDFFile();
}

void TfmMain::cbQIFTargetChange()
{
    const int index = cbQIFTarget->currentIndex();
    const String text = TQIFParser::OutputDateFormatForTarget(static_cast<std::uint8_t>(index));
    laQIFOutputDateFormat->setText(QStr(text));
    laQIFOutputDateFormat->setVisible(!text.empty());
    cbQIFOutputDateFormat->setVisible(text.empty());
}

void TfmMain::DuplicatePayeeMemoChange()
{
    PostParse();
    ViewUpdate();
}

void TfmMain::DuplicateMemoPayeeChange()
{
    PostParse();
    ViewUpdate();
}

void TfmMain::ShowDatesChange()
{
    ViewUpdate();
}

void TfmMain::btChangeAmountSignClick()
{
    if (FParsing) {
        return;
    }
    ChangeAmountSigns();
    FSignChanged = !FSignChanged;
    ViewUpdate();
}

void TfmMain::ChangeAmountSigns()
{
    for (const auto& T : transactions) {
        const double in = T->AmountIn();
        const double out = T->AmountOut();
        T->SetAmountIn(out);
        T->SetAmountOut(in);
        for (TParsedTransaction* part : T->Split()) {
            part->SetSplitAmount(-part->SplitAmount());
        }
    }
}
