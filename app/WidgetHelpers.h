#pragma once
// Small helpers of the window: combo box selection, plain messages, opening files, boxes the
// wheel changes only once clicked into, a label that shortens its text to fit.

#include "model/Runtime.h"

#include <QLabel>

class QComboBox;

class TFNCUI
{
public:
    // Selects the item whose text equals value (ignoring case); when there is none and the
    // box has items, the first item; a box without items is left as it is.
    static void SetComboBox(QComboBox* ComboBox, const String& value);
    // A plain message box with one OK button (through MesBox, so tests can answer it).
    static void ShowMessage(const String& s);
    // Opens FileName with its default application.
    static void OpenFile(const String& FileName);
};

// Every list and number box of window (QComboBox, QAbstractSpinBox), those added to it later
// too, changes only when the user works it: it takes the keyboard focus on a click or Tab but
// not from the wheel, and a wheel notch over it without the focus goes to the panel under it,
// which scrolls. Boxes of other windows, the window's dialogs among them, are left as they are.
void BoxesChangeOnlyWhenWorked(QWidget* window);

// A one-line label whose text never widens the window: where the label is too narrow, the
// middle of the text gives way to "…" (a path keeps its start and its file name), and the
// whole text shows as the tooltip.
class TElidedLabel : public QLabel
{
public:
    explicit TElidedLabel(const QString& text, QWidget* parent = nullptr);
    void SetFullText(const QString& text);
    const QString& FullText() const { return FFullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString FFullText;
};
