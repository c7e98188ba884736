#pragma once
// The main window: statements are loaded into the transaction grid, reviewed, their accounts
// named, and converted into one QIF file. Everything runs in the window's event handlers on
// the user-interface thread.
//
// The controls keep the names the rest of the system and the tests know them by; they are
// public so that a test can work the window the way a user would.

#include "model/Runtime.h"

#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QVBoxLayout;
class QWidget;

class TGridColumnFitter;
class TParsedAccount;
class TParsedTransaction;
class TElidedLabel;
class TTransactionGridModel;
class TWindowPasswordPrompt;

struct TMainWindowOptions
{
    // The first idle moment opens the Browse dialog; tests switch it off.
    bool BrowseOnFirstIdle = true;
};

class TfmMain : public QMainWindow
{
public:
    explicit TfmMain(const TMainWindowOptions& options = TMainWindowOptions(),
                     QWidget* parent = nullptr);
    ~TfmMain() override;

    TfmMain(const TfmMain&) = delete;
    TfmMain& operator=(const TfmMain&) = delete;

    // "3.5.8", with the suffix of origin.txt when the bundle carries one; computed once.
    static String GetVersion();
    // The version for a given origin.txt (absent or unreadable: no suffix).
    static String VersionWithOrigin(const String& originFile);
    // The window's size at the first start, on a screen with that much room: four fifths of
    // it each way, but no less than designed where the screen has room for that.
    static QSize FirstStartSize(const QRect& available, const QSize& designed);

    // Shows a file dialog and returns the chosen paths (empty: cancelled). Tests replace it
    // to answer without a user; the dialog arrives fully prepared.
    using TFileDialogRunner = std::function<QStringList(QFileDialog& dialog)>;
    void SetFileDialogRunner(TFileDialogRunner runner);
    // Reads one file into found and returns whether the parse ran to its end, in place of
    // the statement recogniser; foundText tells whether the file held any text at all. Tests
    // replace it to make a parse fail in chosen ways.
    using TParseRunner = std::function<bool(const String& fileName,
                                            std::vector<std::unique_ptr<TParsedTransaction>>& found,
                                            bool& foundText)>;
    void SetParseRunner(TParseRunner runner);
    // The prompt the text engines ask for a document's password while this window is up.
    TWindowPasswordPrompt& WindowPasswordPrompt() const { return *FPasswordPrompt; }

    // ---- Commands --------------------------------------------------------------------
    void btBrowseClick();
    // Enter in the file box: the typed file is loaded as a Browse of that one file would; in
    // the box as the last load left it, that load is read again with all of its files.
    void edFileNameEnter();
    void btSaveClick();
    void btChangeAmountSignClick();
    void miExcelToIIFClick();
    void MenuItem2Click();

    // ---- Loading, grid and account mapping -------------------------------------------
    void ClearListView();
    // Loads one file and appends its transactions; false when nothing was added.
    bool ShowPDFFile(const String& aFileName);
    bool LoadSelectedFile(const String& aFileName);
    // What a parse that found transactions does with them: the window takes them over,
    // numbers them on from the rows it has, and maps their accounts. An empty list shows the
    // no-text message. found is left empty.
    bool AppendParsedTransactions(std::vector<std::unique_ptr<TParsedTransaction>>& found);
    void ReloadPDFFile();
    void PostParse();
    void UpdateAccountMapping();
    void AddAccountMapping(TParsedAccount* A);
    void AdjustYear(int newyear);
    void ViewUpdate();
    String GetTransactionValue(int N, const TParsedTransaction& T, const String& AFormat) const;
    String grTransactionsGetValue(int column, int row) const;

    // ---- Convert ------------------------------------------------------------------------
    bool SaveQIFFile(const String& aFileName);
    // The code page the QIF file is written in: the "Encoding:" entry the user picked, else
    // that of the locale.
    int QIFCodePage() const;
    // The name the save dialog suggests for an input file (folder part excluded).
    static String SuggestedQIFName(const String& inputFileName);

    // ---- State ----------------------------------------------------------------------------
    const std::vector<std::unique_ptr<TParsedTransaction>>& Transactions() const
    {
        return transactions;
    }
    const std::vector<TParsedAccount*>& MappedAccounts() const { return mappedAccounts; }
    // True while a file is being parsed; commands that would start another parse or close
    // the window wait until it ends.
    bool IsParsing() const { return FParsing; }
    TTransactionGridModel* GridModel() const { return FGridModel; }

    // One mapping row: the account's label, its output name and its QIF account type.
    struct TAccountMappingRow
    {
        QWidget* Layout = nullptr;
        QLabel* Label = nullptr;
        QLineEdit* NameEdit = nullptr;
        QComboBox* TypeBox = nullptr;
        int Tag = 0;
    };
    const std::vector<TAccountMappingRow>& AccountMappingRows() const
    {
        return accountMappingLayouts;
    }

    // ---- Controls ---------------------------------------------------------------------------
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    QMenu* miFile = nullptr;
    QAction* MenuItem5 = nullptr; // "Browse"
    QAction* MenuItem6 = nullptr; // "Save"
    QAction* miExcelToIIF = nullptr;
    QAction* miQuit = nullptr;
    QMenu* miHelp = nullptr;
    QAction* MenuItem2 = nullptr; // "Online Help"

    QWidget* Panel1 = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* btBrowse = nullptr;

    QTabWidget* tcMain = nullptr;
    QWidget* tsTransactions = nullptr;
    QWidget* tsSource = nullptr;
    QWidget* tsIssues = nullptr;
    QPlainTextEdit* meSource = nullptr;
    QPlainTextEdit* meIssues = nullptr;

    QTableView* grTransactions = nullptr;

    QWidget* paBottomButtons = nullptr;
    QPushButton* btChangeAmountSign = nullptr;
    QPushButton* btSave = nullptr;
    TElidedLabel* laProgress = nullptr;
    QLabel* laShowDates = nullptr;
    QComboBox* ShowDates = nullptr;

    QWidget* paOUT = nullptr;
    QWidget* paSourceCSVPDFDates = nullptr;
    QLabel* laCSVDatesAs = nullptr;
    QComboBox* cbInputDateFormat = nullptr;
    QCheckBox* ckProcessAsIs = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* edYear = nullptr;
    QWidget* paPDFLibrary = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* PDFLibrary = nullptr;
    QWidget* paOFXEncoding = nullptr;
    QLabel* laOFXEncoding = nullptr;
    QComboBox* cbOFXEncoding = nullptr;
    QWidget* paQIFTarget = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* cbQIFTarget = nullptr;
    QWidget* paQIFOutputDates = nullptr;
    QLabel* laOutputQIFDates = nullptr;
    QComboBox* cbQIFOutputDateFormat = nullptr;
    QLabel* laQIFOutputDateFormat = nullptr;
    QWidget* paOpenAfterSave = nullptr;
    QCheckBox* ckOpenAfterSave = nullptr;
    QWidget* paDuplicatePayeeMemo = nullptr;
    QCheckBox* DuplicatePayeeMemo = nullptr;
    QWidget* paCSVDateFormat = nullptr;
    QLabel* laCSVDates = nullptr;
    QComboBox* cbOutputCSVDateFormat = nullptr;
    QWidget* paDuplicateMemoPayee = nullptr;
    QCheckBox* DuplicateMemoPayee = nullptr;
    QWidget* paOFXBalance = nullptr;
    QLineEdit* edOFXBalance = nullptr;
    QWidget* paOFXVersion = nullptr;
    QComboBox* cbOFXVersion = nullptr;
    QWidget* paOFXBankID = nullptr;
    QLineEdit* edOFXBankID = nullptr;
    QWidget* paCurrency = nullptr;
    QComboBox* cbCurrency = nullptr;
    QWidget* paRegenerateReferences = nullptr;
    QCheckBox* ckRegenerateReferences = nullptr;
    QWidget* paDeterministicReferences = nullptr;
    QCheckBox* ckDeterministicReferences = nullptr;
    QGroupBox* rgCSVTarget = nullptr;
    QWidget* paINTUBID = nullptr;
    QLineEdit* edINTUBID = nullptr;
    QPushButton* btINTUBIDUS = nullptr;
    QPushButton* btINTUBIDCanada = nullptr;
    QPushButton* ButtonLookup = nullptr;

    QScrollArea* Scrollbox1 = nullptr;
    QWidget* paQIFDateFormat = nullptr;
    QComboBox* InputQIFDateFormat = nullptr;
    QWidget* paEncoding = nullptr;
    QComboBox* cbEncoding = nullptr;
    QSplitter* Splitter1 = nullptr;

    // Created with the first mapping row.
    QLabel* AccountMappingLabel = nullptr;
    QScrollArea* ScrollboxMap = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Start-up, in the order the window is built.
    void CreateControls();
    void FormCreate();
    void ConnectHandlers();
    void PopulateColumnsAndMappings();
    void PopulateGridColumns();
    void RestoreBounds();
    // Every caption of the option panel as wide as the widest, so the boxes line up.
    void AlignOptionCaptions();
    // Tab walks the controls in the order they are seen, mapping rows included.
    void UpdateTabOrder();
    void AppIdle();
    // What closing the window remembers.
    void FormCloseQuery();

    // The date recogniser reads ambiguous dates in the order "Dates are:" shows.
    void ApplyDateOrder();

    // Option handlers.
    void edYearChange();
    void cbInputDateFormatChange();
    void PDFLibraryChange();
    void cbEncodingChange();
    void cbQIFTargetChange();
    void DuplicatePayeeMemoChange();
    void DuplicateMemoPayeeChange();
    void ShowDatesChange();
    void btINTUBIDUSClick();
    void btINTUBIDCanadaClick();
    void edQIFAccountMappingChange(int tag, const QString& text);
    void AccountTypeMappingChange(int tag, QComboBox* box);
    void ParseCallback(int stage, const String& stext);

    QStringList RunFileDialog(QFileDialog& dialog);
    // A new list from files (Browse, Enter in the file box): what the user set for the list
    // before (year, sign) and the passwords of its files are forgotten.
    void LoadNewFiles(const QStringList& files);
    // Loads files one after the other into the grid as it stands. A file that cannot be read
    // (or whose password prompt the user closed) is left out and the files after it are read;
    // once the last is read, one message says what there is to say of each file: why it was
    // left out, the pages that could not be read, figures of its own that the rows read do not
    // give. The file box then names the last file that loaded, "Year is:" the year of the
    // latest row; the passwords of the files that did not load are wiped; the keyboard focus
    // is where it was.
    void LoadFiles(const QStringList& files);
    // text as a message about the file being loaded: the file's name comes first on a line
    // of its own.
    String AboutFile(const String& text) const;
    // text about the file being loaded, said with the others once the files are read (at once
    // outside a load).
    void NoteAboutFile(const String& text, uint16_t icon);
    // "Year is:" shows the year of the latest row on show.
    void ShowLatestYear();
    // What the user changed in the loaded list applies to a list read again.
    void ReapplyUserChanges();
    void ChangeAmountSigns();
    void WipePasswords();
    void SetParsing(bool parsing);
    void CreateMappingArea();

    // Runs body as one user command: an error it raises is shown, and the window stays
    // usable. Returns false when body raised.
    bool Guarded(const std::function<void()>& body);
    // Runs body and returns the message of the error it raised, if any (running out of memory
    // is not caught).
    static std::optional<String> FailureOf(const std::function<void()>& body);

    // Fields of the window.
    unsigned lasttick = 0;
    TStringList ColumnNames;
    TStringList CSVHeader;
    String ProfilesFolder;
    bool FirstTime = false;
    std::vector<std::unique_ptr<TParsedTransaction>> transactions;
    std::vector<TParsedAccount*> mappedAccounts;
    std::vector<TAccountMappingRow> accountMappingLayouts;
    TStringList BL;
    TStringList lines;

    TMainWindowOptions FOptions;
    TTransactionGridModel* FGridModel = nullptr;
    TGridColumnFitter* FColumnFitter = nullptr;
    QVBoxLayout* FOptionLayout = nullptr;
    QWidget* FMappingSlot = nullptr;
    std::unique_ptr<TWindowPasswordPrompt> FPasswordPrompt;
    TFileDialogRunner FFileDialogRunner;
    TParseRunner FParseRunner;
    // The files of the last Browse, in their order; a reload reads them all again.
    QStringList FBrowseFiles;
    // The file being loaded: its path as it is opened, and its name.
    String FLoadingFilePath;
    String FLoadingFileName;
    // The last file whose transactions are on show (empty: none loaded).
    QString FShownFile;
    // What the load in progress has to say of its files, a text each naming its file on its
    // first line, and whether one of them is a warning; FLoadNotesKept while a load runs.
    std::vector<String> FLoadNotes;
    bool FLoadNotesWarn = false;
    bool FLoadNotesKept = false;
    // The year the user set for the loaded list (0: the years as read; its latest row takes
    // it) and whether the user changed the sign of its amounts; a reload applies both again.
    int FChosenYear = 0;
    bool FSignChanged = false;
    // The files of the last load whose message said nothing they print settles the order of
    // day and month, and the files for which the user picked an order in "Dates are:" since:
    // the user has decided, and their message no longer says it.
    std::set<String> FOrderTakenFiles;
    std::set<String> FOrderChosenFiles;
    // The passwords of the loaded files that asked for one, by file, in memory only and for
    // as long as the file stays loaded.
    std::map<QString, String> FPasswords;
    // The dialogs' file names as the settings keep them (whole paths).
    String FOpenDialogFileName;
    String FSaveDialogFileName;
    bool FParsing = false;
    bool FCloseRequested = false;
    bool FFormSaved = false;
};
