// Convert: the save dialog and its questions; the file itself is assembled by QIFExport.
// Also the spreadsheet-to-IIF menu command.

#include "app/MainWindow.h"

#include "app/MainWindowHelpers.h"
#include "app/MessageBoxesAndFolders.h"
#include "app/MessageTexts.h"
#include "app/SpreadsheetToIIF.h"
#include "app/TransactionGridModel.h"
#include "app/WidgetHelpers.h"
#include "conversion/CodePages.h"
#include "conversion/QIFExport.h"
#include "conversion/WholeFiles.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "model/ParsedTransactionView.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

using namespace MainWindowInternal;

namespace {

const char16_t QIFExtension[] = u".QIF";
const char16_t NothingToConvertMessage[] =
    u"There are no transactions to convert. Please load a statement first.";

// What Convert says of the texts it wrote with "?" for characters the code page cannot hold,
// and which choice keeps them.
String LostCharactersMessage(const TQIFTextLosses& losses, int codePage)
{
    const auto count = [](size_t n, const char16_t* one, const char16_t* many) {
        return IntToStr(static_cast<int>(n)) + u" " + (n == 1 ? one : many);
    };
    String what;
    if (losses.PayeesOrMemos > 0) {
        what = count(losses.PayeesOrMemos, u"payee or memo", u"payees or memos");
    }
    if (losses.OtherTexts > 0) {
        what += (what.empty() ? u"" : u" and ") +
                count(losses.OtherTexts, u"other text", u"other texts");
    }
    const String codePageName =
        codePage == UTF8CodePage ? String(u"UTF-8") : u"code page " + IntToStr(codePage);
    String text = what + u" held characters that " + codePageName +
                  u" cannot write; the file has \"?\" in their place.";
    if (codePage != UTF8CodePage) {
        text += u" \"UTF8\" in \"Encoding:\" keeps them.";
    }
    return text;
}

// Asks before an existing file is replaced; true when it may be written.
bool MayWrite(const String& fileName)
{
    if (!QFileInfo::exists(QStr(fileName))) {
        return true;
    }
    return MesBox(u"File " + fileName + u" exists. Overwrite?", mbYesNo, u"") == mrYes;
}

// The file a name is written as. Where no file has the name but one in its folder has it in
// another case (an "old.qif" beside the "old.QIF" that a typed "old" becomes), that file: it is
// replaced after the usual question, rather than joined by a second file whose name differs
// from it only in case.
String ExistingInAnyCase(const String& fileName)
{
    const QFileInfo info(QStr(fileName));
    if (info.exists()) {
        return fileName;
    }
    const QDir folder = info.dir();
    QStringList same;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            same << name;
        }
    }
    // Two or more such files: none of them is the one the user named.
    return same.size() == 1 ? Str(folder.filePath(same.first())) : fileName;
}

} // namespace

String TfmMain::SuggestedQIFName(const String& inputFileName)
{
    String name = NameOf(inputFileName);
    const size_t dot = name.find_last_of(u'.');
    String extension;
    if (dot != String::npos) {
        extension = name.substr(dot);
        name.resize(dot);
    }
    // Converting a QIF file must not suggest the input itself.
    if (SameText(extension, QIFExtension)) {
        name += u"-new";
    }
    return WithExtension(name, QIFExtension);
}

void TfmMain::btSaveClick()
{
    if (FParsing) {
        return;
    }
    // An empty QIF file would look like a conversion that worked.
    if (transactions.empty()) {
        MesBox(NothingToConvertMessage, mbIconInformation, u"");
        return;
    }
    if (cbOutputCSVDateFormat->currentIndex() >= 0) {
        TParsedTransactionView::SetOutputDateFormat(
            TDateHelper::NormalizeDateFormat(Str(cbOutputCSVDateFormat->currentText())));
    }

    // Named after the file on show: the file box may name one that did not load.
    const String input = Str(FShownFile.isEmpty() ? edFileName->text() : FShownFile);
    const String folder = FolderOf(input);
    if (!folder.empty()) {
        SaveDialog1->setDirectory(QStr(folder));
    }
    SaveDialog1->setNameFilters(
        QtNameFilters(String(u"(*") + QIFExtension + u")|*" + QIFExtension));
    SaveDialog1->selectFile(QStr(SuggestedQIFName(input)));

    const QStringList chosen = RunFileDialog(*SaveDialog1);
    if (chosen.isEmpty()) {
        return;
    }
    FSaveDialogFileName = Str(chosen.first());
    // The file written carries ".QIF" in the user's own case, or gets it, or is the file of that
    // name in another case; the question is about that file, not the name typed in the dialog.
    const String target = ExistingInAnyCase(WithOwnExtension(FSaveDialogFileName, QIFExtension));
    if (!MayWrite(target)) {
        return;
    }
    SaveQIFFile(target);
}

bool TfmMain::SaveQIFFile(const String& aFileName)
{
    if (FParsing) {
        return false;
    }
    const int index = cbQIFTarget->currentIndex();
    const auto target = static_cast<std::uint8_t>(index < 0 ? 0 : index);
    const String dateFormat = Str(cbQIFOutputDateFormat->currentText());
    const int codePage = QIFCodePage();
    // Why the file was not written, in the system's words.
    String failure;
    TQIFTextLosses losses;
    try {
        losses = WriteQIFFile(aFileName, transactions, target, dateFormat, codePage);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const EFileSaveError& e) {
        failure = e.Reason();
    } catch (const Exception& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = FromUtf8(e.what());
    }
    // The list is in output order now, written or not; the grid shows that order.
    ViewUpdate();
    if (!failure.empty()) {
        laProgress->SetFullText(QString());
        MesBox(String(sCannotSaveToFile) + u": " + aFileName + u"\n" + failure, mbIconWarning, u"");
        return false;
    }
    const size_t count = transactions.size();
    laProgress->SetFullText(QStr(IntToStr(static_cast<int>(count)) +
                                 (count == 1 ? u" transaction" : u" transactions") +
                                 u" written to " + aFileName));
    if (losses.Any()) {
        MesBox(LostCharactersMessage(losses, codePage), mbIconWarning, u"");
    }
    return true;
}

int TfmMain::QIFCodePage() const
{
    const int chosen =
        cbOFXEncoding->currentIndex() > 0 ? EncodingCodePage(Str(cbOFXEncoding->currentText())) : 0;
    return chosen != 0 ? chosen : OutputCodePage();
}

void TfmMain::miExcelToIIFClick()
{
    if (FParsing) {
        return;
    }
    const String current = Trim(Str(edFileName->text()));
    if (!current.empty()) {
        const String folder = FolderOf(current);
        if (!folder.empty() && QFileInfo(QStr(folder)).isDir()) {
            OpenDialog1->setDirectory(QStr(folder));
        }
        OpenDialog1->selectFile(QStr(NameOf(current)));
    }
    const QStringList chosen = RunFileDialog(*OpenDialog1);
    if (chosen.isEmpty()) {
        return;
    }
    const String source = Str(chosen.first());
    FOpenDialogFileName = source;
    const String target = IIFFileNameFor(source);
    try {
        if (!MayWrite(target)) {
            return;
        }
        // The old file is replaced only once the new one is complete.
        ConvertSpreadsheetToIIF(source, target, OutputCodePage());
        MesBox(target + u" is created.", mbIconInformation, u"");
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        MesBox(sCannotOpenExcelFile, mbIconWarning, u"");
    }
}
