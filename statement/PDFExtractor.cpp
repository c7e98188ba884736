#include "statement/PDFExtractor.h"

#include "model/AppLog.h"
#include "model/FileCheck.h"
#include "model/MatchHelper.h"
#include "model/TextAndNumberHelpers.h"

#include <algorithm>

namespace {

TPasswordPrompt* GPasswordPrompt = nullptr;

} // namespace

void CheckStatementFile(const String& fileName)
{
    if (const TFileCheck check = CheckReadableFile(fileName, u"a PDF file"); !check.Readable()) {
        throw EPdfError(check.Message);
    }
}

String DescribeRun(const String& prefix, int pageNumber, const TTextElement& e)
{
    return prefix + IntToStr(pageNumber) + u":" + e.Value() + u";(t:" + IntToStr(e.Top) + u";b:" +
           IntToStr(e.Bottom()) + u";l:" + IntToStr(e.Left) + u";r:" + IntToStr(e.Right()) +
           u";h:" + IntToStr(e.Height) + u";t:" + e.ElementTypeAsString() + u")";
}

String PagesText(const std::vector<std::pair<int, int>>& runs)
{
    // A run of two pages is two items, a longer one is one ("1 to 4").
    constexpr size_t MaxItems = 8;
    std::vector<String> items;
    long long more = 0;
    const bool single = runs.size() == 1 && runs.front().first == runs.front().second;
    for (const auto& [first, last] : runs) {
        if (last > first + 1) {
            if (items.size() < MaxItems) {
                items.push_back(IntToStr(first) + u" to " + IntToStr(last));
            } else {
                more += static_cast<long long>(last) - first + 1;
            }
            continue;
        }
        for (long long n = first; n <= last; ++n) {
            if (items.size() < MaxItems) {
                items.push_back(IntToStr(n));
            } else {
                ++more;
            }
        }
    }
    String text = single ? u"page " : u"pages ";
    for (size_t k = 0; k < items.size(); ++k) {
        if (k > 0) {
            text += k + 1 == items.size() && more == 0 ? u" and " : u", ";
        }
        text += items[k];
    }
    if (more > 0) {
        text += u" and " + IntToStr(more) + u" more";
    }
    return text;
}

void AddPages(std::vector<std::pair<int, int>>& runs, int first, int last)
{
    if (!runs.empty() && runs.back().second + 1 == first) {
        runs.back().second = last;
    } else {
        runs.emplace_back(first, last);
    }
}

void TPDFExtractor::NotePages(int first, int last, const String& outcome, const String& reason)
{
    auto skip = std::find_if(FSkips.begin(), FSkips.end(), [&](const TSkip& s) {
        return s.Outcome == outcome && s.Reason == reason;
    });
    if (skip == FSkips.end()) {
        FSkips.push_back({outcome, reason, {}});
        skip = FSkips.end() - 1;
    }
    AddPages(skip->Runs, first, last);
    if (LogSinkAttached()) {
        log(PagesText({{first, last}}) + u" " + outcome + u": " + reason);
    }
}

void TPDFExtractor::SkipPages(int first, int last, const String& reason)
{
    NotePages(first, last, u"skipped", reason);
}

void TPDFExtractor::ReadPageInPart(int n, const String& reason)
{
    NotePages(n, n, u"read in part", reason);
}

bool TPDFExtractor::PageNoted(int n) const
{
    return std::any_of(FSkips.begin(), FSkips.end(), [n](const TSkip& skip) {
        return std::any_of(skip.Runs.begin(), skip.Runs.end(),
                           [n](const auto& run) { return run.first <= n && n <= run.second; });
    });
}

void TPDFExtractor::NoteDocument(const String& sentence)
{
    if (std::find(FDocumentNotes.begin(), FDocumentNotes.end(), sentence) == FDocumentNotes.end()) {
        FDocumentNotes.push_back(sentence);
        log(sentence);
    }
}

String TPDFExtractor::NoTextReason() const
{
    if (!FSkips.empty() || !FDocumentNotes.empty()) {
        return u"the pages that could be read hold none";
    }
    if (FTurnedTextSeen) {
        return u"its text is set at an angle, and rows are read from upright text only";
    }
    if (FImagesSeen) {
        return u"a scanned statement without a text layer holds none";
    }
    return u"its pages show neither text nor images";
}

void TPDFExtractor::SkipTooLongDocument(int firstPage, int lastPage)
{
    SkipPages(firstPage, lastPage, u"the document would take too long to read");
}

std::vector<String> TPDFExtractor::Warnings() const
{
    std::vector<String> warnings = FDocumentNotes;
    for (const TSkip& skip : FSkips) {
        warnings.push_back(PagesText(skip.Runs) + u" " + skip.Outcome + u": " + skip.Reason);
    }
    return warnings;
}

void SetPasswordPrompt(TPasswordPrompt* prompt)
{
    GPasswordPrompt = prompt;
}

TPasswordPrompt* PasswordPrompt()
{
    return GPasswordPrompt;
}

void TPDFExtractor::Parse(const String& fileName, TPageList& pages)
{
    log(u"no PDFExtractor descendent defined");
}

void TPDFExtractor::Process(const String& fileName, TPageList& pages)
{
    FSkips.clear();
    FDocumentNotes.clear();
    FImagesSeen = false;
    FTurnedTextSeen = false;
    CheckStatementFile(fileName);
    Parse(fileName, pages);
    PostParse(pages);
}

void TPDFExtractor::PostParse(TPageList& pages)
{
    for (const std::unique_ptr<TPage>& page : pages) {
        GroupLines(*page);
    }
}

namespace {

// Longer than any cell of a statement line (a long description is a few hundred characters).
constexpr size_t MaxMergedRunLength = 2000;

// A dash or a minus sign drawn a few units high: no letter or digit, under half the height
// of the line's span.
bool IsMark(const TTextElement& run, const TLine& line)
{
    const String& v = run.Value();
    return 2LL * run.Height < line.Bottom - line.Top &&
           std::none_of(v.begin(), v.end(), [](char16_t c) { return IsLetter(c) || IsDigit(c); });
}

// A comma (or semicolon) a few units high: a mark that hangs below the baseline.
bool IsHangingMark(const TTextElement& run, const TLine& line)
{
    const String v = Trim(run.Value());
    return IsMark(run, line) && !v.empty() &&
           std::all_of(v.begin(), v.end(), [](char16_t c) { return c == u',' || c == u';'; });
}

// A fifth of the line's median run height, at least 3. The median, not the average: a dash
// a few units high between "02" and "10" would pull an average down until the pieces of one
// date no longer join. Marks (dashes, minus signs) are left out of it: on a line of a few
// words and several dashes they would be the median. heights is scratch space.
int GapUnit(const TLine& line, std::vector<int>& heights)
{
    heights.clear();
    for (const TTextElement* raw : line.Texts) {
        if (!IsMark(*raw, line)) {
            heights.push_back(raw->Height);
        }
    }
    if (heights.empty()) {
        for (const TTextElement* raw : line.Texts) {
            heights.push_back(raw->Height);
        }
    }
    if (heights.empty()) {
        return 3;
    }
    const size_t half = heights.size() / 2;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(half),
                     heights.end());
    double median = heights[half];
    if (heights.size() % 2 == 0) {
        const int below =
            *std::max_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(half));
        median = (static_cast<double>(below) + median) / 2;
    }
    return std::max(static_cast<int>(Round(median * 20 / 100)), 3);
}

// How the next raw run goes on from the cell before it on a line.
enum class TJoin
{
    Touching, // the same word
    Blank,    // a word of the same cell, after a blank
    Apart,    // a cell of its own, unless text joins text as one phrase
};

// With their fonts' sizes the two runs are measured as the page sets their characters, from
// the advance of the last character before to the first after: under a tenth of the larger
// size they touch, up to 2/7 of it (a word space) they are two words of one cell, as the
// built-in engine's text funnel makes its blocks. Runs whose glyphs overlap by more than a tenth of
// the size are drawn over each other, not beside. Without a font size runs closer than two gap
// units touch: PDFs draw dates and amounts in touching pieces ("0", "1", "/01/2021"; "141."
// "96").
TJoin JoinAfter(const TTextElement& last, const TTextElement& next, int gapUnit)
{
    const long long gap = static_cast<long long>(next.Left) - last.Right();
    const long long em = std::max(last.FontSize, next.FontSize);
    if (std::min(last.FontSize, next.FontSize) <= 0) {
        return gap >= 0 && gap < 2LL * gapUnit ? TJoin::Touching : TJoin::Apart;
    }
    const long long set = (static_cast<long long>(next.Left) - next.AdvanceBefore) -
                          (static_cast<long long>(last.Right()) + last.AdvanceAfter);
    if (gap < 0 && set * 10 <= -em) {
        return TJoin::Apart;
    }
    if (set * 10 < em) {
        return TJoin::Touching;
    }
    // A blank drawn between them that fills the gap makes them two words of one text, whatever
    // its width, as a funnel's block keeps the blanks of its string. Positions in whole units
    // may each be half a unit off: a word space as wide as the limit (a Helvetica blank is
    // 0.278 of its size), or a drawn blank as wide as the gap, must not fall beyond it by
    // their rounding.
    const long long loose = set - 1;
    const bool drawnBlank = last.BlankAfter > 0 && (loose - last.BlankAfter) * 10 < em;
    return drawnBlank || loose * 7 < em * 2 ? TJoin::Blank : TJoin::Apart;
}

} // namespace

void TPDFExtractor::GroupLines(TPage& page)
{
    SortElements(page.Chars, TextElementCharComparer);

    // A run below the current line's middle opens the next line, unless it lies wholly inside
    // the line's top-to-bottom span: a dash or a minus sign set apart is drawn a few units high
    // around the line's middle, and its top may fall just below it. A comma that starts inside
    // the span belongs to the line too: drawn apart from the digits around it, it hangs below
    // their baseline.
    TLine* line = nullptr;
    int lineCount = 0;
    for (const std::unique_ptr<TTextElement>& raw : page.Chars) {
        const bool inside = line != nullptr && raw->Top >= line->Top &&
                            (raw->Bottom() <= line->Bottom ||
                             (raw->Top <= line->Bottom && IsHangingMark(*raw, *line)));
        if (line == nullptr || (raw->Top > line->Middle && !inside)) {
            page.Lines.push_back(std::make_unique<TLine>());
            line = page.Lines.back().get();
            line->LineNumber = ++lineCount;
        }
        // A mark inside the line's span leaves the middle where the line's text put it: a dash a
        // few units high would pull the middle down to the lower edge, and the next line's cells
        // would join this one.
        const bool mark = inside && IsMark(*raw, *line);
        const int middle = line ? line->Middle : 0;
        line->AddText(raw.get());
        if (mark) {
            line->Middle = middle;
        }
        raw->LineNumber = line->LineNumber;
    }

    std::vector<int> heights;
    for (const std::unique_ptr<TLine>& current : page.Lines) {
        SortElements(current->Texts, TextElementStrictLeftComparer);
        TTextElement* run = nullptr;
        const TTextElement* last = nullptr;
        const int gapUnit = GapUnit(*current, heights);
        for (TTextElement* raw : current->Texts) {
            raw->RefreshValue(FixSpace(raw->Value()));
            raw->RefreshValue(ReplaceAll(raw->Value(), u"\u2013", u"-"));
            raw->RefreshValue(ReplaceAll(raw->Value(), u"\u2014", u"-"));

            if (run == nullptr) {
                page.Texts.push_back(TTextElement::Duplicate(*raw));
                run = page.Texts.back().get();
            } else {
                // Touching runs are one word and runs a word space apart one cell, whatever
                // they hold. Text runs up to four gap units apart are one phrase; numbers and
                // dates further apart stay cells of their own.
                // A cell that grew past any real one stops growing: every join classifies the
                // whole text again, so a line of countless touching pieces would take quadratic
                // time.
                const long long gap = static_cast<long long>(raw->Left) - run->Right();
                const bool bothText = raw->isText() && run->isText();
                const bool roomLeft = run->Value().size() < MaxMergedRunLength;
                const TJoin join = JoinAfter(*last, *raw, gapUnit);
                if (join == TJoin::Touching && roomLeft) {
                    // A blank that ends the one and starts the other is one blank.
                    const bool seam = !run->Value().empty() && run->Value().back() == u' ' &&
                                      !raw->Value().empty() && raw->Value().front() == u' ';
                    run->SetValue(run->Value() + (seam ? raw->Value().substr(1) : raw->Value()));
                    run->Width = raw->Right() - run->Left + 1;
                } else if (roomLeft && (join == TJoin::Blank ||
                                        (gap >= 0 && gap < 4LL * gapUnit && bothText))) {
                    run->SetValue(Trim(run->Value()) + u" " + TrimLeft(raw->Value()));
                    run->Width = raw->Right() - run->Left + 1;
                } else {
                    page.Texts.push_back(TTextElement::Duplicate(*raw));
                    run = page.Texts.back().get();
                }
            }

            // Text drawn twice at the same place (overprinting) is kept once.
            if (page.Texts.size() > 2) {
                TTextElement* last = page.Texts[page.Texts.size() - 1].get();
                TTextElement* previous = page.Texts[page.Texts.size() - 2].get();
                if (last->Top == previous->Top && last->Left == previous->Left &&
                    TMatchHelper::Match(last->Value(), previous->Value(), true, true)) {
                    page.Texts.pop_back();
                    run = previous;
                }
            }
            last = raw;
        }
    }

    if (LogSinkAttached()) {
        for (const std::unique_ptr<TTextElement>& e : page.Texts) {
            log(DescribeRun(u"final: p. ", page.Number, *e));
        }
    }
}
