#include "app/PasswordPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

TWindowPasswordPrompt::TWindowPasswordPrompt(QWidget* parent) : FParent(parent) {}

bool TWindowPasswordPrompt::AskPassword(const String& prompt, String& password)
{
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
    const int result = FRunner ? FRunner(dialog) : dialog.exec();
    QApplication::restoreOverrideCursor();
    if (result != QDialog::Accepted) {
        return false;
    }
    password = dialog.textValue().toStdU16String();
    return true;
}
