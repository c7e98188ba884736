#include "statement/PDFExtractorPDFium.h"

#include "model/applog.h"
#include "model/utils_cmd.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

// ---- The PDFium functions this engine uses, declared from their documented signatures ----

using FPDF_DOCUMENT = void*;
using FPDF_PAGE = void*;
using FPDF_TEXTPAGE = void*;
using FPDF_BOOL = int;

constexpr unsigned long FPDF_ERR_UNKNOWN = 1;
constexpr unsigned long FPDF_ERR_FILE = 2;
constexpr unsigned long FPDF_ERR_FORMAT = 3;
constexpr unsigned long FPDF_ERR_PASSWORD = 4;
constexpr unsigned long FPDF_ERR_SECURITY = 5;
constexpr unsigned long FPDF_ERR_PAGE = 6;

struct TPdfiumApi
{
    void (*InitLibrary)() = nullptr;
    FPDF_DOCUMENT (*LoadDocument)(const char* path, const char* password) = nullptr;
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

// Keeps a password out of memory once it has been used.
class TWipedString
{
public:
    std::string Value;
    ~TWipedString() { std::fill(Value.begin(), Value.end(), '\0'); }
};

// ---- Units -------------------------------------------------------------------------------

// A damaged file can put text anywhere; positions are kept in a range where the integer
// arithmetic of the recogniser (sums, differences, products of widths) cannot overflow.
constexpr long double PositionLimit = 1 << 24;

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

// Most rectangles hold a few words; the buffer grows only for a longer one. A rectangle never
// holds more than its page's text, and PDFium is asked at most twice per rectangle.
constexpr int FirstTextBuffer = 1024;
constexpr int MaxRectangleText = 1 << 20;

// FPDFText_GetBoundedText scans the whole page for every call, so it is called once with a
// buffer that is usually large enough, and once more only when the text filled it.
String BoundedText(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, double left, double top,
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

constexpr long long MaxExtraWalk = 256;

bool HasBreakOrBlank(const String& s)
{
    return s.find_first_of(u" \r\n") != String::npos;
}

String Describe(const String& prefix, int pageNumber, const TTextElement& e)
{
    return prefix + IntToStr(pageNumber) + u":" + e.Value() + u";(t:" + IntToStr(e.Top) + u";b:" +
           IntToStr(e.Bottom()) + u";l:" + IntToStr(e.Left) + u";r:" + IntToStr(e.Right()) +
           u";h:" + IntToStr(e.Height) + u";t:" + e.ElementTypeAsString() + u")";
}

struct TCharBox
{
    double Left = 0;
    double Right = 0;
    double Bottom = 0;
    double Top = 0;
};

// Splits runs that hold blanks or line breaks where their characters leave a gap wider than
// the run's height: PDFium sometimes puts two table cells into one rectangle.
void ResplitRuns(const TPdfiumApi& api, FPDF_TEXTPAGE textPage, TPage& page)
{
    // Runs and their replacements go to a new list in order, so a page of many runs is not
    // shifted once for every split.
    std::vector<std::unique_ptr<TTextElement>> result;
    result.reserve(page.Chars.size());
    const int characterCount = api.TextCountChars(textPage);
    for (std::unique_ptr<TTextElement>& run : page.Chars) {
        TTextElement* r = run.get();
        if (!HasBreakOrBlank(r->Value())) {
            result.push_back(std::move(run));
            continue;
        }
        const TPDFRect rect = r->OriginalRect;
        int first = api.TextGetCharIndexAtPos(textPage, rect.Left + 1, rect.Bottom + 1, 0, 0);
        if (first < 0) {
            // A descender elsewhere in the run ("3,120.00 5,518.15") puts the rectangle's
            // bottom below the first character; its middle height still meets it.
            first = api.TextGetCharIndexAtPos(textPage, rect.Left + 1, (rect.Top + rect.Bottom) / 2,
                                              0, 0);
        }
        if (first < 0) {
            result.push_back(std::move(run));
            continue;
        }

        std::vector<std::unique_ptr<TTextElement>> pieces;
        String piece;
        TCharBox pieceBox;
        auto makePiece = [&](const String& value) {
            pieces.push_back(std::make_unique<TTextElement>(
                value, r->Top, TruncK(pieceBox.Left), r->Height,
                std::max(TruncK(pieceBox.Right - pieceBox.Left) + 1, 1)));
        };
        // The walk follows PDFium's text order and normally ends at the line break after the
        // run; on a damaged or odd page it could run over the whole page for every run.
        const int walkEnd = static_cast<int>(
            std::min<long long>(characterCount, first + 2LL * Length(r->Value()) + MaxExtraWalk));
        for (int c = first; c < walkEnd; ++c) {
            TCharBox box;
            if (!api.TextGetCharBox(textPage, c, &box.Left, &box.Right, &box.Bottom, &box.Top)) {
                box = TCharBox();
            }
            if (box.Left > rect.Right) {
                break;
            }
            // The run ends with its line: PDFium's text order goes on with the next line,
            // whose characters start left of the run again and would be glued onto it.
            const unsigned int code = api.TextGetUnicode(textPage, c);
            if (code == u'\r' || code == u'\n' || box.Top < rect.Bottom || box.Bottom > rect.Top) {
                break;
            }
            const String character = CodePointText(code);
            if (piece.empty()) {
                piece = character;
                pieceBox = box;
            } else if (piece.size() >= 2 && TruncK(box.Left - pieceBox.Right) > r->Height) {
                makePiece(Trim(piece));
                piece = character;
                pieceBox = box;
            } else {
                piece += character;
                pieceBox.Right = box.Right;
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

bool TPDFExtractorPDFium::LibraryAvailable()
{
    try {
        Api();
        return true;
    } catch (const EPdfError&) {
        return false;
    }
}

void TPDFExtractorPDFium::Parse(const String& fileName, TPageList& pages)
{
    const std::string path = ToUtf8(fileName);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        return;
    }
    const TPdfiumApi& api = Api();

    TDocument document(api, api.LoadDocument(path.c_str(), nullptr));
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
        TWipedString password;
        password.Value = ToUtf8(entered);
        std::fill(entered.begin(), entered.end(), u'\0');
        if (!confirmed || password.Value.empty()) {
            throw EPdfError(ErrorMessage(FPDF_ERR_PASSWORD));
        }
        document.Reset(api.LoadDocument(path.c_str(), password.Value.c_str()));
        if (document.Get() == nullptr) {
            throw EPdfError(ErrorMessage(api.GetLastError()));
        }
    }

    const int pageCount = std::max(api.GetPageCount(document.Get()), 0);
    const bool logging = LogSinkAttached();
    std::vector<unsigned short> textBuffer;
    for (int n = 1; n <= pageCount; ++n) {
        TPdfPage pdfPage(api, api.LoadPage(document.Get(), n - 1));
        if (pdfPage.Get() == nullptr) {
            throw EPdfError(u"Cannot open page " + IntToStr(n));
        }
        pages.push_back(std::make_unique<TPage>());
        TPage& page = *pages.back();
        page.Number = n;
        page.Height = PageSize(api.GetPageHeight(pdfPage.Get()));
        page.Width = PageSize(api.GetPageWidth(pdfPage.Get()));
        if (n == 1) {
            page.Filename = fileName;
        }

        TTextPage textPage(api, api.TextLoadPage(pdfPage.Get()));
        if (textPage.Get() == nullptr) {
            throw EPdfError(u"Cannot open text page");
        }
        const int rectangles = api.TextCountRects(textPage.Get(), 0, INT_MAX);
        for (int i = 0; i < rectangles; ++i) {
            double left = 0;
            double top = 0;
            double right = 0;
            double bottom = 0;
            if (!api.TextGetRect(textPage.Get(), i, &left, &top, &right, &bottom)) {
                continue;
            }
            const String text =
                FixSpace(BoundedText(api, textPage.Get(), left, top, right, bottom, textBuffer));
            if (text.empty()) {
                continue;
            }
            auto run =
                std::make_unique<TTextElement>(text, page.Height - Position(top), Position(left),
                                               Extent(bottom, top), Extent(left, right));
            run->OriginalRect = TPDFRect{top, left, bottom, right};
            if (logging) {
                log(Describe(u"character: p. ", page.Number, *run));
            }
            page.Chars.push_back(std::move(run));
        }
        SortElements(page.Chars, TextElementCharComparer);
        ResplitRuns(api, textPage.Get(), page);
    }
}
