#pragma once
// The document password prompt the text engines ask through: a one-line masked input box
// with an empty caption.

#include "statement/PDFExtractor.h"

#include <functional>

class QInputDialog;
class QWidget;

class TWindowPasswordPrompt : public TPasswordPrompt
{
public:
    // Shows the prepared dialog and returns its result; tests replace it to answer.
    using TDialogRunner = std::function<int(QInputDialog& dialog)>;

    explicit TWindowPasswordPrompt(QWidget* parent = nullptr);

    bool AskPassword(const String& prompt, String& password) override;

    void SetDialogRunner(TDialogRunner runner) { FRunner = std::move(runner); }
    // While one of several files is read, its name stands on a line above the prompt, so the
    // user knows which password is asked for; empty: the prompt alone.
    void SetDocumentName(const String& name) { FDocumentName = name; }

private:
    QWidget* FParent;
    TDialogRunner FRunner;
    String FDocumentName;
};
