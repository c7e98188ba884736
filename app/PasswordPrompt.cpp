/*
 * Asks for a document password in a masked Qt input dialog, or answers once from a password set in
 * advance, and wipes the strings that held passwords when they are replaced or the prompt is
 * destroyed. SetDocumentName resets the per-document state, SetKnownPassword arms the next answer,
 * and AskPassword records whether it was asked, whether it was cancelled and what it answered.
 */
#include "app/PasswordPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

void WipePassword(String& text)
{
    // The characters are overwritten in place first; clear then only sets the length to zero.
    std::fill(text.begin(), text.end(), u'\0');
    text.clear();
}

TWindowPasswordPrompt::TWindowPasswordPrompt(QWidget* parent) : FParent(parent) {}

TWindowPasswordPrompt::~TWindowPasswordPrompt()
{
    WipePassword(FKnown);
    WipePassword(FAnswer);
}

void TWindowPasswordPrompt::SetDocumentName(const String& name)
{
    FDocumentName = name;
    WipePassword(FKnown);
    WipePassword(FAnswer);
    FAsked = false;
    FCancelled = false;
}

void TWindowPasswordPrompt::SetKnownPassword(const String& password)
{
    WipePassword(FKnown);
    FKnown = password;
}

bool TWindowPasswordPrompt::AskPassword(const String& prompt, String& password)
{
    FAsked = true;
    FCancelled = false;
    WipePassword(FAnswer);
    // The known password answers once: it is wiped after copying, so a second ask for the same
    // document shows the dialog.
    if (!FKnown.empty()) {
        password = FKnown;
        FAnswer = FKnown;
        WipePassword(FKnown);
        return true;
    }
    QInputDialog dialog(FParent);
    dialog.setWindowTitle(QString());
    dialog.setInputMode(QInputDialog::TextInput);
    const String label = FDocumentName.empty() ? prompt : FDocumentName + u"\n" + prompt;
    dialog.setLabelText(QString::fromStdU16String(label));
    // A file name is the user's text, not markup.
    for (QLabel* shown : dialog.findChildren<QLabel*>()) {
        shown->setTextFormat(Qt::PlainText);
    }
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setTextValue(QString());
    // The parse runs with a busy cursor; the prompt needs the ordinary one.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // A runner set by SetDialogRunner replaces exec, so tests can answer without a modal loop; the
    // cursor is restored after either one.
    const int result = FRunner ? FRunner(dialog) : dialog.exec();
    QApplication::restoreOverrideCursor();
    // Rejecting leaves the caller's password untouched and Answer empty, since FAnswer was wiped
    // at the start.
    if (result != QDialog::Accepted) {
        FCancelled = true;
        return false;
    }
    password = dialog.textValue().toStdU16String();
    FAnswer = password;
    // The dialog's own copy goes with the dialog; its field is emptied first.
    dialog.setTextValue(QString());
    return true;
}
