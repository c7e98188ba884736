#pragma once
// The document password prompt the text engines ask through: a one-line masked input box
// with an empty caption. It can answer once with a password the window already knows for the
// document, so that reading a file again does not ask again.

#include "statement/PDFExtractor.h"

#include <functional>

class QInputDialog;
class QWidget;

// Overwrites the characters before emptying the text, so that a password does not linger in
// memory the program has let go of.
void WipePassword(String& text);

class TWindowPasswordPrompt : public TPasswordPrompt
{
public:
    // Shows the prepared dialog and returns its result; tests replace it to answer.
    using TDialogRunner = std::function<int(QInputDialog& dialog)>;

    explicit TWindowPasswordPrompt(QWidget* parent = nullptr);
    ~TWindowPasswordPrompt() override;
    TWindowPasswordPrompt(const TWindowPasswordPrompt&) = delete;
    TWindowPasswordPrompt& operator=(const TWindowPasswordPrompt&) = delete;

    bool AskPassword(const String& prompt, String& password) override;

    void SetDialogRunner(TDialogRunner runner) { FRunner = std::move(runner); }
    // Starts a document: its name stands on a line above the prompt, so the user knows which
    // password is asked for (empty: the prompt alone); what the prompt knew or was told for the
    // document before is wiped.
    void SetDocumentName(const String& name);
    // The next prompt for this document is answered with password without asking the user.
    void SetKnownPassword(const String& password);
    // Whether the engines asked for this document's password, and the password the prompt
    // answered with (empty when none).
    bool Asked() const { return FAsked; }
    const String& Answer() const { return FAnswer; }
    // Whether the user closed this document's prompt without giving a password.
    bool Cancelled() const { return FCancelled; }

private:
    QWidget* FParent;
    TDialogRunner FRunner;
    String FDocumentName;
    String FKnown;
    String FAnswer;
    bool FAsked = false;
    bool FCancelled = false;
};
