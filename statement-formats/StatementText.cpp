#include "statement-formats/StatementText.h"

#include "model/FileCheck.h"
#include "statement-formats/FormatLimits.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <unicode/ucnv.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

String FileError(const String& FileName, const char* what)
{
    return u"Cannot read the file \"" + FileName + u"\": " + FromUtf8(what) + u".";
}

String DecodeWindows1252(std::string_view bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1252", &status),
                                                                 ucnv_close);
    if (U_FAILURE(status)) {
        // Without ICU's table the bytes still become text, the upper half as Latin-1.
        return FromLatin1(bytes);
    }
    // Every Windows-1252 byte gives one UTF-16 unit.
    String text(bytes.size(), u'\0');
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                         static_cast<int32_t>(text.size()), bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        return FromLatin1(bytes);
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        // ASCII bytes in blocks: most statement files are nothing else.
#if defined(__SSE2__)
        if (n - i >= 16 && _mm_movemask_epi8(_mm_loadu_si128(
                               reinterpret_cast<const __m128i*>(bytes.data() + i))) == 0) {
            i += 16;
            continue;
        }
#endif
        if (uint64_t word = 0; n - i >= sizeof word) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t c = 0;
        uint32_t least = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (n - i <= static_cast<size_t>(extra)) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

String DecodeStatementText(std::string_view bytes)
{
    if (!IsValidUtf8(bytes)) {
        return DecodeWindows1252(bytes);
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return FromUtf8(bytes);
}

std::string ReadStatementFile(const String& FileName)
{
    if (const TFileCheck check = CheckReadableFile(FileName, u"a statement file");
        !check.Readable()) {
        throw EStatementFormatError(check.Message);
    }
    const std::string path = SystemFileName(FileName);
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        throw EStatementFormatError(FileError(FileName, std::strerror(errno)));
    }
    std::string bytes;
    // Room for the whole file at once (growing by doubling would copy it and touch twice the
    // memory); a size past the limit, or none (a file of /proc), grows as it reads.
    std::error_code sizeError;
    const uintmax_t expected = std::filesystem::file_size(path, sizeError);
    if (!sizeError && expected <= TFormatLimits::MaxFileSize) {
        bytes.reserve(static_cast<size_t>(expected));
    }
    char chunk[1 << 16];
    while (true) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got > 0) {
            // Read in pieces, so a device or a pipe that never ends stops here too.
            if (bytes.size() + got > TFormatLimits::MaxFileSize) {
                throw EStatementFormatError(u"The file \"" + FileName +
                                            u"\" is larger than a statement can be (64 MB).");
            }
            bytes.append(chunk, got);
        }
        if (got < sizeof chunk) {
            if (std::ferror(file.get())) {
                throw EStatementFormatError(FileError(FileName, std::strerror(errno)));
            }
            break;
        }
    }
    return bytes;
}

size_t FindEitherUnit(std::u16string_view s, size_t from, char16_t a, char16_t b)
{
    const size_t n = s.size();
    size_t i = from;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    for (; i < n && n - i >= 8; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB));
        // Two mask bits per unit.
        if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
        }
    }
#endif
    for (; i < n; ++i) {
        if (s[i] == a || s[i] == b) {
            return i;
        }
    }
    return std::u16string_view::npos;
}

TLineViews SplitLines(std::u16string_view text)
{
    constexpr size_t npos = std::u16string_view::npos;
    // Counted first: a file of a million lines would otherwise grow the list by doubling.
    size_t breaks = 0;
    for (size_t at = FindEitherUnit(text, 0, u'\n', u'\r'); at != npos;
         at = FindEitherUnit(text, at + 1, u'\n', u'\r')) {
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
            ++at;
        }
        ++breaks;
    }
    TLineViews lines;
    lines.reserve(breaks + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t stop = FindEitherUnit(text, start, u'\n', u'\r');
        if (stop == npos) {
            stop = text.size();
        }
        lines.push_back(text.substr(start, stop - start));
        if (stop + 1 < text.size() && text[stop] == u'\r' && text[stop + 1] == u'\n') {
            ++stop;
        }
        start = stop + 1;
    }
    return lines;
}

TLineViews LinesOf(const TStringList& list)
{
    TLineViews lines;
    lines.reserve(static_cast<size_t>(list.Count()));
    for (const String& line : list) {
        lines.emplace_back(line);
    }
    return lines;
}

std::u16string_view TrimView(std::u16string_view s)
{
    while (!s.empty() && s.front() <= u' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() <= u' ') {
        s.remove_suffix(1);
    }
    return s;
}

String FileNamePart(const String& FileName)
{
    const size_t slash = FileName.find_last_of(u"/\\");
    return slash == String::npos ? FileName : FileName.substr(slash + 1);
}
