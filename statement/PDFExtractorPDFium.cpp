#include "statement/PDFExtractorPDFium.h"

#include "model/AppLog.h"
#include "model/TextAndNumberHelpers.h"
#include "pdf/reader/EncryptionRestatement.h"
#include "pdf/reader/FileStreams.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/text/TamselText.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// ---- The PDFium functions this engine uses, declared from their documented signatures ----

using FPDF_DOCUMENT = void*;
using FPDF_PAGE = void*;
using FPDF_TEXTPAGE = void*;
using FPDF_PAGEOBJECT = void*;
using FPDF_BOOL = int;

constexpr int FPDF_PAGEOBJ_TEXT = 1;
constexpr int FPDF_PAGEOBJ_IMAGE = 3;
constexpr int FPDF_PAGEOBJ_FORM = 5;

// FPDFPage_Flatten: annotations as they are shown on screen, and its answer when it put any
// into the page's content.
constexpr int FLAT_NORMALDISPLAY = 0;
constexpr int FLATTEN_SUCCESS = 1;

constexpr unsigned long FPDF_ERR_UNKNOWN = 1;
constexpr unsigned long FPDF_ERR_FILE = 2;
constexpr unsigned long FPDF_ERR_FORMAT = 3;
constexpr unsigned long FPDF_ERR_PASSWORD = 4;
constexpr unsigned long FPDF_ERR_SECURITY = 5;
constexpr unsigned long FPDF_ERR_PAGE = 6;

// FS_MATRIX: a, b, c, d, e, f.
struct TMatrix
{
    float A = 0;
    float B = 0;
    float C = 0;
    float D = 0;
    float E = 0;
    float F = 0;
};

// FS_RECTF: left, top, right, bottom.
struct TRectF
{
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

struct TPdfiumApi
{
    void (*InitLibrary)() = nullptr;
    FPDF_DOCUMENT (*LoadDocument)(const char* path, const char* password) = nullptr;
    FPDF_DOCUMENT(*LoadMemDocument64)
    (const void* data, size_t size, const char* password) = nullptr;
    void (*CloseDocument)(FPDF_DOCUMENT) = nullptr;
    unsigned long (*GetLastError)() = nullptr;
    int (*GetPageCount)(FPDF_DOCUMENT) = nullptr;
    FPDF_PAGE (*LoadPage)(FPDF_DOCUMENT, int index) = nullptr;
    void (*ClosePage)(FPDF_PAGE) = nullptr;
    double (*GetPageWidth)(FPDF_PAGE) = nullptr;
    double (*GetPageHeight)(FPDF_PAGE) = nullptr;
    FPDF_TEXTPAGE (*TextLoadPage)(FPDF_PAGE) = nullptr;
    void (*TextClosePage)(FPDF_TEXTPAGE) = nullptr;
    int (*TextCountRects)(FPDF_TEXTPAGE, int start, int count) = nullptr;
    FPDF_BOOL(*TextGetRect)
    (FPDF_TEXTPAGE, int index, double* left, double* top, double* right, double* bottom) = nullptr;
    int (*TextGetBoundedText)(FPDF_TEXTPAGE, double left, double top, double right, double bottom,
                              unsigned short* buffer, int length) = nullptr;
    int (*TextGetCharIndexAtPos)(FPDF_TEXTPAGE, double x, double y, double xTolerance,
                                 double yTolerance) = nullptr;
    int (*TextCountChars)(FPDF_TEXTPAGE) = nullptr;
    FPDF_BOOL(*TextGetCharBox)
    (FPDF_TEXTPAGE, int index, double* left, double* right, double* bottom, double* top) = nullptr;
    unsigned int (*TextGetUnicode)(FPDF_TEXTPAGE, int index) = nullptr;
    FPDF_BOOL (*TextGetCharOrigin)(FPDF_TEXTPAGE, int index, double* x, double* y) = nullptr;
    float (*TextGetCharAngle)(FPDF_TEXTPAGE, int index) = nullptr;
    double (*TextGetFontSize)(FPDF_TEXTPAGE, int index) = nullptr;
    FPDF_BOOL (*TextGetMatrix)(FPDF_TEXTPAGE, int index, TMatrix* matrix) = nullptr;
    FPDF_BOOL (*TextGetLooseCharBox)(FPDF_TEXTPAGE, int index, TRectF* rect) = nullptr;
    int (*PageCountObjects)(FPDF_PAGE) = nullptr;
    FPDF_PAGEOBJECT (*PageGetObject)(FPDF_PAGE, int index) = nullptr;
    int (*PageObjGetType)(FPDF_PAGEOBJECT) = nullptr;
    int (*FormObjCountObjects)(FPDF_PAGEOBJECT) = nullptr;
    FPDF_PAGEOBJECT (*FormObjGetObject)(FPDF_PAGEOBJECT, unsigned long index) = nullptr;
    int (*PageGetAnnotCount)(FPDF_PAGE) = nullptr;
    int (*PageFlatten)(FPDF_PAGE, int flag) = nullptr;
    FPDF_BOOL (*DocumentHasValidCrossReferenceTable)(FPDF_DOCUMENT) = nullptr;
};

std::mutex GLibraryMutex;
std::string GLibraryPathOverride;
const TPdfiumApi* GApi = nullptr;

template <typename F> bool Bind(void* handle, const char* name, F& target, std::string& missing)
{
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        missing = name;
        return false;
    }
    target = reinterpret_cast<F>(symbol);
    return true;
}

String LoadFailure(const std::string& path, const std::string& reason)
{
    return u"Cannot load the PDFium library " + FromUtf8(path) + u": " + FromUtf8(reason);
}

// Loaded once per process by absolute path, never through the library search path or the
// working directory; a failure is not remembered, so a later call may try again.
const TPdfiumApi& Api()
{
    std::lock_guard<std::mutex> lock(GLibraryMutex);
    if (GApi != nullptr) {
        return *GApi;
    }
    const std::string path = GLibraryPathOverride.empty()
                                 ? TPDFExtractorPDFium::DefaultLibraryPath()
                                 : GLibraryPathOverride;
    if (path.empty() || path.front() != '/') {
        throw EPdfError(LoadFailure(path, "the program's folder is unknown"));
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw EPdfError(LoadFailure(path, "the file is missing"));
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw EPdfError(LoadFailure(path, reason != nullptr ? reason : "dlopen failed"));
    }
    auto api = std::make_unique<TPdfiumApi>();
    std::string missing;
    const bool bound =
        Bind(handle, "FPDF_InitLibrary", api->InitLibrary, missing) &&
        Bind(handle, "FPDF_LoadDocument", api->LoadDocument, missing) &&
        Bind(handle, "FPDF_CloseDocument", api->CloseDocument, missing) &&
        Bind(handle, "FPDF_GetLastError", api->GetLastError, missing) &&
        Bind(handle, "FPDF_GetPageCount", api->GetPageCount, missing) &&
        Bind(handle, "FPDF_LoadPage", api->LoadPage, missing) &&
        Bind(handle, "FPDF_ClosePage", api->ClosePage, missing) &&
        Bind(handle, "FPDF_GetPageWidth", api->GetPageWidth, missing) &&
        Bind(handle, "FPDF_GetPageHeight", api->GetPageHeight, missing) &&
        Bind(handle, "FPDFText_LoadPage", api->TextLoadPage, missing) &&
        Bind(handle, "FPDFText_ClosePage", api->TextClosePage, missing) &&
        Bind(handle, "FPDFText_CountRects", api->TextCountRects, missing) &&
        Bind(handle, "FPDFText_GetRect", api->TextGetRect, missing) &&
        Bind(handle, "FPDFText_GetBoundedText", api->TextGetBoundedText, missing) &&
        Bind(handle, "FPDFText_GetCharIndexAtPos", api->TextGetCharIndexAtPos, missing) &&
        Bind(handle, "FPDFText_CountChars", api->TextCountChars, missing) &&
        Bind(handle, "FPDFText_GetCharBox", api->TextGetCharBox, missing) &&
        Bind(handle, "FPDFText_GetUnicode", api->TextGetUnicode, missing);
    if (!bound) {
        dlclose(handle);
        throw EPdfError(LoadFailure(path, "it lacks " + missing));
    }
    // Only the character table needs it; without it PDFium answers every text call itself.
    api->TextGetCharOrigin =
        reinterpret_cast<decltype(api->TextGetCharOrigin)>(dlsym(handle, "FPDFText_GetCharOrigin"));
    // Only the leaving out of turned text needs it; without it all text is read as upright.
    api->TextGetCharAngle =
        reinterpret_cast<decltype(api->TextGetCharAngle)>(dlsym(handle, "FPDFText_GetCharAngle"));
    // Only files whose encryption dictionary PDFium misreads need it; without it they stay
    // closed.
    api->LoadMemDocument64 =
        reinterpret_cast<decltype(api->LoadMemDocument64)>(dlsym(handle, "FPDF_LoadMemDocument64"));
    // Only the runs' font sizes need these; without them runs carry none.
    api->TextGetFontSize =
        reinterpret_cast<decltype(api->TextGetFontSize)>(dlsym(handle, "FPDFText_GetFontSize"));
    api->TextGetMatrix =
        reinterpret_cast<decltype(api->TextGetMatrix)>(dlsym(handle, "FPDFText_GetMatrix"));
    if (api->TextGetFontSize == nullptr || api->TextGetMatrix == nullptr) {
        api->TextGetFontSize = nullptr;
        api->TextGetMatrix = nullptr;
    }
    // Only the word gaps between runs need it; without it they are measured between boxes.
    api->TextGetLooseCharBox = reinterpret_cast<decltype(api->TextGetLooseCharBox)>(
        dlsym(handle, "FPDFText_GetLooseCharBox"));
    // Only the count of a page's text objects needs these; without them pages are not counted.
    std::string unused;
    if (!(Bind(handle, "FPDFPage_CountObjects", api->PageCountObjects, unused) &&
          Bind(handle, "FPDFPage_GetObject", api->PageGetObject, unused) &&
          Bind(handle, "FPDFPageObj_GetType", api->PageObjGetType, unused) &&
          Bind(handle, "FPDFFormObj_CountObjects", api->FormObjCountObjects, unused) &&
          Bind(handle, "FPDFFormObj_GetObject", api->FormObjGetObject, unused))) {
        api->PageCountObjects = nullptr;
    }
    // Only the text of annotations and form fields needs these: their appearances are drawn
    // into the page's content, where the text calls read them as the page's own text.
    if (!(Bind(handle, "FPDFPage_GetAnnotCount", api->PageGetAnnotCount, unused) &&
          Bind(handle, "FPDFPage_Flatten", api->PageFlatten, unused))) {
        api->PageFlatten = nullptr;
    }
    // Only telling that a damaged file was repaired needs it.
    api->DocumentHasValidCrossReferenceTable =
        reinterpret_cast<decltype(api->DocumentHasValidCrossReferenceTable)>(
            dlsym(handle, "FPDF_DocumentHasValidCrossReferenceTable"));
    api->InitLibrary();
    // The library stays loaded for the life of the process.
    GApi = api.release();
    return *GApi;
}

String ErrorMessage(unsigned long code)
{
    switch (code) {
    case FPDF_ERR_UNKNOWN:
        return u"Unknown error";
    case FPDF_ERR_FILE:
        return u"File not found or could not be opened";
    case FPDF_ERR_FORMAT:
        return u"File not in PDF format or corrupted";
    case FPDF_ERR_PASSWORD:
        return u"Password required or incorrect password";
    case FPDF_ERR_SECURITY:
        return u"Unsupported security scheme";
    case FPDF_ERR_PAGE:
        return u"Page not found or content error";
    default:
        return u"Cannot load PDF document";
    }
}

// ---- Owners of what PDFium hands out ------------------------------------------------------

class TDocument
{
public:
    TDocument(const TPdfiumApi& api, FPDF_DOCUMENT handle) : FApi(api), FHandle(handle) {}
    ~TDocument()
    {
        if (FHandle != nullptr) {
            FApi.CloseDocument(FHandle);
        }
    }
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;
    void Reset(FPDF_DOCUMENT handle)
    {
        if (FHandle != nullptr) {
            FApi.CloseDocument(FHandle);
        }
        FHandle = handle;
    }
    FPDF_DOCUMENT Get() const { return FHandle; }

private:
    const TPdfiumApi& FApi;
    FPDF_DOCUMENT FHandle;
};

class TPdfPage
{
public:
    TPdfPage(const TPdfiumApi& api, FPDF_PAGE handle) : FApi(api), FHandle(handle) {}
    ~TPdfPage()
    {
        if (FHandle != nullptr) {
            FApi.ClosePage(FHandle);
        }
    }
    TPdfPage(const TPdfPage&) = delete;
    TPdfPage& operator=(const TPdfPage&) = delete;
    FPDF_PAGE Get() const { return FHandle; }
    void Reset(FPDF_PAGE handle)
    {
        if (FHandle != nullptr) {
            FApi.ClosePage(FHandle);
        }
        FHandle = handle;
    }

private:
    const TPdfiumApi& FApi;
    FPDF_PAGE FHandle;
};

class TTextPage
{
public:
    TTextPage(const TPdfiumApi& api, FPDF_TEXTPAGE handle) : FApi(api), FHandle(handle) {}
    ~TTextPage()
    {
        if (FHandle != nullptr) {
            FApi.TextClosePage(FHandle);
        }
    }
    TTextPage(const TTextPage&) = delete;
    TTextPage& operator=(const TTextPage&) = delete;
    FPDF_TEXTPAGE Get() const { return FHandle; }

private:
    const TPdfiumApi& FApi;
    FPDF_TEXTPAGE FHandle;
};

// What the 256-bit security handlers read of a password.
constexpr size_t MaxPasswordBytes = 127;

// Keeps a password out of memory once it has been used.
class TWipedString
{
public:
    std::string Value;
    ~TWipedString() { std::fill(Value.begin(), Value.end(), '\0'); }
};

// ---- Units -------------------------------------------------------------------------------

// A damaged file can put text anywhere; positions are kept in the range text elements hold,
// where the integer arithmetic of the recogniser (sums, differences) cannot overflow.
constexpr long double PositionLimit = MaxTextPosition;

long double Scaled(double points)
{
    if (!std::isfinite(points)) {
        return 0;
    }
    return std::clamp(static_cast<long double>(points) * TPDFExtractorPDFium::k, -PositionLimit,
                      PositionLimit);
}

int TruncK(double points)
{
    return static_cast<int>(std::trunc(Scaled(points)));
}

int RoundK(double points)
{
    return static_cast<int>(Round(static_cast<double>(Scaled(points))));
}

String CodePointText(unsigned int c)
{
    String s;
    if (c >= 0x10000 && c <= 0x10FFFF) {
        c -= 0x10000;
        s += static_cast<char16_t>(0xD800 + (c >> 10));
        s += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        s += static_cast<char16_t>(c & 0xFFFF);
    }
    return s;
}

// PDFium gives a hyphen that breaks a word at the end of a printed line as the code 2
// ("Transaktions" over "datum"); the other engine gives the hyphen. A 2 after a letter at a
// word's end is that hyphen: a heading broken over two lines is read whole from either engine.
// Elsewhere a 2 is a glyph code of a font without Unicode and stays.
constexpr char16_t LineEndHyphen = 2;

// The code read as its character, between the codes before and after it (0 where none).
unsigned int WithLineEndHyphen(unsigned int before, unsigned int code, unsigned int after)
{
    const bool endsWord = after == 0 || after == u' ' || after == u'\r' || after == u'\n';
    return code == LineEndHyphen && before != 0 && IsLetter(static_cast<char16_t>(before)) &&
                   endsWord
               ? u'-'
               : code;
}

String WithLineEndHyphens(String text)
{
    for (size_t k = 1; k < text.size(); ++k) {
        text[k] = static_cast<char16_t>(
            WithLineEndHyphen(text[k - 1], text[k], k + 1 < text.size() ? text[k + 1] : 0));
    }
    return text;
}

// Most rectangles hold a few words; the buffer grows only for a longer one. A rectangle never
// holds more than its page's text, and PDFium is asked at most twice per rectangle.
constexpr int FirstTextBuffer = 1024;
constexpr int MaxRectangleText = 1 << 20;

// FPDFText_GetBoundedText scans the whole page for every call, so it is called once with a
// buffer that is usually large enough, and once more only when the text filled it.
String PdfiumBoundedText(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, double left, double top,
                         double right, double bottom, std::vector<unsigned short>& buffer)
{
    if (buffer.size() < FirstTextBuffer) {
        buffer.assign(FirstTextBuffer, 0);
    }
    int capacity = static_cast<int>(buffer.size());
    int written =
        api.TextGetBoundedText(textPage, left, top, right, bottom, buffer.data(), capacity);
    if (written >= capacity && capacity < MaxRectangleText) {
        // Characters beyond the basic plane take two units, so twice the character count
        // always suffices.
        const int needed = api.TextGetBoundedText(textPage, left, top, right, bottom, nullptr, 0);
        capacity = std::clamp(needed * 2 + 1, capacity + 1, MaxRectangleText);
        buffer.assign(static_cast<size_t>(capacity), 0);
        written =
            api.TextGetBoundedText(textPage, left, top, right, bottom, buffer.data(), capacity);
    }
    written = std::clamp(written, 0, capacity);
    while (written > 0 && buffer[static_cast<size_t>(written - 1)] == 0) {
        --written;
    }
    return String(buffer.begin(), buffer.begin() + written);
}

// The character's em on the page in points: its font size through its matrix; 0 when the
// library does not tell.
float CharacterEm(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, int index)
{
    if (api.TextGetFontSize == nullptr) {
        return 0;
    }
    TMatrix m;
    if (!api.TextGetMatrix(textPage, index, &m)) {
        return 0;
    }
    const double size =
        api.TextGetFontSize(textPage, index) *
        std::sqrt(std::fabs(static_cast<double>(m.A) * m.D - static_cast<double>(m.B) * m.C));
    return std::isfinite(size) && size > 0 && size < 1e6 ? static_cast<float>(size) : 0;
}

struct TCharBox
{
    double Left = 0;
    double Right = 0;
    double Bottom = 0;
    double Top = 0;
};

// Where the character's advance ends by its font's width (PDFium's loose box); its glyph
// box's right edge when the library does not tell.
double AdvanceRight(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, int index, double boxRight)
{
    TRectF loose;
    if (api.TextGetLooseCharBox != nullptr && api.TextGetLooseCharBox(textPage, index, &loose) &&
        std::isfinite(loose.Right)) {
        return loose.Right;
    }
    return boxRight;
}

// What a run's characters tell beside their text, in points: the em of their font, and
// where the advance of its first character starts (its origin) and that of its last ends, so
// that the gap to the next run can be measured as the page sets the characters rather than
// between glyph boxes. Without an em the run tells nothing.
struct TRunShape
{
    double Em = 0;
    double Origin = 0;
    double End = 0;
    // The advance of the blank drawn right after the run's last character (0 for none, and for
    // one PDFium adds for a gap).
    double Trail = 0;
    // The run's first character in PDFium's text order; -1 when unknown.
    int First = -1;
};

// ---- A page's characters, read once ------------------------------------------------------

// PDFium keeps every box and origin as a float; a value that is not one is something this
// table was not made for.
bool IsFloat(double v)
{
    return std::isfinite(v) && static_cast<double>(static_cast<float>(v)) == v;
}

// ---- Bounded work per page ---------------------------------------------------------------

// PDFium's text page joins each text object to the objects of its line it has met so far, so
// loading the text of a page of many objects on one line takes time growing with the square
// of their number (10,000 in reverse order: a second; a 10 MB content stream: minutes). A
// statement page holds a few hundred text objects, one drawn glyph by glyph some thousands.
constexpr int MaxTextObjects = 10000;

// Every page is bounded, but a file can repeat one costly page thousands of times (pages
// sharing one content stream or one form), so the whole document is bounded too. Loading a
// page makes every object it holds (those inside a form as often as the form is drawn):
// about a microsecond for a path, several for a text or form object; loading and reading its
// text costs a microsecond or two a character. A page's work counts each object as 1, a text
// or form object as ObjectWork, and each character as 1. The heaviest corpus statement page
// takes 11,052 (1,002 text objects, 2,961 characters), an average one 2,839: this is room
// for 380 of the heaviest and 1,400 average pages, and hostile pages stop after 3 to 5 s.
// The page that takes the document past it is skipped, and so are the pages after it (not
// even loaded).
constexpr long long MaxDocumentWork = 1LL << 22;
constexpr long long ObjectWork = 8;

// PDFium does not tell how much content a page holds, and content that makes no objects
// (blanks, comments, states never drawn) is not counted above: a page of 48 MiB of blanks
// takes it most of a second to load. So the time the document's pages take this thread is
// bounded as well, far above what statements need: after the first page (which includes the
// library's own start, up to 0.3 s) no corpus statement page takes more than 27 ms, so this
// is room for 1,000 such pages.
constexpr double MaxDocumentSeconds = 30;

// Flattening makes a form of every annotation before the page's work is counted; a statement
// page carries a few links or fields, a page of more is read without their text.
constexpr int MaxFlattenedAnnotations = 2000;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// What loading a page made: its text objects and the work of all its objects (those inside
// forms included, once for every form object that draws them), counted until past limit; none
// when the library cannot count. All objects count, not only those up to the page's bound on
// text objects: loading the page has made every one of them.
struct TObjectCount
{
    long long Texts = 0;
    long long Work = 0;
    bool Images = false;
};

TObjectCount CountObjects(const TPdfiumApi& api, FPDF_PAGE page, long long limit)
{
    TObjectCount count;
    if (api.PageCountObjects == nullptr) {
        return count;
    }
    struct TLevel
    {
        FPDF_PAGEOBJECT Form; // nullptr for the page itself
        int Count;
        int Next;
    };
    std::vector<TLevel> levels{{nullptr, std::max(api.PageCountObjects(page), 0), 0}};
    while (!levels.empty() && count.Work <= limit) {
        TLevel& level = levels.back();
        if (level.Next >= level.Count) {
            levels.pop_back();
            continue;
        }
        const int index = level.Next++;
        FPDF_PAGEOBJECT object =
            level.Form == nullptr
                ? api.PageGetObject(page, index)
                : api.FormObjGetObject(level.Form, static_cast<unsigned long>(index));
        if (object == nullptr) {
            continue;
        }
        const int type = api.PageObjGetType(object);
        if (type == FPDF_PAGEOBJ_TEXT) {
            ++count.Texts;
            count.Work += ObjectWork;
        } else if (type == FPDF_PAGEOBJ_IMAGE) {
            count.Images = true;
            ++count.Work;
        } else if (type == FPDF_PAGEOBJ_FORM) {
            count.Work += ObjectWork;
            levels.push_back({object, std::max(api.FormObjCountObjects(object), 0), 0});
        } else {
            ++count.Work;
        }
    }
    return count;
}

// A page that would cost more than it may: it is skipped.
class EPageTooComplex : public std::exception
{
};

// The characters a document's text calls may look at. Each rectangle's text looks at the
// characters near it (the character table) or at all of the page's (PDFium's own calls), and
// rectangles that overlap look at the same characters again. A statement page looks at each
// of its characters a few times; a page drawn to make every rectangle cover the others, or
// one the table cannot read so that PDFium must answer rectangle by rectangle, would take
// time growing with the square of its size. A page that would look at more than is left is
// skipped.
class TTextBudget
{
public:
    // Through the table, a page's share per character: no corpus page looks at each more
    // than 45 times.
    static constexpr long long PerCharacter = 64;
    // And once for the document, for odd pages: well under a second.
    static constexpr long long TableBase = 1 << 24;
    // Through PDFium's calls, once for the document: read that way, no corpus document looks
    // at more than 125 million characters (PDFium looks at one in about 13 ns).
    static constexpr long long PdfiumBase = 1 << 28;

    // A new page's share; what a skipped page overspent is forgiven.
    void AddPage(int characters)
    {
        FTableLeft = std::max(FTableLeft, 0LL) + PerCharacter * std::max(characters, 0);
    }

    void Spend(long long characters) { Take(FTableLeft, characters); }
    void SpendInPdfium(long long characters) { Take(FPdfiumLeft, characters); }

private:
    static void Take(long long& left, long long characters)
    {
        left -= characters;
        if (left < 0) {
            throw EPageTooComplex();
        }
    }

    long long FTableLeft = TableBase;
    long long FPdfiumLeft = PdfiumBase;
};

// FPDFText_GetBoundedText and FPDFText_GetCharIndexAtPos walk all characters of the page for
// every call, and a statement page asks them once or twice per rectangle. This table reads
// the characters once and answers both by the same rules from a grid of cells. Where it
// cannot be sure of PDFium's answer (boxes or rectangles that are not plain, characters
// outside the basic plane) it declines, and PDFium is asked as before.
class TCharacterTable
{
public:
    // A page with more characters is left to PDFium: the table costs up to about 80 bytes
    // per character (PDFium's own list costs more), and no real page comes near.
    static constexpr int MaxCharacters = 1 << 20;
    // A character whose box covers more cells is checked for every query instead (a damaged
    // page can give a box the size of the page).
    static constexpr long long MaxCellsPerCharacter = 9;
    static constexpr int MaxGridSide = 1024;

    // What the table's lookups spend; none when not set.
    void SetBudget(TTextBudget* budget) { FBudget = budget; }

    // False when the page does not fit the table; it must not be asked anything then.
    bool Load(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, int count)
    {
        if (count < 0 || count > MaxCharacters || api.TextGetCharOrigin == nullptr) {
            return false;
        }
        FChars.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            TCharBox box;
            double originX = 0;
            double originY = 0;
            if (!api.TextGetCharBox(textPage, i, &box.Left, &box.Right, &box.Bottom, &box.Top) ||
                !api.TextGetCharOrigin(textPage, i, &originX, &originY) || !IsFloat(box.Left) ||
                !IsFloat(box.Right) || !IsFloat(box.Bottom) || !IsFloat(box.Top) ||
                !IsFloat(originY) || box.Left > box.Right || box.Bottom > box.Top) {
                FChars.clear();
                return false;
            }
            TChar& c = FChars[static_cast<size_t>(i)];
            c.Left = static_cast<float>(box.Left);
            c.Right = static_cast<float>(box.Right);
            c.Bottom = static_cast<float>(box.Bottom);
            c.Top = static_cast<float>(box.Top);
            c.OriginY = static_cast<float>(originY);
            c.Code = api.TextGetUnicode(textPage, i);
            c.Angle = api.TextGetCharAngle != nullptr ? api.TextGetCharAngle(textPage, i) : 0;
            c.Em = CharacterEm(api, textPage, i);
            c.OriginX = std::isfinite(originX) ? static_cast<float>(originX) : c.Left;
            c.AdvanceRight = static_cast<float>(AdvanceRight(api, textPage, i, box.Right));
        }
        MarkTurned();
        FNonBlanksBefore.assign(FChars.size() + 1, 0);
        for (size_t i = 0; i < FChars.size(); ++i) {
            FNonBlanksBefore[i + 1] = FNonBlanksBefore[i] + (FChars[i].Code != u' ' ? 1 : 0);
        }
        FSeen.assign(FChars.size(), 0);
        FQuery = 0;
        BuildGrid();
        return true;
    }

    TCharBox Box(int index) const
    {
        const TChar& c = FChars[static_cast<size_t>(index)];
        return TCharBox{c.Left, c.Right, c.Bottom, c.Top};
    }

    unsigned int Unicode(int index) const { return FChars[static_cast<size_t>(index)].Code; }

    // The character is set at an angle to the page's text (a diagonal watermark, a note
    // turned into the margin).
    bool Turned(int index) const { return FChars[static_cast<size_t>(index)].Turned; }
    bool AnyTurned() const { return FAnyTurned; }
    // More of the page's characters other than blanks are turned than upright: a page of
    // text at angles whose rows the upright text alone does not give.
    bool MostlyTurned() const { return FMostlyTurned; }
    // More of the page's characters are codes its fonts map to no text than are text.
    bool MostlyUnreadable() const { return FMostlyUnreadable; }
    // The upright characters other than blanks and line ends.
    int UprightCount() const { return FUpright; }

    // FPDFText_GetBoundedText's text, cut at MaxRectangleText units as that call's is: every
    // character whose box overlaps the rectangle with an area, in text order; a blank right
    // after a taken character is kept, and a line break goes before a taken character that
    // follows untaken characters other than blanks when its baseline differs from that of the
    // last character so placed (0 at the start; no break before the first text). False when
    // the table cannot tell.
    bool BoundedText(double left, double top, double right, double bottom, String& text)
    {
        const float l = static_cast<float>(left);
        const float t = static_cast<float>(top);
        const float r = static_cast<float>(right);
        const float b = static_cast<float>(bottom);
        if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b) ||
            l > r || b > t) {
            return false;
        }
        Take(l, t, r, b);
        std::sort(FFound.begin(), FFound.end());

        text.clear();
        float lineY = 0;
        for (size_t j = 0; j < FFound.size(); ++j) {
            const int i = FFound[j];
            const TChar& c = FChars[static_cast<size_t>(i)];
            if (c.Code >= 0xD800 && (c.Code <= 0xDFFF || c.Code > 0xFFFF)) {
                return false;
            }
            // What PDFium's walk over the untaken characters before this one leaves behind.
            bool afterTaken = false;
            bool afterOther = false;
            if (j == 0) {
                afterOther = FNonBlanksBefore[static_cast<size_t>(i)] > 0;
            } else {
                const int previous = FFound[j - 1];
                if (i == previous + 1) {
                    afterTaken = true;
                } else {
                    if (FChars[static_cast<size_t>(previous + 1)].Code == u' ') {
                        text += u' ';
                    }
                    afterOther = FNonBlanksBefore[static_cast<size_t>(i)] -
                                     FNonBlanksBefore[static_cast<size_t>(previous + 1)] >
                                 0;
                }
            }
            if (!afterTaken && afterOther && lineY != c.OriginY) {
                lineY = c.OriginY;
                if (!text.empty()) {
                    text += u"\r\n";
                }
            }
            if (c.Code != 0) {
                text += static_cast<char16_t>(c.Code);
            }
            if (text.size() >= static_cast<size_t>(MaxRectangleText)) {
                text.resize(static_cast<size_t>(MaxRectangleText));
                return true;
            }
        }
        if (!FFound.empty()) {
            const size_t next = static_cast<size_t>(FFound.back()) + 1;
            if (next < FChars.size() && FChars[next].Code == u' ') {
                text += u' ';
            }
        }
        if (text.size() > static_cast<size_t>(MaxRectangleText)) {
            text.resize(static_cast<size_t>(MaxRectangleText));
        }
        return true;
    }

    // The shape of the text BoundedText took last, of its characters other than blanks and
    // line breaks: the median of their ems (0 when they tell none), and the bearings of the
    // leftmost and the rightmost.
    TRunShape TakenShape()
    {
        FEms.clear();
        int first = -1;
        int last = -1;
        TRunShape shape;
        for (int i : FFound) {
            const TChar& c = FChars[static_cast<size_t>(i)];
            shape.First = shape.First < 0 ? i : std::min(shape.First, i);
            if (c.Code <= u' ') {
                continue;
            }
            if (c.Em > 0) {
                FEms.push_back(c.Em);
            }
            if (first < 0 || c.Left < FChars[static_cast<size_t>(first)].Left) {
                first = i;
            }
            if (last < 0 || c.Right > FChars[static_cast<size_t>(last)].Right) {
                last = i;
            }
        }
        if (FEms.empty()) {
            return shape;
        }
        const auto half = FEms.begin() + static_cast<std::ptrdiff_t>(FEms.size() / 2);
        std::nth_element(FEms.begin(), half, FEms.end());
        shape.Em = *half;
        shape.Origin = FChars[static_cast<size_t>(first)].OriginX;
        shape.End = AdvanceEnd(last, shape.Trail);
        return shape;
    }

    // Where the character's advance ends: at the origin of the blank after it on its line
    // (exact for a blank the page draws and for one PDFium adds for a gap alike), else by its
    // font's width. trail is that blank's advance.
    double AdvanceEnd(int index, double& trail) const
    {
        const TChar& c = FChars[static_cast<size_t>(index)];
        const size_t next = static_cast<size_t>(index) + 1;
        trail = 0;
        if (next < FChars.size() && FChars[next].Code == u' ' &&
            FChars[next].OriginY == c.OriginY) {
            trail = std::max(FChars[next].AdvanceRight - FChars[next].OriginX, 0.0f);
            return FChars[next].OriginX;
        }
        return c.AdvanceRight;
    }

    // The shape of the text in the rectangle, as TakenShape after BoundedText would give it.
    TRunShape ShapeIn(double left, double top, double right, double bottom)
    {
        const float l = static_cast<float>(left);
        const float t = static_cast<float>(top);
        const float r = static_cast<float>(right);
        const float b = static_cast<float>(bottom);
        if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b) ||
            l > r || b > t) {
            return TRunShape();
        }
        Take(l, t, r, b);
        return TakenShape();
    }

    // The character's origin and the end of its advance by its font's width.
    void Advance(int index, double& origin, double& right) const
    {
        const TChar& c = FChars[static_cast<size_t>(index)];
        origin = c.OriginX;
        right = c.AdvanceRight;
    }

    // FPDFText_GetCharIndexAtPos with zero tolerances: the first character whose box holds
    // the point, edges included; -1 for none. False when the table cannot tell.
    bool IndexAtPos(double x, double y, int& index)
    {
        const float px = static_cast<float>(x);
        const float py = static_cast<float>(y);
        if (!std::isfinite(px) || !std::isfinite(py)) {
            return false;
        }
        index = -1;
        auto consider = [&](int i) {
            const TChar& c = FChars[static_cast<size_t>(i)];
            if ((index < 0 || i < index) && !c.Turned && px <= c.Right && px >= c.Left &&
                py <= c.Top && py >= c.Bottom) {
                index = i;
            }
        };
        const size_t cell = static_cast<size_t>(Row(py)) * FColumns + Column(px);
        for (int k = FCellStart[cell]; k < FCellStart[cell + 1]; ++k) {
            consider(FCellChars[static_cast<size_t>(k)]);
        }
        for (int i : FWide) {
            consider(i);
        }
        Spend(FCellStart[cell + 1] - FCellStart[cell] + static_cast<long long>(FWide.size()));
        return true;
    }

    int Count() const { return static_cast<int>(FChars.size()); }

    // Calls f once with each character whose cell the rectangle (Left <= Right, Bottom <= Top)
    // touches: every character that overlaps it or holds a point of it, and a few more.
    template <typename F> void ForEachNear(double l, double t, double r, double b, F f)
    {
        NextQuery();
        const int row1 = Row(t);
        const int column1 = Column(r);
        long long looked = static_cast<long long>(FWide.size());
        for (int row = Row(b); row <= row1; ++row) {
            for (int column = Column(l); column <= column1; ++column) {
                const size_t cell = static_cast<size_t>(row) * FColumns + column;
                looked += 1 + FCellStart[cell + 1] - FCellStart[cell];
                for (int k = FCellStart[cell]; k < FCellStart[cell + 1]; ++k) {
                    const int i = FCellChars[static_cast<size_t>(k)];
                    if (FSeen[static_cast<size_t>(i)] != FQuery) {
                        FSeen[static_cast<size_t>(i)] = FQuery;
                        f(i);
                    }
                }
            }
        }
        for (int i : FWide) {
            f(i);
        }
        Spend(looked);
    }

private:
    void Spend(long long looked)
    {
        if (FBudget != nullptr) {
            FBudget->Spend(looked);
        }
    }

    // The characters FPDFText_GetBoundedText takes of the rectangle, into FFound.
    void Take(float l, float t, float r, float b)
    {
        FFound.clear();
        ForEachNear(l, t, r, b, [&](int i) {
            const TChar& c = FChars[static_cast<size_t>(i)];
            if (!c.Turned && Overlaps(c, l, t, r, b)) {
                FFound.push_back(i);
            }
        });
    }

    struct TChar
    {
        float Left = 0;
        float Right = 0;
        float Bottom = 0;
        float Top = 0;
        float OriginY = 0;
        // The advance runs from the origin to AdvanceRight (see AdvanceRight).
        float OriginX = 0;
        float AdvanceRight = 0;
        unsigned int Code = 0;
        float Angle = 0;
        float Em = 0;
        bool Turned = false;
    };

    // A character is turned when its angle lies more than MaxTurn from the angle most of the
    // page's characters share (in whole degrees): a page drawn turned as a whole keeps its
    // text. Up to MaxTurn an OCR layer's skew still counts as upright.
    static constexpr double MaxTurn = 0.1;

    void MarkTurned()
    {
        FAnyTurned = false;
        constexpr double Pi = 3.14159265358979323846;
        int counts[360] = {};
        auto degrees = [&](float angle) {
            // PDFium answers -1 for a character without an angle; anything but a finite
            // angle of one turn at most is read as upright.
            const double a = std::isfinite(angle) && angle >= 0 && angle <= 2 * Pi ? angle : 0;
            return static_cast<int>(std::lround(a * 180 / Pi)) % 360;
        };
        for (const TChar& c : FChars) {
            if (c.Code != u' ') {
                ++counts[degrees(c.Angle)];
            }
        }
        const int common = static_cast<int>(std::max_element(counts, counts + 360) - counts);
        int turned = 0;
        int unreadable = 0;
        int readable = 0;
        // Upright characters drawn again on themselves (a bold made of copies, text repeated
        // by a form) count once, as the runs hold them.
        std::unordered_set<std::uint64_t> upright;
        for (TChar& c : FChars) {
            const int apart = std::abs(degrees(c.Angle) - common);
            c.Turned = std::min(apart, 360 - apart) * Pi / 180 > MaxTurn;
            FAnyTurned = FAnyTurned || c.Turned;
            // Codes a font maps to no text come as control characters or U+FFFD.
            const bool control =
                c.Code < u' ' && c.Code != u'\t' && c.Code != u'\n' && c.Code != u'\r';
            unreadable += control || c.Code == 0xFFFD ? 1 : 0;
            readable += c.Code > u' ' && c.Code != 0xFFFD ? 1 : 0;
            if (c.Code > u' ' && c.Turned) {
                ++turned;
            } else if (c.Code > u' ') {
                const auto at = [](float v) {
                    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                               std::lround(std::isfinite(v) ? std::clamp(v, -1e6f, 1e6f) : 0.0f))) &
                           0xFFFFF;
                };
                upright.insert((std::uint64_t(c.Code & 0xFFFFFF) << 40) | (at(c.Left) << 20) |
                               at(c.Bottom));
            }
        }
        FMostlyTurned = turned > static_cast<int>(upright.size());
        FMostlyUnreadable = unreadable > readable;
        FUpright = static_cast<int>(upright.size());
    }

    // PDFium's rectangle intersection: the overlap must have width and height.
    static bool Overlaps(const TChar& c, float l, float t, float r, float b)
    {
        return std::max(l, c.Left) < std::min(r, c.Right) &&
               std::max(b, c.Bottom) < std::min(t, c.Top);
    }

    // Cells follow one monotonic mapping for characters and queries alike, so any overlap of
    // a box with a rectangle or point falls into a cell both touch.
    static int Cell(double v, double origin, double size, int cells)
    {
        if (!(size > 0)) {
            return 0;
        }
        const double c = (v - origin) / size;
        if (!(c > 0)) {
            return 0;
        }
        // Truncation is the floor here, the value being positive.
        return c < cells ? static_cast<int>(c) : cells - 1;
    }
    int Column(double x) const { return Cell(x, FMinX, FCellWidth, FColumns); }
    int Row(double y) const { return Cell(y, FMinY, FCellHeight, FRows); }

    static int CellCount(double extent, double cellSize)
    {
        if (!(extent > 0)) {
            return 1;
        }
        if (!(cellSize > 0)) {
            return MaxGridSide;
        }
        return static_cast<int>(std::clamp(extent / cellSize, 1.0, double(MaxGridSide)));
    }

    void BuildGrid()
    {
        FWide.clear();
        FColumns = 1;
        FRows = 1;
        FMinX = 0;
        FMinY = 0;
        FCellWidth = 0;
        FCellHeight = 0;
        if (!FChars.empty()) {
            double maxX = FChars[0].Right;
            double maxY = FChars[0].Top;
            FMinX = FChars[0].Left;
            FMinY = FChars[0].Bottom;
            double widths = 0;
            double heights = 0;
            for (const TChar& c : FChars) {
                FMinX = std::min<double>(FMinX, c.Left);
                FMinY = std::min<double>(FMinY, c.Bottom);
                maxX = std::max<double>(maxX, c.Right);
                maxY = std::max<double>(maxY, c.Top);
                widths += static_cast<double>(c.Right) - c.Left;
                heights += static_cast<double>(c.Top) - c.Bottom;
            }
            // Cells about two characters wide and one line high, so a rectangle of one line
            // meets few of them; never more cells than characters.
            const double count = static_cast<double>(FChars.size());
            FColumns = CellCount(maxX - FMinX, 2 * widths / count);
            FRows = CellCount(maxY - FMinY, heights / count);
            if (static_cast<double>(FColumns) * FRows > count) {
                const double shrink = std::sqrt(count / (static_cast<double>(FColumns) * FRows));
                FColumns = std::max(1, static_cast<int>(FColumns * shrink));
                FRows = std::clamp(static_cast<int>(FRows * shrink), 1,
                                   std::max(1, static_cast<int>(count / FColumns)));
            }
            FCellWidth = (maxX - FMinX) / FColumns;
            FCellHeight = (maxY - FMinY) / FRows;
        }
        const size_t cells = static_cast<size_t>(FColumns) * FRows;
        FCellStart.assign(cells + 1, 0);
        auto span = [&](const TChar& c, int& c0, int& c1, int& r0, int& r1) {
            c0 = Column(c.Left);
            c1 = Column(c.Right);
            r0 = Row(c.Bottom);
            r1 = Row(c.Top);
            return static_cast<long long>(c1 - c0 + 1) * (r1 - r0 + 1) <= MaxCellsPerCharacter;
        };
        int c0 = 0;
        int c1 = 0;
        int r0 = 0;
        int r1 = 0;
        for (size_t i = 0; i < FChars.size(); ++i) {
            if (!span(FChars[i], c0, c1, r0, r1)) {
                FWide.push_back(static_cast<int>(i));
                continue;
            }
            for (int row = r0; row <= r1; ++row) {
                for (int column = c0; column <= c1; ++column) {
                    ++FCellStart[static_cast<size_t>(row) * FColumns + column + 1];
                }
            }
        }
        for (size_t cell = 0; cell < cells; ++cell) {
            FCellStart[cell + 1] += FCellStart[cell];
        }
        FCellChars.assign(static_cast<size_t>(FCellStart[cells]), 0);
        std::vector<int> fill(FCellStart.begin(), FCellStart.end() - 1);
        for (size_t i = 0; i < FChars.size(); ++i) {
            if (!span(FChars[i], c0, c1, r0, r1)) {
                continue;
            }
            for (int row = r0; row <= r1; ++row) {
                for (int column = c0; column <= c1; ++column) {
                    const size_t cell = static_cast<size_t>(row) * FColumns + column;
                    FCellChars[static_cast<size_t>(fill[cell]++)] = static_cast<int>(i);
                }
            }
        }
    }

    void NextQuery()
    {
        if (FQuery == INT_MAX) {
            std::fill(FSeen.begin(), FSeen.end(), 0);
            FQuery = 0;
        }
        ++FQuery;
    }

    std::vector<TChar> FChars;
    // Characters other than a blank before each index: PDFium's line-break rule asks whether
    // such a character lies between two taken ones.
    std::vector<int> FNonBlanksBefore;
    double FMinX = 0;
    double FMinY = 0;
    double FCellWidth = 0;
    double FCellHeight = 0;
    int FColumns = 1;
    int FRows = 1;
    std::vector<int> FCellStart;
    std::vector<int> FCellChars;
    std::vector<int> FWide;
    // Which query last looked at a character, so one in several cells is checked once.
    std::vector<int> FSeen;
    int FQuery = 0;
    std::vector<int> FFound;
    std::vector<float> FEms;
    TTextBudget* FBudget = nullptr;
    bool FAnyTurned = false;
    bool FMostlyTurned = false;
    bool FMostlyUnreadable = false;
    int FUpright = 0;
};

std::atomic<bool> GUseCharacterTable{true};
std::atomic<long long> GDocumentWorkBound{MaxDocumentWork};

// The text calls of one page, answered from the character table when it can and by PDFium
// otherwise. The table is read on the first question, so a page without rectangles costs
// nothing.
class TPageText
{
public:
    TPageText(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, std::vector<unsigned short>& buffer,
              int count, TTextBudget& budget)
        : FApi(api), FTextPage(textPage), FBuffer(buffer), FCount(count), FBudget(budget)
    {
        FTable.SetBudget(&FBudget);
    }

    int CountChars() const { return std::max(FCount, 0); }

    // The text in the rectangle, and the shape of its characters (none when unknown).
    String BoundedText(double left, double top, double right, double bottom, TRunShape& shape)
    {
        String text;
        if (Table() && FTable.BoundedText(left, top, right, bottom, text)) {
            shape = FTable.TakenShape();
            return WithLineEndHyphens(std::move(text));
        }
        shape = Characters() != nullptr ? FTable.ShapeIn(left, top, right, bottom) : TRunShape();
        // PDFium walks the whole page, twice when the text is long.
        FBudget.SpendInPdfium(2LL * CountChars() + 1);
        return WithLineEndHyphens(
            PdfiumBoundedText(FApi, FTextPage, left, top, right, bottom, FBuffer));
    }

    int CharIndexAtPos(double x, double y)
    {
        int index = -1;
        if (Table() && FTable.IndexAtPos(x, y, index)) {
            return index;
        }
        FBudget.SpendInPdfium(CountChars() + 1LL);
        return FApi.TextGetCharIndexAtPos(FTextPage, x, y, 0, 0);
    }

    TCharBox CharBox(int index)
    {
        FBudget.Spend(1);
        if (Table()) {
            return FTable.Box(index);
        }
        TCharBox box;
        if (!FApi.TextGetCharBox(FTextPage, index, &box.Left, &box.Right, &box.Bottom, &box.Top)) {
            box = TCharBox();
        }
        return box;
    }

    unsigned int Unicode(int index)
    {
        const unsigned int code = Code(index);
        if (code != LineEndHyphen) {
            return code;
        }
        return WithLineEndHyphen(index > 0 ? Code(index - 1) : 0, code,
                                 index + 1 < CountChars() ? Code(index + 1) : 0);
    }

    unsigned int Code(int index)
    {
        return Table() ? FTable.Unicode(index) : FApi.TextGetUnicode(FTextPage, index);
    }

    // The character's origin and the end of its advance by its font's width, given its glyph
    // box; what the library does not tell is the box's edge.
    void Advance(int index, const TCharBox& box, double& origin, double& right)
    {
        if (Table()) {
            FTable.Advance(index, origin, right);
            return;
        }
        double y = 0;
        if (FApi.TextGetCharOrigin == nullptr ||
            !FApi.TextGetCharOrigin(FTextPage, index, &origin, &y) || !std::isfinite(origin)) {
            origin = box.Left;
        }
        right = AdvanceRight(FApi, FTextPage, index, box.Right);
    }

    bool Turned(int index) { return Table() && FTable.Turned(index); }

    // The page's characters read once, whichever way the texts are answered; nullptr when the
    // table declines the page.
    TCharacterTable* Characters()
    {
        if (FTableState == TTableState::NotRead) {
            FTableState = FTable.Load(FApi, FTextPage, FCount) ? TTableState::Loaded
                                                               : TTableState::Unavailable;
        }
        return FTableState == TTableState::Loaded ? &FTable : nullptr;
    }

private:
    // A page with turned text is always read through the table: PDFium's own calls cannot
    // leave that text out.
    bool Table()
    {
        TCharacterTable* table = Characters();
        return table != nullptr &&
               (GUseCharacterTable.load(std::memory_order_relaxed) || table->AnyTurned());
    }

    enum class TTableState
    {
        NotRead,
        Loaded,
        Unavailable
    };

    const TPdfiumApi& FApi;
    FPDF_TEXTPAGE FTextPage;
    std::vector<unsigned short>& FBuffer;
    int FCount;
    TTextBudget& FBudget;
    TTableState FTableState = TTableState::NotRead;
    TCharacterTable FTable;
};

// PDFium's text rectangles overlap: a character on the boundary of two comes out in the text
// of both ("SALAR" "Y" read "SALARY" "Y"; "07/07" read "07" "/0" "/07"). A character belongs to
// the first rectangle that holds the centre of its box. A rectangle's text is asked for the
// rectangle narrowed until the characters that belong to its neighbours no longer overlap it;
// PDFium and the character table answer that rectangle alike, so both ways keep giving the
// same runs. A rectangle stays as it is when narrowing would lose one of its own characters,
// and every rectangle does when the page's characters cannot be read into the table.
class TRunOwners
{
public:
    TRunOwners(TCharacterTable* characters, const std::vector<TPDFRect>& rects)
        : FCharacters(characters), FQuery(rects)
    {
        if (FCharacters == nullptr) {
            return;
        }
        FOwner.assign(static_cast<size_t>(FCharacters->Count()), -1);
        // Only a rectangle that a character overlaps without holding its centre may have to
        // be narrowed; on most pages none does.
        std::vector<bool> overlapped(rects.size(), false);
        for (size_t r = 0; r < rects.size(); ++r) {
            const TPDFRect& q = rects[r];
            if (!Plain(q)) {
                continue;
            }
            FCharacters->ForEachNear(q.Left, q.Top, q.Right, q.Bottom, [&](int c) {
                const TCharBox box = FCharacters->Box(c);
                if (!HoldsCentre(q, box)) {
                    if (AreaOverlap(box, q)) {
                        overlapped[r] = true;
                    }
                    return;
                }
                int& owner = FOwner[static_cast<size_t>(c)];
                if (owner < 0) {
                    owner = static_cast<int>(r);
                }
            });
        }
        for (size_t r = 0; r < rects.size(); ++r) {
            if (overlapped[r]) {
                Narrow(static_cast<int>(r));
            }
        }
    }

    // The rectangle to ask for the text of rectangle r.
    const TPDFRect& Query(int r) const { return FQuery[static_cast<size_t>(r)]; }

    // Character c (box given) belongs to another rectangle and is not in r's narrowed one.
    bool LeftToAnother(int c, int r, const TCharBox& box) const
    {
        if (c < 0 || static_cast<size_t>(c) >= FOwner.size()) {
            return false;
        }
        const int owner = FOwner[static_cast<size_t>(c)];
        return owner >= 0 && owner != r && !AreaOverlap(box, Query(r));
    }

private:
    static bool Plain(const TPDFRect& q)
    {
        return std::isfinite(q.Left) && std::isfinite(q.Right) && std::isfinite(q.Top) &&
               std::isfinite(q.Bottom) && q.Left <= q.Right && q.Bottom <= q.Top;
    }

    static bool HoldsCentre(const TPDFRect& q, const TCharBox& box)
    {
        const double x = (box.Left + box.Right) / 2;
        const double y = (box.Bottom + box.Top) / 2;
        return x >= q.Left && x <= q.Right && y >= q.Bottom && y <= q.Top;
    }

    // The rule by which a rectangle takes a character: an overlap with width and height, in
    // floats as PDFium compares.
    static bool AreaOverlap(const TCharBox& c, const TPDFRect& q)
    {
        const float l = static_cast<float>(q.Left);
        const float r = static_cast<float>(q.Right);
        const float b = static_cast<float>(q.Bottom);
        const float t = static_cast<float>(q.Top);
        return std::max(l, static_cast<float>(c.Left)) < std::min(r, static_cast<float>(c.Right)) &&
               std::max(b, static_cast<float>(c.Bottom)) < std::min(t, static_cast<float>(c.Top));
    }

    void Narrow(int r)
    {
        const TPDFRect q = FQuery[static_cast<size_t>(r)];
        if (!Plain(q)) {
            return;
        }
        FTaken.clear();
        FCharacters->ForEachNear(q.Left, q.Top, q.Right, q.Bottom, [&](int c) {
            if (AreaOverlap(FCharacters->Box(c), q)) {
                FTaken.push_back(c);
            }
        });
        TPDFRect narrowed = q;
        bool cut = false;
        FKept.clear();
        for (int c : FTaken) {
            const int owner = FOwner[static_cast<size_t>(c)];
            const TCharBox box = FCharacters->Box(c);
            const double x = (box.Left + box.Right) / 2;
            const double y = (box.Bottom + box.Top) / 2;
            if (owner < 0 || owner == r) {
                FKept.push_back(c);
            } else if (x < q.Left) {
                narrowed.Left = std::max(narrowed.Left, box.Right);
                cut = true;
            } else if (x > q.Right) {
                narrowed.Right = std::min(narrowed.Right, box.Left);
                cut = true;
            } else if (y < q.Bottom) {
                narrowed.Bottom = std::max(narrowed.Bottom, box.Top);
                cut = true;
            } else if (y > q.Top) {
                narrowed.Top = std::min(narrowed.Top, box.Bottom);
                cut = true;
            } else {
                // Its centre lies in this rectangle too (an earlier one took it): it stays.
                FKept.push_back(c);
            }
        }
        if (!cut) {
            return;
        }
        for (int c : FKept) {
            if (!AreaOverlap(FCharacters->Box(c), narrowed)) {
                return;
            }
        }
        FQuery[static_cast<size_t>(r)] = narrowed;
    }

    TCharacterTable* FCharacters;
    std::vector<TPDFRect> FQuery;
    // The rectangle each character belongs to, -1 for none.
    std::vector<int> FOwner;
    std::vector<int> FTaken;
    std::vector<int> FKept;
};

constexpr long long MaxExtraWalk = 256;

// Where a raw run comes from: its rectangle, and its first character (-1 when unknown).
struct TRunSource
{
    int Rect = -1;
    int First = -1;
};

// The run's font size and advances, the advances measured from its box as placed (rounding
// included). The box may hold blanks at its ends, so an advance may lie anywhere inside it;
// outside, it reaches up to a quarter of the em: a font whose widths are wrong could make it
// reach over a word gap.
void SetShape(TTextElement& run, const TRunShape& shape)
{
    run.FontSize = RoundK(shape.Em);
    if (run.FontSize <= 0 || !std::isfinite(shape.Origin) || !std::isfinite(shape.End)) {
        return;
    }
    auto bearing = [&](long long outer, long long inner) {
        return std::clamp(outer - inner, 1LL - run.Width, run.FontSize / 4LL);
    };
    run.AdvanceBefore = static_cast<int>(bearing(run.Left, RoundK(shape.Origin)));
    run.AdvanceAfter = static_cast<int>(bearing(RoundK(shape.End), run.Right()));
    // A blank wider than an em is no blank of the text's font.
    run.BlankAfter = static_cast<int>(std::clamp<long long>(RoundK(shape.Trail), 0, run.FontSize));
}

bool HasBreakOrBlank(const String& s)
{
    return s.find_first_of(u" \r\n") != String::npos;
}

// Splits runs that hold blanks or line breaks where their characters leave a gap wider than
// the run's height or than two drawn blanks: PDFium sometimes puts two table cells into one
// rectangle.
void ResplitRuns(TPageText& text, TPage& page, const TRunOwners& owners,
                 const std::unordered_map<const TTextElement*, TRunSource>& sources)
{
    // Runs and their replacements go to a new list in order, so a page of many runs is not
    // shifted once for every split.
    std::vector<std::unique_ptr<TTextElement>> result;
    result.reserve(page.Chars.size());
    const int characterCount = text.CountChars();
    for (std::unique_ptr<TTextElement>& run : page.Chars) {
        TTextElement* r = run.get();
        // A run without a blank wider than its characters can be holds pieces far apart.
        const bool spread =
            r->FontSize > 0 &&
            r->Width > (static_cast<long long>(Length(r->Value())) + 1) * r->FontSize;
        if (!spread && !HasBreakOrBlank(r->Value())) {
            result.push_back(std::move(run));
            continue;
        }
        const TPDFRect rect = r->OriginalRect;
        const auto found = sources.find(r);
        const int rectIndex = found != sources.end() ? found->second.Rect : -1;
        int first = text.CharIndexAtPos(rect.Left + 1, rect.Bottom + 1);
        if (first < 0) {
            // A descender elsewhere in the run ("3,120.00 5,518.15") puts the rectangle's
            // bottom below the first character; its middle height still meets it.
            first = text.CharIndexAtPos(rect.Left + 1, (rect.Top + rect.Bottom) / 2);
        }
        if (first < 0 && found != sources.end()) {
            // A blank without height opens the run (a line indented by blanks).
            first = found->second.First;
        }
        if (first < 0) {
            result.push_back(std::move(run));
            continue;
        }

        std::vector<std::unique_ptr<TTextElement>> pieces;
        String piece;
        TCharBox pieceBox;
        // The piece's shape: the run's em, the advances of its first and last characters.
        TRunShape shape;
        shape.Em = static_cast<double>(r->FontSize / TPDFExtractorPDFium::k);
        // The blank after the last character: where it starts and its advance. A gap of two
        // blanks or more parts cells, as the built-in engine's text funnel parts its blocks at
        // two blanks in a row (PDFium keeps one blank of them). A blank PDFium adds for a gap
        // has no advance.
        constexpr double Unbounded = HUGE_VAL;
        double blankOrigin = 0;
        double blankWidth = Unbounded;
        // The last character taken that is no blank.
        int lastVisible = -1;
        auto makePiece = [&](const String& value) {
            pieces.push_back(std::make_unique<TTextElement>(
                value, r->Top, TruncK(pieceBox.Left), r->Height,
                std::max(TruncK(pieceBox.Right - pieceBox.Left) + 1, 1)));
            // The blank after the piece may lie beyond the rectangle, which PDFium does not
            // stretch over a blank at its end.
            shape.Trail = 0;
            if (lastVisible >= 0 && lastVisible + 1 < characterCount &&
                text.Unicode(lastVisible + 1) == u' ') {
                double origin = 0;
                double right = 0;
                text.Advance(lastVisible + 1, text.CharBox(lastVisible + 1), origin, right);
                shape.Trail = std::max(right - origin, 0.0);
            }
            SetShape(*pieces.back(), shape);
        };
        // The walk follows PDFium's text order and normally ends at the line break after the
        // run; on a damaged or odd page it could run over the whole page for every run.
        const int walkEnd = static_cast<int>(
            std::min<long long>(characterCount, first + 2LL * Length(r->Value()) + MaxExtraWalk));
        // A run narrowed away from its neighbours' characters keeps its pieces inside that
        // narrowed width too: glyph boxes of a kerned pair ("LT") overlap.
        const TPDFRect own = rectIndex >= 0 ? owners.Query(rectIndex) : rect;
        for (int c = first; c < walkEnd; ++c) {
            if (text.Turned(c)) {
                continue;
            }
            TCharBox box = text.CharBox(c);
            if (box.Left > rect.Right) {
                break;
            }
            // The run ends with its line: PDFium's text order goes on with the next line,
            // whose characters start left of the run again and would be glued onto it.
            const unsigned int code = text.Unicode(c);
            if (code == u'\r' || code == u'\n' || box.Top < rect.Bottom || box.Bottom > rect.Top) {
                break;
            }
            if (owners.LeftToAnother(c, rectIndex, box)) {
                continue;
            }
            if (own.Left > rect.Left) {
                box.Left = std::max(box.Left, own.Left);
            }
            if (own.Right < rect.Right) {
                box.Right = std::min(box.Right, own.Right);
            }
            const String character = CodePointText(code);
            double origin = 0;
            double right = 0;
            text.Advance(c, box, origin, right);
            const bool visible = code > u' ';
            if (piece.empty()) {
                piece = character;
                pieceBox = box;
                shape.Origin = origin;
            } else if (visible && (piece.size() >= 2 || spread) &&
                       ((blankWidth > 0 && origin - blankOrigin > 1.5 * blankWidth) ||
                        TruncK(box.Left - pieceBox.Right) > r->Height)) {
                makePiece(Trim(piece));
                piece = character;
                pieceBox = box;
                shape.Origin = origin;
            } else {
                piece += character;
                if (visible) {
                    pieceBox.Right = box.Right;
                }
            }
            // A character's advance ends where the blank after it starts.
            if (visible) {
                shape.End = right;
                blankWidth = Unbounded;
                lastVisible = c;
            } else if (code == u' ' && blankWidth == Unbounded) {
                shape.End = origin;
                blankOrigin = origin;
                blankWidth = std::max(right - origin, 0.0);
            }
        }
        if (!piece.empty()) {
            makePiece(piece);
        }

        // The run itself goes; with no character found it leaves nothing behind.
        for (std::unique_ptr<TTextElement>& piece : pieces) {
            result.push_back(std::move(piece));
        }
    }
    page.Chars = std::move(result);
}

// PDFium's rectangles of a page's whole text put characters set at an angle (a diagonal
// "Muster" across the table, a note turned into the margin) into the rectangles of the
// upright text they cross, which then reach over several lines. On such a page the
// rectangles are taken of each stretch of upright characters, in text order, one after the
// other, and the turned characters are in none.
void AddRectangle(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, int i,
                  std::vector<TPDFRect>& rects, std::vector<bool>& read)
{
    TPDFRect rect;
    read.push_back(api.TextGetRect(textPage, i, &rect.Left, &rect.Top, &rect.Right, &rect.Bottom) !=
                   0);
    rects.push_back(read.back() ? rect : TPDFRect{NAN, NAN, NAN, NAN});
}

void ReadRectangles(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, TPageText& text,
                    std::vector<TPDFRect>& rects, std::vector<bool>& read)
{
    const int rectangles = std::max(api.TextCountRects(textPage, 0, INT_MAX), 0);
    TCharacterTable* characters = rectangles > 0 ? text.Characters() : nullptr;
    if (characters == nullptr || !characters->AnyTurned()) {
        for (int i = 0; i < rectangles; ++i) {
            AddRectangle(api, textPage, i, rects, read);
        }
        return;
    }
    const int count = characters->Count();
    int start = 0;
    while (start < count) {
        if (characters->Turned(start)) {
            ++start;
            continue;
        }
        int end = start;
        while (end < count && !characters->Turned(end)) {
            ++end;
        }
        const int stretch = std::max(api.TextCountRects(textPage, start, end - start), 0);
        for (int i = 0; i < stretch; ++i) {
            AddRectangle(api, textPage, i, rects, read);
        }
        start = end;
    }
}

// The characters other than blanks and line ends the page's runs hold.
std::int64_t VisibleCharacters(const TPage& page)
{
    std::int64_t visible = 0;
    for (const auto& run : page.Chars) {
        const String& value = run->Value();
        visible += std::count_if(value.begin(), value.end(), [](char16_t c) { return c > u' '; });
    }
    return visible;
}

// What of a page's text its runs leave out, where they leave out most of it.
enum class TTextLeftOut
{
    None,
    Turned,     // set at angles to the upright text
    Unplaced,   // upright, but in none of the rectangles PDFium gives the page's text
    Unreadable, // codes its fonts map to no text
};

// One rectangle's text, one raw run, then the runs split again where cells were joined.
TTextLeftOut ReadRuns(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, int characters,
                      TTextBudget& budget, std::vector<unsigned short>& textBuffer, TPage& page)
{
    const bool logging = LogSinkAttached();
    TPageText text(api, textPage, textBuffer, characters, budget);
    std::vector<TPDFRect> rects;
    std::vector<bool> read;
    ReadRectangles(api, textPage, text, rects, read);
    const int rectangles = static_cast<int>(rects.size());
    const TRunOwners owners(rectangles > 0 ? text.Characters() : nullptr, rects);
    std::unordered_map<const TTextElement*, TRunSource> sources;
    for (int i = 0; i < rectangles; ++i) {
        if (!read[static_cast<size_t>(i)]) {
            continue;
        }
        const TPDFRect& q = owners.Query(i);
        TRunShape shape;
        const String value = FixSpace(text.BoundedText(q.Left, q.Top, q.Right, q.Bottom, shape));
        if (value.empty()) {
            continue;
        }
        // The run covers its own characters: its neighbours' boundary characters are
        // not in it, so it does not overlap them either.
        auto run = std::make_unique<TTextElement>(
            value, page.Height - TPDFExtractorPDFium::Position(q.Top),
            TPDFExtractorPDFium::Position(q.Left), TPDFExtractorPDFium::Extent(q.Bottom, q.Top),
            TPDFExtractorPDFium::Extent(q.Left, q.Right));
        run->OriginalRect = rects[static_cast<size_t>(i)];
        SetShape(*run, shape);
        if (logging) {
            log(DescribeRun(u"character: p. ", page.Number, *run));
        }
        sources.emplace(run.get(), TRunSource{i, shape.First});
        page.Chars.push_back(std::move(run));
    }
    SortElements(page.Chars, TextElementCharComparer);
    ResplitRuns(text, page, owners, sources);
    const TCharacterTable* table = rectangles > 0 ? text.Characters() : nullptr;
    if (table == nullptr) {
        return TTextLeftOut::None;
    }
    if (table->MostlyUnreadable()) {
        return TTextLeftOut::Unreadable;
    }
    if (table->MostlyTurned()) {
        return TTextLeftOut::Turned;
    }
    // PDFium's rectangles of some pages (a font without boxes) hold few of their characters.
    const std::int64_t placed = VisibleCharacters(page);
    // A page of none is said once the page is looked at (NoteDamage).
    return placed > 0 && 2 * placed < table->UprightCount() ? TTextLeftOut::Unplaced
                                                            : TTextLeftOut::None;
}

} // namespace

int TPDFExtractorPDFium::Position(double points)
{
    return TruncK(points);
}

int TPDFExtractorPDFium::PageSize(double points)
{
    return RoundK(points);
}

int TPDFExtractorPDFium::Extent(double from, double to)
{
    return std::max(TruncK(to - from) + 1, 1);
}

std::string TPDFExtractorPDFium::DefaultLibraryPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) {
        return std::string();
    }
    return (program.parent_path() / "libpdfium.so").string();
}

void TPDFExtractorPDFium::SetLibraryPath(const std::string& absolutePath)
{
    std::lock_guard<std::mutex> lock(GLibraryMutex);
    GLibraryPathOverride = absolutePath;
}

void TPDFExtractorPDFium::SetDocumentWorkBound(long long work)
{
    GDocumentWorkBound.store(work > 0 ? work : MaxDocumentWork, std::memory_order_relaxed);
}

void TPDFExtractorPDFium::SetCharacterTable(bool use)
{
    GUseCharacterTable.store(use, std::memory_order_relaxed);
}

bool TPDFExtractorPDFium::LibraryAvailable()
{
    try {
        Api();
        return true;
    } catch (const EPdfError&) {
        return false;
    }
}

namespace {

// The file with its encryption dictionary restated where PDFium misreads it, else empty.
std::string RestatedEncryptionOf(const String& fileName)
{
    try {
        const std::unique_ptr<TStream> file =
            ZarnCreateFileStream(fileName, fmOpenRead | fmShareDenyWrite);
        return RestatedEncryption(*file);
    } catch (const EZarnFileError&) {
        return {};
    }
}

} // namespace

void TPDFExtractorPDFium::Parse(const String& fileName, TPageList& pages)
{
    CheckStatementFile(fileName);
    const std::string path = SystemFileName(fileName);
    const TPdfiumApi& api = Api();

    // The file with its encryption dictionary restated, where PDFium misreads the file's;
    // declared before the document, which reads from it until it closes.
    std::string restated;
    auto load = [&](const char* password) {
        return restated.empty() ? api.LoadDocument(path.c_str(), password)
                                : api.LoadMemDocument64(restated.data(), restated.size(), password);
    };
    TDocument document(api, load(nullptr));
    TWipedString password;
    if (document.Get() == nullptr && api.GetLastError() == FPDF_ERR_PASSWORD &&
        api.LoadMemDocument64 != nullptr) {
        restated = RestatedEncryptionOf(fileName);
        if (!restated.empty()) {
            document.Reset(load(nullptr));
        }
    }
    if (document.Get() == nullptr) {
        // Only a document that asks for a password gets the prompt; a damaged file or any
        // other failure is reported as it is.
        const unsigned long code = api.GetLastError();
        if (code != FPDF_ERR_PASSWORD) {
            throw EPdfError(ErrorMessage(code));
        }
        String entered;
        TPasswordPrompt* prompt = PasswordPrompt();
        const bool confirmed = prompt != nullptr && prompt->AskPassword(u"PDF Password:", entered);
        password.Value = ToUtf8(entered);
        std::fill(entered.begin(), entered.end(), u'\0');
        if (!confirmed || password.Value.empty()) {
            throw EPdfError(ErrorMessage(FPDF_ERR_PASSWORD));
        }
        document.Reset(load(password.Value.c_str()));
        // The 256-bit handlers read no more than the first 127 bytes of a password, and files
        // written that way refuse a longer one in full; PDFium does not cut it.
        if (document.Get() == nullptr && api.GetLastError() == FPDF_ERR_PASSWORD &&
            password.Value.size() > MaxPasswordBytes) {
            std::fill(password.Value.begin() + MaxPasswordBytes, password.Value.end(), '\0');
            password.Value.resize(MaxPasswordBytes);
            document.Reset(load(password.Value.c_str()));
        }
        if (document.Get() == nullptr) {
            throw EPdfError(ErrorMessage(api.GetLastError()));
        }
    }

    const int pageCount = std::max(api.GetPageCount(document.Get()), 0);
    std::vector<unsigned short> textBuffer;
    TTextBudget budget;
    long long documentLeft = GDocumentWorkBound.load(std::memory_order_relaxed);
    const double started = ThreadSeconds();
    // A page that does not open costs that page; the file fails only when none opens.
    std::vector<std::pair<int, int>> unopened;
    int unopenedPages = 0;
    // The pages on which PDFium found characters, by number.
    std::vector<bool> characterPages(static_cast<size_t>(pageCount) + 1, false);
    for (int n = 1; n <= pageCount; ++n) {
        if (ThreadSeconds() - started > MaxDocumentSeconds) {
            SkipTooLongDocument(n, pageCount);
            break;
        }
        TPdfPage pdfPage(api, api.LoadPage(document.Get(), n - 1));
        if (pdfPage.Get() == nullptr) {
            SkipPages(n, n, u"it cannot be opened");
            AddPages(unopened, n, n);
            ++unopenedPages;
            continue;
        }
        // The text of form fields and annotations is read where the page shows it: their
        // appearances go into the page's content, which the page reads again.
        const int annotations =
            api.PageFlatten != nullptr ? api.PageGetAnnotCount(pdfPage.Get()) : 0;
        if (annotations > MaxFlattenedAnnotations) {
            ReadPageInPart(n, u"too complex, more than " + IntToStr(MaxFlattenedAnnotations) +
                                  u" annotations");
        } else if (annotations > 0 &&
                   api.PageFlatten(pdfPage.Get(), FLAT_NORMALDISPLAY) == FLATTEN_SUCCESS) {
            pdfPage.Reset(api.LoadPage(document.Get(), n - 1));
            if (pdfPage.Get() == nullptr) {
                SkipPages(n, n, u"it cannot be opened");
                AddPages(unopened, n, n);
                ++unopenedPages;
                continue;
            }
        }
        pages.push_back(std::make_unique<TPage>());
        TPage& page = *pages.back();
        page.Number = n;
        page.Height = PageSize(api.GetPageHeight(pdfPage.Get()));
        page.Width = PageSize(api.GetPageWidth(pdfPage.Get()));
        if (n == 1) {
            page.Filename = fileName;
        }

        auto skip = [&](const String& why) {
            page.Chars.clear();
            SkipPages(n, n, u"too complex, " + why);
        };
        const TObjectCount objects = CountObjects(api, pdfPage.Get(), documentLeft);
        if (objects.Images) {
            NoteImages();
        }
        documentLeft -= objects.Work;
        if (documentLeft < 0) {
            SkipTooLongDocument(n, pageCount);
            break;
        }
        if (objects.Texts > MaxTextObjects) {
            skip(u"more than " + IntToStr(MaxTextObjects) + u" text objects");
            continue;
        }
        TTextPage textPage(api, api.TextLoadPage(pdfPage.Get()));
        if (textPage.Get() == nullptr) {
            SkipPages(n, n, u"its text cannot be opened");
            continue;
        }
        const int characters = std::max(api.TextCountChars(textPage.Get()), 0);
        characterPages[static_cast<size_t>(n)] = characters > 0;
        documentLeft -= characters;
        if (documentLeft < 0) {
            SkipTooLongDocument(n, pageCount);
            break;
        }
        if (characters > TCharacterTable::MaxCharacters) {
            skip(u"more than " + IntToStr(TCharacterTable::MaxCharacters) + u" characters");
            continue;
        }
        budget.AddPage(characters);
        try {
            switch (ReadRuns(api, textPage.Get(), characters, budget, textBuffer, page)) {
            case TTextLeftOut::Turned:
                ReadPageInPart(n, u"most of its text is turned, and rows are read from upright "
                                  u"text only");
                break;
            case TTextLeftOut::Unplaced:
                ReadPageInPart(n, u"most of its characters have no place on the page");
                break;
            case TTextLeftOut::Unreadable:
                ReadPageInPart(n, u"most of its characters cannot be read as text");
                break;
            case TTextLeftOut::None:
                break;
            }
        } catch (const EPageTooComplex&) {
            skip(u"its text would take too long to read");
        }
    }
    if (unopenedPages > 0 && unopenedPages == pageCount) {
        throw EPdfError(u"Cannot open " + PagesText(unopened));
    }
    const bool rebuilt = api.DocumentHasValidCrossReferenceTable != nullptr &&
                         !api.DocumentHasValidCrossReferenceTable(document.Get());
    NoteDamage(fileName, FromUtf8(password.Value), pages, characterPages, rebuilt);
}

void TPDFExtractorPDFium::NoteDamage(const String& fileName, String password,
                                     const TPageList& pages,
                                     const std::vector<bool>& characterPages, bool rebuilt)
{
    const int pageCount = static_cast<int>(characterPages.size()) - 1;
    TPelmarPDFLibrary library;
    const std::int32_t file = library.DAOpenFileReadOnly(fileName, password);
    std::fill(password.begin(), password.end(), u'\0');
    // A damaged index PDFium did not rebuild loses the objects its bad entries name; one it
    // rebuilt may have found other objects than the file meant. An index the built-in reader
    // reads whole leaves nothing to say of PDFium's repair.
    auto noteIndex = [&] {
        NoteDocument(rebuilt ? u"the file's index was damaged and rebuilt: check the rows"
                             : u"the file's index is damaged: check the rows");
    };
    if (file == 0) {
        // Nothing to look at the pages with: only the index can be told. One the built-in
        // reader cannot read at all is damaged whether PDFium rebuilt it or read past its
        // damage as it stands (a cross-reference stream's /W or /Index broken), and PDFium may
        // then have found other objects or fewer than the file meant.
        if (rebuilt || library.LastErrorCode() == TTamsel::ErrorBadStructure) {
            noteIndex();
        }
        return;
    }
    const int found = std::max(library.DAGetPageCount(file), 0);
    if (found > pageCount) {
        SkipPages(pageCount + 1, found, u"not found in the page tree");
    }
    for (const std::unique_ptr<TPage>& page : pages) {
        const std::int32_t pageRef = library.DAFindPage(file, page->Number);
        if (pageRef <= 0 || library.DACheckPageContent(file, pageRef) == 0) {
            continue;
        }
        // The façade leaves its error code alone when a page reads well: the problem says.
        const String reason = library.DAGetPageTextProblem();
        if (!reason.empty()) {
            if (page->Chars.empty()) {
                SkipPages(page->Number, page->Number, reason);
            } else {
                ReadPageInPart(page->Number, reason);
            }
        } else if (!page->Chars.empty() && !PageNoted(page->Number) &&
                   10 * VisibleCharacters(*page) < library.DAPageTextBytes()) {
            // Its content shows many times the text PDFium gives (fonts whose codes PDFium
            // cannot map without data it lacks).
            ReadPageInPart(page->Number, u"most of the text it shows cannot be read");
        } else if (page->Chars.empty() && library.DAPageShowsText() && !PageNoted(page->Number)) {
            // The page's content shows text where PDFium gives none: in a damaged file it took
            // another revision of the page or lost its content's objects; elsewhere its fonts
            // map the codes to no characters PDFium can place.
            SkipPages(page->Number, page->Number,
                      characterPages[static_cast<size_t>(page->Number)]
                          ? u"its characters cannot be read as text"
                          : u"its text cannot be found in the file");
        }
    }
    // PDFium does not read past an object's tail to the one its entry missed.
    if (library.DAIndexDamaged(file) || library.DAIndexReadPast(file)) {
        noteIndex();
    }
}
