#pragma once
// The common base of the text engines: an engine fills pages with raw text runs, the base
// groups them into lines and merges neighbouring runs into the cells the recogniser reads.

#include "model/Runtime.h"
#include "statement/TextElements.h"

#include <utility>
#include <vector>

// A PDF that cannot be read: missing library, damaged file, wrong password. The message is
// meant for the user.
class EPdfError : public Exception
{
public:
    using Exception::Exception;
};

// Asks the user for a document password ("PDF Password:"). The window implements it with a
// masked input box; tests give scripted answers. Returns false when the user cancels.
class TPasswordPrompt
{
public:
    virtual ~TPasswordPrompt() = default;
    virtual bool AskPassword(const String& prompt, String& password) = 0;
};

// Answers every prompt with one password given beforehand (the tools' --password); an empty
// one counts as a cancelled prompt.
class TFixedPasswordPrompt : public TPasswordPrompt
{
public:
    explicit TFixedPasswordPrompt(String password) : FPassword(std::move(password)) {}
    bool AskPassword(const String&, String& password) override
    {
        password = FPassword;
        return !FPassword.empty();
    }

private:
    String FPassword;
};

// The process-wide prompt the engines use; not owned, none by default (no prompt means the
// user cancelled).
void SetPasswordPrompt(TPasswordPrompt* prompt);
TPasswordPrompt* PasswordPrompt();

// Makes prompt the engines' prompt for its lifetime and restores the previous one after.
class TScopedPasswordPrompt
{
public:
    explicit TScopedPasswordPrompt(TPasswordPrompt* prompt) : FPrevious(PasswordPrompt())
    {
        SetPasswordPrompt(prompt);
    }
    ~TScopedPasswordPrompt() { SetPasswordPrompt(FPrevious); }
    TScopedPasswordPrompt(const TScopedPasswordPrompt&) = delete;
    TScopedPasswordPrompt& operator=(const TScopedPasswordPrompt&) = delete;

private:
    TPasswordPrompt* FPrevious;
};

// Raises EPdfError with CheckReadableFile's sentence when the file is missing, is a folder, is
// anything else but a regular file (a named pipe would block the open) or cannot be read.
// Checked before any library sees the name, so that none of these reads as a statement
// without text.
void CheckStatementFile(const String& fileName);

// Pages as a sentence names them, from runs of page numbers (first and last of each, in
// order): "page 3", "pages 2 and 5", "pages 1 to 4, 7 and 9"; past eight items the pages left
// are counted ("and 12 more").
String PagesText(const std::vector<std::pair<int, int>>& runs);
// Adds pages first to last to runs of pages met in order: a run that goes on grows.
void AddPages(std::vector<std::pair<int, int>>& runs, int first, int last);

// A run's log line: prefix, page number, text, edges, height and kind.
String DescribeRun(const String& prefix, int pageNumber, const TTextElement& e);

class TPDFExtractor
{
public:
    TPDFExtractor() = default;
    virtual ~TPDFExtractor() = default;

    TPDFExtractor(const TPDFExtractor&) = delete;
    TPDFExtractor& operator=(const TPDFExtractor&) = delete;

    // The engine's work: append one page per PDF page with its raw runs in Chars.
    virtual void Parse(const String& fileName, TPageList& pages);
    // CheckStatementFile, Parse, then PostParse; the only entry the recogniser uses.
    void Process(const String& fileName, TPageList& pages);
    // Line grouping and run merging of every page.
    void PostParse(TPageList& pages);
    // One page's line grouping and merging (PostParse calls it for each page).
    static void GroupLines(TPage& page);

    // What the last Process left out, one sentence for each reason naming its pages ("pages 3
    // and 5 skipped: not found in the page tree", "page 2 read in part: compressed data in it
    // is damaged"), after what it says of the whole file; empty when every page was read.
    std::vector<String> Warnings() const;
    // Why the last Process found no text on any page, for "no text found: ...": pages that
    // could not be read (the warnings name them), text left out as turned, pages that show
    // only images (a scan without a text layer), or pages that show nothing with text.
    String NoTextReason() const;

protected:
    // Pages first to last get no text, for the reason given; logged at once, and told by
    // Warnings. Each reason is told once, with all its pages.
    void SkipPages(int first, int last, const String& reason);
    // Page n gives only part of its text, for the reason given; told as SkipPages tells.
    void ReadPageInPart(int n, const String& reason);
    // The document's work bound was reached at firstPage: it and the pages after it up to
    // lastPage are skipped.
    void SkipTooLongDocument(int firstPage, int lastPage);
    // Something of the whole file that costs text, as a sentence ("the file is damaged: ...").
    void NoteDocument(const String& sentence);
    // A page shows an image.
    void NoteImages() { FImagesSeen = true; }
    // Text turned away from the page's upright was left out of the runs.
    void NoteTurnedText() { FTurnedTextSeen = true; }
    // Whether page n was skipped or read in part.
    bool PageNoted(int n) const;

private:
    void NotePages(int first, int last, const String& outcome, const String& reason);

    struct TSkip
    {
        String Outcome; // "skipped", "read in part"
        String Reason;
        std::vector<std::pair<int, int>> Runs;
    };
    std::vector<TSkip> FSkips;
    std::vector<String> FDocumentNotes;
    bool FImagesSeen = false;
    bool FTurnedTextSeen = false;
};
