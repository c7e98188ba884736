#pragma once
// What the window's file dialogs need beyond Qt's: the desktop's own dialog where the platform
// offers one, room for the columns of Qt's own dialog where it does not, and nothing of a
// dialog left on screen once it has closed.

class QFileDialog;
class QWidget;

// Lets the platform's dialog (or the desktop portal) serve when there is one; Qt's own dialog,
// the fallback, opens wide enough for its Name, Size, Type and Date Modified columns. Once for
// each dialog.
void PrepareFileDialog(QFileDialog& dialog);

// Hides what a closed dialog may leave open: the completion list of a name typed into it
// stays on screen over the main window otherwise, and takes the next key or click.
void CloseDialogLeftovers(QWidget& dialog);
