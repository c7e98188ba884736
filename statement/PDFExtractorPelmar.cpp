#include "statement/PDFExtractorPelmar.h"

#include "model/AppLog.h"
#include "model/TextAndNumberHelpers.h"
#include "pdf/text/LibraryLog.h"
#include "pdf/text/TamselText.h"
#include "statement/PDFExtractorPDFium.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The library's failures reach the application log while a file is read.
class TLibraryLogToApplicationLog
{
public:
    TLibraryLogToApplicationLog()
        : FPrevious(SetPDFLibraryLog([](const std::string& Message) { log(FromUtf8(Message)); }))
    {
    }
    ~TLibraryLogToApplicationLog() { SetPDFLibraryLog(std::move(FPrevious)); }
    TLibraryLogToApplicationLog(const TLibraryLogToApplicationLog&) = delete;
    TLibraryLogToApplicationLog& operator=(const TLibraryLogToApplicationLog&) = delete;

private:
    TPDFLibraryLogSink FPrevious;
};

constexpr long double k = TPDFExtractorPDFium::k;

// A page size in points as 1/300 inch, rounded half to even; 10000 for a page without one.
int PageSize(double points)
{
    const int size = TPDFExtractorPDFium::PageSize(points);
    return size == 0 ? 10000 : size;
}

int Trunc(long double value)
{
    if (!(std::fabs(value) < 2e9L)) {
        return value > 0 ? 2000000000 : (value < 0 ? -2000000000 : 0);
    }
    return static_cast<int>(value);
}

// A text size in points as 1/300 inch; 0 for none the positions can hold.
int FontSize(double points)
{
    const long double size = static_cast<long double>(points) * k;
    return std::isfinite(points) && size > 0 && size < MaxTextPosition ? Trunc(size + 0.5L) : 0;
}

// A block's box runs from its first character's origin to the end of its last one's advance,
// over the blanks its text ends with (blank wide, as 1/300 inch): the gap to the next run is
// measured from the last character that is no blank, as drawn, and the run's whole units
// leave the rounding, which that gap takes back.
void SetAdvances(TTextElement& run, long double left, long double right, long double blank)
{
    if (run.FontSize > 0) {
        run.AdvanceBefore = run.Left - Trunc(left + 0.5L);
        run.AdvanceAfter = Trunc(right - blank + 0.5L) - run.Right();
        run.BlankAfter = Trunc(blank + 0.5L);
    }
}

// The extraction settings the engine gives the library: option id and value.
constexpr std::array<std::pair<int, int>, 11> ExtractionOptions = {{
    {1, 0},  // IgnoreFont
    {2, 0},  // IgnoreColor
    {3, 0},  // IgnoreBlocks
    {6, 0},  // IgnoreDescenders
    {7, 0},  // IgnoreOverlaps
    {8, 1},  // IgnoreDuplicates
    {9, 1},  // SplitOnDoubleSpace
    {10, 0}, // TrimCharsOutsideArea
    {11, 0}, // SpecialMatch
    {12, 0}, // IgnoreRotated: turned text is kept; table lines leave it out below
    {13, 0}, // TrimWhitespace
}};

// Blocks read from a page whose block count reads 0: until the first empty text, at most.
constexpr int MaxUncountedBlocks = 10000;
// Runs of one page handed to the recogniser. Reading a page's rows costs more than linear time
// in its runs (a word split off a cell goes into the middle of the page's list): one row a
// line down a page of 250,000 lines (10 MB of content) took 47 s, minutes under the
// sanitizers; 50,000 take 5 s. A statement page holds some hundreds of runs (the corpus's
// fullest about 2,600), one of 5,000 rows of four cells drawn down past the page's foot 20,000.
// A page of more is skipped, as PDFium's road skips one of more than 10,000 text objects.
constexpr std::size_t MaxPageRuns = 50000;
// Longer texts are not table cells: such a block is cut into pieces no longer.
constexpr std::size_t MaxBlockText = 1000;
// How far a block's upper left corner may lie beside its lower left one, in block heights.
constexpr long double MaxSkew = 0.1L;

// Where text longer than MaxBlockText is cut: after the last blank that leaves a piece of at
// most that length, or at that length when there is none; never inside a surrogate pair.
std::vector<std::pair<std::size_t, std::size_t>> Pieces(const String& text)
{
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.size(), start + MaxBlockText);
        if (end < text.size()) {
            std::size_t blank = end;
            while (blank > start && text[blank] != u' ') {
                --blank;
            }
            if (blank > start) {
                end = blank;
            } else if ((text[end] & 0xFC00) == 0xDC00) {
                --end;
            }
        }
        pieces.emplace_back(start, end);
        start = end;
        while (start < text.size() && text[start] == u' ') {
            ++start;
        }
    }
    return pieces;
}

// Adds to reasons those of a page's problem (reasons joined by "; ") not yet among them.
void AddReasons(std::vector<String>& reasons, const String& problem)
{
    std::size_t start = 0;
    while (start <= problem.size()) {
        const std::size_t end = std::min(problem.find(u"; ", start), problem.size());
        const String reason = problem.substr(start, end - start);
        if (!reason.empty() && std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
            reasons.push_back(reason);
        }
        start = end + 2;
    }
}

} // namespace

String TPDFExtractorPelmar::OpenErrorMessage(std::int32_t errorCode)
{
    switch (errorCode) {
    case TTamsel::ErrorCouldNotOpen:
    case TTamsel::ErrorFileNotFound:
        return u"File not found or could not be opened";
    case TTamsel::ErrorPublicKeySecurity:
        return u"Unsupported security scheme: the file is secured with certificates (public-key "
               u"security), not with a password";
    case TTamsel::ErrorBadPassword:
        return u"Password required or incorrect password";
    case TTamsel::ErrorUnsupportedEncryption:
        return u"Unsupported security scheme";
    case TTamsel::ErrorBadStructure:
        return u"File corrupted: its cross-reference table or trailer cannot be read";
    case TTamsel::ErrorNotPDF:
        return u"File not in PDF format";
    default:
        return u"Cannot load PDF document";
    }
}

String TPDFExtractorPelmar::alphaonly(const String& s)
{
    String result;
    for (const char16_t c : s) {
        if (c != u' ' && c != u'(' && c != u')' && c != u'-') {
            result += c;
        }
    }
    return result;
}

void TPDFExtractorPelmar::SetExtractionOptions(TTamsel& Library)
{
    for (const auto& [id, value] : ExtractionOptions) {
        Library.DASetTextExtractionOptions(id, value);
    }
}

void TPDFExtractorPelmar::Parse(const String& fileName, TPageList& pages)
{
    CheckStatementFile(fileName);
    const TLibraryLogToApplicationLog libraryLog;
    TPelmarPDFLibrary library;
    SetExtractionOptions(library);
    library.SetMeasurementUnits(0);
    std::int32_t file = library.DAOpenFileReadOnly(fileName, u"");
    std::int32_t error = file == 0 ? library.LastErrorCode() : 0;
    if (error == TTamsel::ErrorBadPassword) {
        String entered;
        TPasswordPrompt* prompt = PasswordPrompt();
        if (prompt != nullptr && prompt->AskPassword(u"PDF Password:", entered)) {
            file = library.DAOpenFileReadOnly(fileName, entered);
            error = file == 0 ? library.LastErrorCode() : 0;
        }
        std::fill(entered.begin(), entered.end(), u'\0');
    }
    if (file == 0) {
        throw EPdfError(OpenErrorMessage(error));
    }
    library.DASetTextExtractionWordGap(WordGap);

    const std::int32_t pageCount = library.DAGetPageCount(file);
    const bool logging = LogSinkAttached();
    // A page that cannot be read costs that page; the file fails only when none is left.
    std::int32_t missing = 0;                    // pages the page tree does not give
    std::vector<std::pair<int, int>> unreadable; // pages whose content gives nothing
    std::int32_t unreadablePages = 0;
    std::vector<String> unreadableReasons;
    for (std::int32_t n = 1; n <= pageCount; ++n) {
        const std::int32_t pageRef = library.DAFindPage(file, n);
        if (pageRef <= 0) {
            SkipPages(n, n, u"not found in the page tree");
            ++missing;
            continue;
        }
        pages.push_back(std::make_unique<TPage>());
        TPage& page = *pages.back();
        page.Number = n;
        // Blocks come in the page's shown orientation: a quarter turn swaps its sides.
        const bool sideways = library.DAGetPageRotation(file, pageRef) % 180 != 0;
        const double height = library.DAGetPageHeight(file, pageRef);
        const double width = library.DAGetPageWidth(file, pageRef);
        page.Height = PageSize(sideways ? width : height);
        page.Width = PageSize(sideways ? height : width);
        if (n == 1) {
            page.Filename = fileName;
        }

        const std::int32_t list = library.DAExtractPageTextBlocks(file, pageRef, 3);
        const std::int32_t pageError = library.LastErrorCode();
        if (pageError == TTamselText::ErrorPageContentUnreadable) {
            const String reason = library.DAGetPageTextProblem();
            if (list > 0) {
                ReadPageInPart(n, reason);
            } else {
                SkipPages(n, n, reason);
                AddPages(unreadable, n, n);
                ++unreadablePages;
                AddReasons(unreadableReasons, reason);
            }
        }
        if (list <= 0) {
            if (pageError == TTamselText::ErrorTextWorkSpent) {
                SkipTooLongDocument(n, pageCount);
                break;
            }
            continue;
        }
        const std::int32_t count = library.DAGetTextBlockCount(list);
        const std::int32_t last = count > 0 ? count : MaxUncountedBlocks;
        for (std::int32_t i = 1; i <= last; ++i) {
            const String text = Trim(FixSpace(library.DAGetTextBlockText(list, i)));
            if (text.empty()) {
                if (count == 0) {
                    break;
                }
                continue;
            }
            // Corners keep their sign: text drawn below or left of the page box (a long
            // statement in one content stream running down past the page) would otherwise be
            // mirrored onto the text drawn on the page, and two rows become one.
            long double b[9] = {};
            for (int bound = 1; bound <= 8; ++bound) {
                b[bound] = library.DAGetTextBlockBound(list, i, bound) * k;
            }
            // Turned text (a sideways margin note) is no table cell, but the OCR layer of a
            // scanned page is often skewed by a degree or two: up to about six degrees the
            // block is read as upright.
            if (std::fabs(b[1] - b[7]) > MaxSkew * std::fabs(b[8] - b[2])) {
                log(text + u" - skipped, text orientation is not default");
                NoteTurnedText();
                continue;
            }
            // A block reaching past the page's right edge ends there.
            const long double right = std::min(std::max(b[3], b[5]), (long double)page.Width);
            // Blanks a block begins with stand before its text, which begins after them.
            const long double left = std::min(
                b[1] + static_cast<long double>(library.DAGetTextBlockLeadingBlank(list, i)) * k,
                std::max(b[1], right));
            const long double top = std::max(b[6], b[8]);
            const long double bottom = std::min(b[2], b[4]);
            const int height = std::clamp(Trunc(std::fabs(top - bottom)), 8, 100);
            const int fontSize = FontSize(library.DAGetTextBlockFontSize(list, i));
            const long double blank =
                std::min(static_cast<long double>(library.DAGetTextBlockTrailingBlank(list, i)) * k,
                         std::fabs(right - left));
            // The pieces of a long block share its width by their share of its characters.
            const auto edge = [&](std::size_t at) {
                return at == 0
                           ? left
                           : (at == text.size() ? right : left + (right - left) * at / text.size());
            };
            for (const auto& [from, to] : Pieces(text)) {
                const long double pieceLeft = edge(from);
                auto run = std::make_unique<TTextElement>(
                    text.substr(from, to - from), page.Height - Trunc(top), Trunc(pieceLeft),
                    height, Trunc(std::fabs(pieceLeft - edge(to))));
                run->FontSize = fontSize;
                SetAdvances(*run, pieceLeft, edge(to), to == text.size() ? blank : 0);
                if (logging) {
                    log(DescribeRun(u"extract: p. ", page.Number, *run));
                }
                page.Chars.push_back(std::move(run));
            }
            if (page.Chars.size() > MaxPageRuns) {
                break;
            }
        }
        library.DAReleaseTextBlocks(list);
        if (page.Chars.size() > MaxPageRuns) {
            page.Chars.clear();
            SkipPages(n, n,
                      u"too complex, more than " + IntToStr(std::int64_t(MaxPageRuns)) +
                          u" text runs");
        }
    }
    // Objects its entries lose cost their text wherever they were used.
    if (library.DAIndexDamaged(file)) {
        NoteDocument(u"the file's index is damaged: check the rows");
    }
    // A file without text says why: a page that shows an image makes it a scan.
    if (std::all_of(pages.begin(), pages.end(), [](const auto& p) { return p->Chars.empty(); })) {
        for (const std::unique_ptr<TPage>& page : pages) {
            const std::int32_t pageRef = library.DAFindPage(file, page->Number);
            if (pageRef > 0 && library.DACheckPageContent(file, pageRef) != 0 &&
                library.DAPageDrawsImages()) {
                NoteImages();
                break;
            }
        }
    }
    if (pageCount > 0 && missing == pageCount) {
        throw EPdfError(u"File corrupted: no page can be found in it");
    }
    if (!unreadable.empty() && missing + unreadablePages == pageCount) {
        String reasons;
        for (const String& reason : unreadableReasons) {
            reasons += (reasons.empty() ? u"" : u"; ") + reason;
        }
        throw EPdfError(u"The content of " + PagesText(unreadable) + u" cannot be read: " +
                        reasons);
    }
}
