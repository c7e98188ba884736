/*
 * Shows modal message boxes through Qt unless a process-wide hook answers them, and finds the
 * user's Downloads folder. MesBox checks the hook on every call, so a hook set with
 * SetMessageBoxHook also answers every later MesBoxYN.
 */
#include "app/MessageBoxesAndFolders.h"

#include <QMessageBox>
#include <QStandardPaths>
#include <QString>

namespace {

TMessageBoxHook& Hook()
{
    // A function-local static, built on first use, so the hook slot exists before any box is asked
    // for; it stays empty until SetMessageBoxHook fills it.
    static TMessageBoxHook hook;
    return hook;
}

QMessageBox::Icon IconFor(uint16_t flags)
{
    // Only the icon bits decide: 36 (Yes/No plus question) masks to 32, which has no case and
    // falls to the question icon, as does 0.
    switch (flags & 0xF0) {
    case 16:
        return QMessageBox::Critical;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::Question;
    }
}

} // namespace

TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook)
{
    // Moving out and then assigning leaves exactly the new hook in place; passing an empty hook
    // returns the old one and makes MesBox show real boxes again.
    TMessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

int MesBox(const String& text, uint16_t flags, const String& caption)
{
    if (Hook()) {
        return Hook()(text, flags);
    }
    const bool yesNo = (flags & mbYesNo) != 0;
    QMessageBox box(IconFor(flags), QString(), QString::fromStdU16String(text),
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
    // Texts carry file names and statement text; markup in them must show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    default:
        // Any other result counts as No for a Yes/No box and as Cancel for an OK box.
        return yesNo ? mrNo : mrCancel;
    }
}

bool MesBoxYN(const String& text)
{
    return MesBox(text, mbYesNo | mbIconQuestion, String()) == mrYes;
}

String GetDownloadsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Trailing slashes are removed, but a lone "/" stays, so the root is still a path; an empty
    // location stays empty.
    while (folder.size() > 1 && folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder.toStdU16String();
}
