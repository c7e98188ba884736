/*
 * Finds the offset named after the last "startxref" and follows the chain of cross-reference
 * sections from there, reporting each entry and trailer through the owner's callbacks. ReadXRef
 * drives the chain with an explicit stack of steps: LocateSection tells a classic table from a
 * stream object, tables go through FindSubStart and ReadTableEntries, then SkipComments and
 * ReadTableTrailer, and streams go through ReadXRefStream, which decodes binary fields. Every read
 * goes through ReadString, which adds FOffset and clamps to the size taken at construction.
 * FStarted, FLastStartPos and the flags are shared by all sections of one reader.
 */
#include "pdf/reader/PDFXRefReader.h"

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/LibraryCollections.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"

#include <algorithm>
#include <vector>

namespace {

// Sentinel shared by Find, SearchBackward and the section offsets, the -1 that npos is turned
// into.
constexpr std::int64_t NotFound = -1;

// 0-based offset of the first Key in S at or after From, NotFound when absent.
std::int64_t Find(std::string_view S, std::string_view Key, std::size_t From = 0)
{
    const auto at = S.find(Key, From);
    return at == std::string_view::npos ? NotFound : std::int64_t(at);
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// Blanks that may stand between the "stream" keyword and its end of line.
bool IsStreamPadding(char C)
{
    return C == '\0' || C == '\t' || C == '\f' || C == ' ';
}

// Bytes that may stand where a section should start: NUL and PDF white space.
bool IsLeadingBlank(char C)
{
    return C == '\0' || C == '\t' || C == '\n' || C == '\f' || C == '\r' || C == ' ';
}

// Big-endian unsigned field of a cross-reference stream entry; widths outside 1..8 read 0 and
// take no bytes.
std::int64_t ReadField(std::string_view Data, std::size_t& Cursor, std::int64_t Width)
{
    // Width 0 marks an absent field. ReadXRefStream checks beforehand that a whole entry's bytes
    // remain, so Cursor stays inside Data. Example: width 2 over bytes 01 2C gives 300.
    if (Width < 1 || Width > 8) {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::int64_t k = 0; k < Width; ++k) {
        value = (value << 8) | static_cast<unsigned char>(Data[Cursor++]);
    }
    if (Width <= 4) {
        return std::int64_t(std::uint32_t(value));
    }
    return std::int64_t(value);
}

std::int64_t FieldBytes(std::int64_t Width)
{
    // Counts the same bytes ReadField takes, so the entry size matches what the reads consume.
    return Width >= 1 && Width <= 8 ? Width : 0;
}

std::int64_t NumberValue(TPDFObject* Obj, std::int64_t Default)
{
    const auto* number = PDFCast<TPDFNumeric>(Obj);
    // An absent or non-numeric value gives Default.
    return number ? ZarnRound(number->AsDouble()) : Default;
}

// A section's first object number, held just past the largest a file may use: its entries'
// numbers (first + k) cannot overflow, and the number still reads as damage.
std::int64_t SectionStart(std::int64_t First)
{
    return std::min(First, ReaderLimits::MaxObjectNumber + 1);
}

} // namespace

// Without /Index, any "<<" and any "stream" are enough. With /Index, the "<<" must come first and
// the array's "]" must come before "stream", so a window cut inside the /Index array reads as
// incomplete and ReadXRefStream widens it.
bool ValidXRefStreamDict(std::string_view Text)
{
    const std::int64_t open = Find(Text, "<<");
    const std::int64_t index = Find(Text, "/Index");
    if (index == NotFound) {
        return open != NotFound && Find(Text, "stream") != NotFound;
    }
    if (open == NotFound || index < open) {
        return false;
    }
    const std::int64_t bracket = Find(Text, "[", std::size_t(index));
    const std::int64_t close =
        bracket == NotFound ? NotFound : Find(Text, "]", std::size_t(bracket));
    return close != NotFound && Find(Text, "stream", std::size_t(close)) != NotFound;
}

// The size is taken once; every later clamp uses it.
TPDFXRefReader::TPDFXRefReader(TStream& Stream) : FStream(Stream), FSize(Stream.GetSize()) {}

void TPDFXRefReader::ReadString(std::int64_t Count, std::string& S, std::int64_t Pos)
{
    S.clear();
    // A negative position reads from 0, and Count is cut to the bytes left, so a read at or past
    // the end leaves S empty.
    const std::int64_t at = std::max<std::int64_t>(0, Pos + FOffset);
    Count = std::min(Count, FSize - at);
    if (Count < 1) {
        return;
    }
    FStream.SetPosition(at);
    S = FStream.ReadString(Count);
}

// Offset of the last Key that ends at or before From and starts at or after Floor, searched
// in windows of 1024 bytes going backward, consecutive windows overlapping so a key across
// their border is found.
std::int64_t TPDFXRefReader::SearchBackward(std::string_view Key, std::int64_t From,
                                            std::int64_t Overlap, std::int64_t Floor)
{
    constexpr std::int64_t Window = 1024;
    Floor = std::max<std::int64_t>(0, Floor);
    std::int64_t p = From;
    std::string window;
    for (;;) {
        // Example: From 5000 reads 3976..4999; on a miss p becomes 3980, then 2956, so the next
        // window ends 4 bytes into the previous one. Callers pass Overlap as the key's length
        // minus one.
        p = std::max(Floor, p - Window);
        ReadString(Window, window, p);
        // rfind takes the last match in the window, and windows move backward, so the first hit is
        // the latest occurrence.
        const auto at = window.rfind(Key);
        if (at != std::string::npos) {
            return p + std::int64_t(at);
        }
        // Floor was reached without a match.
        if (p == Floor) {
            return NotFound;
        }
        p += Overlap;
    }
}

std::int64_t TPDFXRefReader::FindXRefPos()
{
    std::string tail;
    ReadString(10, tail, FSize - 10);
    std::int64_t end = NotFound;
    const std::int64_t first = Find(tail, "%%E");
    // When the last 10 bytes hold "%%E" but not a whole "%%EOF" (a file ending in "%%EO", say),
    // each 3-byte position from the end back is tried and the text ends just before the last
    // "%%E". Otherwise "%%EOF" is searched within MaxTrailerSearch of the end.
    if (first != NotFound && tail.compare(std::size_t(first), 5, "%%EOF") != 0) {
        // The file ends in a cut-off "%%EOF": its last "%%E" marks the end.
        std::string three;
        for (std::int64_t p = FSize - 3; p >= FSize - 10 && p >= 0; --p) {
            ReadString(3, three, p);
            if (three == "%%E") {
                end = p - 1;
                break;
            }
        }
    } else {
        end = SearchBackward("%%EOF", FSize, 4, FSize - ReaderLimits::MaxTrailerSearch);
    }
    if (end == NotFound) {
        return 0;
    }
    // "startxref" is searched back from the end marker with an overlap of 8, one less than its
    // length.
    const std::int64_t start =
        SearchBackward("startxref", end, 8, end - ReaderLimits::MaxTrailerSearch);
    if (start == NotFound) {
        return 0;
    }
    std::string text;
    // The text between the 9-letter keyword and the end marker is split into lines. Its last line,
    // trimmed and cut at any "%" comment, is parsed with 0 as the default.
    ReadString(end - (start + 9), text, start + 9);
    TTamselStringList lines;
    lines.QSetTextStr(text);
    if (lines.Count() == 0) {
        return 0;
    }
    std::string line = ZarnTrim(lines.QGet(lines.Count() - 1));
    const auto comment = line.find('%');
    if (comment != std::string::npos) {
        line = ZarnTrim(line.substr(0, comment));
    }
    return ZarnStrToInt64Def(line, 0);
}

// Finds the "xref" or " obj" keyword at or near Start.
bool TPDFXRefReader::LocateSection(std::int64_t Start, bool& IsTable, std::int64_t& KeywordEnd,
                                   std::int64_t& WindowStart)
{
    // The window starts up to 10 bytes before Start, so an offset that lands a little past the
    // keyword still finds it. At Start 4, back is -4 and the window starts at 0.
    const std::int64_t back = Start < 10 ? -Start : -10;
    WindowStart = Start + back;
    std::string window;
    ReadString(40, window, WindowStart);
    std::int64_t txref = Find(window, "txref");
    std::int64_t xref = Find(window, "xref");
    std::int64_t obj = Find(window, " obj");
    std::string lead;
    // Each pass reads 2048·k bytes from Start and counts the leading blanks (stopping one byte
    // short of the read's end), so a run of blanks longer than one read is crossed on a later,
    // larger pass. The 40-byte window then starts one past the blanks, counted from the original
    // window start.
    for (int k = 1; k <= 10 && txref == NotFound && xref == NotFound && obj == NotFound; ++k) {
        // Damaged files carry NUL bytes or blank space where the section should start:
        // skip them.
        ReadString(std::int64_t{2048} * k, lead, Start);
        std::int64_t n = 0;
        while (n + 1 < std::int64_t(lead.size()) && IsLeadingBlank(lead[std::size_t(n)])) {
            ++n;
        }
        WindowStart = Start + back + n + 1;
        ReadString(40, window, WindowStart);
        txref = Find(window, "txref");
        xref = Find(window, "xref");
        obj = Find(window, " obj");
    }
    // Only the first "xref" is compared, so an "xref" that is the tail of a "startxref" stops
    // counting as a table keyword.
    if (txref != NotFound && xref == txref + 1) {
        xref = NotFound; // the tail of a "startxref"
    }
    // KeywordEnd is just past the 4-byte keyword. When " obj" comes before "xref" in the window,
    // neither branch applies and the section is not located. WindowStart is kept for the failure
    // callback.
    if (xref == NotFound && obj != NotFound) {
        IsTable = false;
        KeywordEnd = WindowStart + obj + 4;
        return true;
    }
    if (xref != NotFound && (obj == NotFound || obj > xref)) {
        IsTable = true;
        KeywordEnd = WindowStart + xref + 4;
        return true;
    }
    return false;
}

bool TPDFXRefReader::FindSubStart(std::int64_t& Pos, std::int64_t& First, std::int64_t& Count)
{
    std::string window;
    // An empty read (end of file), a "%" in the first 3 bytes, or "trailer" within the 30 bytes
    // ends the subsection loop.
    ReadString(30, window, Pos);
    if (window.empty() || window.substr(0, 3).find('%') != std::string::npos ||
        window.find("trailer") != std::string::npos) {
        return false;
    }
    std::size_t i = 0;
    auto skipNonDigits = [&] {
        while (i < window.size() && !IsDigit(window[i])) {
            ++i;
        }
    };
    auto digits = [&](std::int64_t Default) {
        const std::size_t from = i;
        while (i < window.size() && IsDigit(window[i])) {
            ++i;
        }
        return ZarnStrToInt64Def(std::string_view(window).substr(from, i - from), Default);
    };
    // Example "0 6\r\n0000000000 ...": First 0 ends at i 1, i steps to 2, Count 6 ends at 3, i
    // steps to 4, the "\n" is skipped, and Pos moves 5 bytes onto the first entry. A missing first
    // number gives -1 and a missing count 0, both rejected below.
    skipNonDigits();
    First = SectionStart(digits(-1));
    i = std::min(i + 1, window.size());
    skipNonDigits();
    Count = digits(0);
    i = std::min(i + 1, window.size());
    skipNonDigits();
    Pos += std::int64_t(i);
    return First >= 0 && Count > 0;
}

void TPDFXRefReader::ReadTableEntries(std::int64_t& Pos)
{
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::string data;
    // Pos advances by reference through every subsection and is left where the loop stopped, which
    // is where SkipComments starts.
    while (FindSubStart(Pos, first, count)) {
        std::int64_t k = 0;
        for (bool firstRead = true;; firstRead = false) {
            // 20 bytes an entry, and room for a few longer ones; entries padded with extra
            // blanks take another read. At most the rest of the file: a huge count in a
            // damaged header allocates nothing.
            const std::int64_t want = std::min(count - k, FSize) * 20 + 64;
            ReadString(want, data, Pos);
            const std::size_t size = data.size();
            auto number = [&](std::size_t At, std::size_t Length) {
                if (At + Length > size) {
                    return std::int64_t{0};
                }
                return ZarnStrToInt64Def(std::string_view(data).substr(At, Length), 0);
            };
            // A table numbered from 1 that starts with the free-list head really starts at 0.
            if (firstRead && first == 1 && number(0, 10) == 0 && number(11, 5) == 65535) {
                first = 0;
            }
            std::size_t i = 0;
            // The fixed part of an entry is 18 bytes: 10-digit offset, blank, 5-digit generation,
            // blank, type at byte 17. The loop needs byte 17 inside the read, then skips any
            // spaces, CR and LF, so entries ending in " \n", "\r\n" or extra padding all line up.
            for (; k < count && i + 17 < size; ++k) {
                if (FOnXRefItem) {
                    FOnXRefItem(first + k, number(i, 10), std::int32_t(number(i + 11, 5)),
                                data[i + 17]);
                }
                i += 18;
                while (i < size && (data[i] == ' ' || data[i] == '\n' || data[i] == '\r')) {
                    ++i;
                }
            }
            Pos += std::int64_t(i);
            // A read stops on all entries done, no progress, or a short read (end of file).
            // Otherwise the next read starts at the advanced Pos and keeps k.
            if (k >= count || i == 0 || std::int64_t(size) < want) {
                break;
            }
        }
    }
}

// Position of the first "trailer" at or after Pos, the end of the file when there is none.
std::int64_t TPDFXRefReader::SkipComments(std::int64_t Pos)
{
    // The trailer is usually right here: read small, then larger pieces.
    std::string chunk;
    // Chunks grow 1024, 2048, ... up to 1 MiB.
    for (std::int64_t size = 1024;; size = std::min<std::int64_t>(size * 2, 1 << 20)) {
        ReadString(size, chunk, Pos);
        if (chunk.empty()) {
            return Pos;
        }
        const auto at = chunk.find("trailer");
        if (at != std::string::npos) {
            return Pos + std::int64_t(at);
        }
        if (std::int64_t(chunk.size()) < size) {
            return Pos + std::int64_t(chunk.size());
        }
        // The next chunk starts 6 bytes back, so a 7-letter "trailer" across the border is found.
        Pos += size - 6;
    }
}

TPDFXRefReader::TSectionRead TPDFXRefReader::ReadTableTrailer(std::int64_t Pos, int Attempt)
{
    TSectionRead read;
    std::string text;
    // ReadXRef passes Attempt 1 to 5, so each retry reads a window 2048 bytes larger, letting a
    // long trailer dictionary fit.
    ReadString(std::int64_t{2048} * Attempt, text, Pos);
    const auto keyword = text.find("trailer");
    if (keyword == std::string::npos) {
        return read;
    }
    // Only the text after the 7-letter keyword is decoded, and only when it holds both "<<" and
    // ">>".
    text.erase(0, keyword + 7);
    if (text.find("<<") == std::string::npos || text.find(">>") == std::string::npos) {
        return read;
    }
    TPDFStructure structure;
    const auto* trailer = PDFCast<TPDFDictionary>(structure.Decode(text));
    if (!trailer) {
        return read;
    }
    read.Read = true;
    if (FOnXRefTrailer) {
        FOnXRefTrailer(trailer->Output());
    }
    // An absent or non-numeric /XRefStm gives -1. HasPrev is set only for a numeric /Prev, so a
    // /Prev of 0 is told apart from none.
    read.XRefStm = NumberValue(trailer->FindValueByKeyName("XRefStm"), -1);
    if (auto* prev = PDFCast<TPDFNumeric>(trailer->FindValueByKeyName("Prev"))) {
        read.HasPrev = true;
        read.Prev = ZarnRound(prev->AsDouble());
    }
    return read;
}

TPDFXRefReader::TSectionRead TPDFXRefReader::ReadXRefStream(std::int64_t Pos)
{
    TSectionRead read;
    // Set even when the stream then fails to read.
    FHasXRefStream = true;
    const std::int64_t available = FSize - std::max<std::int64_t>(0, Pos + FOffset);
    std::string window;
    // The window doubles (a damaged file need not cost quadratic reads) until it holds the
    // whole dictionary.
    for (std::int64_t w = 20480;; w *= 2) {
        ReadString(std::min(w, available), window, Pos);
        if (ValidXRefStreamDict(window) || w >= available) {
            break;
        }
    }
    TPDFStructure structure;
    std::int64_t consumed = 0;
    auto* dict = PDFCast<TPDFDictionary>(structure.DecodeWithLength(window, consumed));
    // A section counts as read only with /Type XRef and a numeric /Size.
    if (!dict || dict->DictType() != "XRef" ||
        !PDFCast<TPDFNumeric>(dict->FindValueByKeyName("Size"))) {
        return read;
    }
    read.Read = true;
    const std::int64_t size = NumberValue(dict->FindValueByKeyName("Size"), 0);
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    TPDFObject* indexValue = dict->FindValueByKeyName("Index");
    if (const auto* index = PDFCast<TPDFArray>(indexValue)) {
        // Pairs of numbers (first object, count): anything else loses the entries it covers.
        FEntriesLost = FEntriesLost || index->GetCount() % 2 != 0 || !index->AllItemsNumeric();
        // Example: [0 5 10 3] gives (0,5) and (10,3). An odd trailing number is dropped.
        for (int k = 0; k + 1 < index->GetCount(); k += 2) {
            pairs.emplace_back(SectionStart(NumberValue(index->GetItem(k), 0)),
                               NumberValue(index->GetItem(k + 1), 0));
        }
    } else {
        // With no /Index array, one pair covers 0..Size-1. A non-array /Index still gets that
        // pair, but the section is marked as losing entries.
        FEntriesLost = FEntriesLost || indexValue != nullptr;
        pairs.emplace_back(0, size);
    }
    // An absent /Prev gives 0, which ReadXRef does not follow.
    read.Prev = NumberValue(dict->FindValueByKeyName("Prev"), 0);

    const auto* widths = PDFCast<TPDFArray>(dict->FindValueByKeyName("W"));
    // Widths that give no entries lose the section's every entry, whichever sections before
    // it the file still reads.
    bool entriesRead = false;
    if (widths && widths->GetCount() >= 3) {
        const std::int64_t w0 = NumberValue(widths->GetItem(0), 0);
        const std::int64_t w1 = NumberValue(widths->GetItem(1), 0);
        const std::int64_t w2 = NumberValue(widths->GetItem(2), 0);
        // Locate the data after the dictionary.
        std::fill_n(window.begin(), std::min<std::int64_t>(consumed, std::int64_t(window.size())),
                    ' ');
        for (;;) {
            const auto close = window.find(">>");
            const auto keyword = window.find("stream");
            if (close == std::string::npos || keyword == std::string::npos || close > keyword) {
                break;
            }
            std::fill_n(window.begin(), close + 2, ' ');
        }
        std::int64_t dataStart = NotFound;
        const auto keyword = window.find("stream");
        if (keyword != std::string::npos) {
            // Blanks after the keyword are skipped, then CR LF, a lone CR or a lone LF must
            // follow. Without one of them dataStart stays NotFound and no entries are read.
            std::size_t i = keyword + 6;
            while (i < window.size() && IsStreamPadding(window[i])) {
                ++i;
            }
            if (i < window.size() && window[i] == '\r') {
                dataStart =
                    std::int64_t(i) + (i + 1 < window.size() && window[i + 1] == '\n' ? 2 : 1);
            } else if (i < window.size() && window[i] == '\n') {
                dataStart = std::int64_t(i) + 1;
            }
        }
        const auto* length = PDFCast<TPDFNumeric>(dict->FindValueByKeyName("Length"));
        // The per-entry size: zero-width entries would be read without end.
        const std::int64_t entryBytes = FieldBytes(w0) + FieldBytes(w1) + FieldBytes(w2);
        // Each width must be 0..8, and entryBytes > 0 requires at least one nonzero width.
        const auto fits = [](std::int64_t Width) { return Width >= 0 && Width <= 8; };
        if (dataStart != NotFound && length && entryBytes > 0 && fits(w0) && fits(w1) && fits(w2)) {
            entriesRead = true;
            // The data are read from the file: a large stream runs past the window.
            std::string data;
            // Length bytes are read from dataStart; a negative /Length reads nothing.
            ReadString(std::max<std::int64_t>(0, ZarnRound(length->AsDouble())), data,
                       Pos + dataStart);
            auto* stream = structure.NewStreamWithDict(std::move(data), dict);
            bool damaged = false;
            const std::string decoded =
                stream->GetDecodedStreamWithLookup(nullptr, &damaged, nullptr, &damaged);
            FEntriesLost = FEntriesLost || damaged;
            std::size_t cursor = 0;
            bool more = true;
            for (const auto& [first, count] : pairs) {
                for (std::int64_t k = 0; more && k < count; ++k) {
                    // Fewer bytes left than one entry loses the rest, and more stops every later
                    // pair as well.
                    if (std::int64_t(decoded.size() - cursor) < entryBytes) {
                        FEntriesLost = true;
                        more = false;
                        break;
                    }
                    // Fields are read even without a callback, so the cursor stays in step. A zero
                    // first width means type 1. Example: with W [1 2 1], bytes 01 00 0F 00 give
                    // type 1, offset 15, generation 0, reported as 'n'.
                    const std::int64_t type = w0 == 0 ? 1 : ReadField(decoded, cursor, w0);
                    const std::int64_t f2 = ReadField(decoded, cursor, w1);
                    const std::int64_t f3 = ReadField(decoded, cursor, w2);
                    if (!FOnXRefItem) {
                        continue;
                    }
                    switch (type) {
                    case 0:
                        FOnXRefItem(first + k, f2, std::int32_t(f3), 'f');
                        break;
                    case 1:
                        FOnXRefItem(first + k, f2, std::int32_t(f3), 'n');
                        break;
                    case 2:
                        FOnXRefItem(first + k, f2, std::int32_t(f3), 'c');
                        break;
                    default:
                        FOnXRefItem(first + k, 0, 0, ' ');
                        break;
                    }
                }
            }
        }
    }
    // A /Size above 0 with no entries read (missing /W or /Length, bad widths, no data start) is a
    // loss.
    FEntriesLost = FEntriesLost || (!entriesRead && size > 0);
    if (FOnXRefTrailer) {
        // The dictionary is reported as the trailer even when its entries could not be read.
        FOnXRefTrailer(dict->Output());
    }
    return read;
}

// One section of the chain that waits for a section it named to be read.
struct TPDFXRefReader::TSectionStep
{
    enum TPhase
    {
        // TableAttempt reads the trailer with the current Attempt's window. TableAfterXRefStm
        // resumes after the /XRefStm section returns and moves on to /Prev. TableAfterPrev resumes
        // after /Prev returns. StreamAfterPrev takes its /Prev result as its own.
        TableAttempt,
        TableAfterXRefStm,
        TableAfterPrev,
        StreamAfterPrev
    };
    std::int64_t Start = 0;
    // Window start reported, negated, when this section fails.
    std::int64_t FailPos = 0;
    // Where SkipComments found "trailer", or the end of the file.
    std::int64_t TrailerPos = 0;
    int Attempt = 1;
    TPhase Phase = TableAttempt;
    TSectionRead Read;
};

// The chain is followed with a stack of its own: a file of thousands of sections, each naming
// the next, must not exhaust the thread's stack.
bool TPDFXRefReader::ReadXRef(std::int64_t Start)
{
    // calling and call act as a call into the section at call. result carries the finished
    // section's outcome to the step on top of the stack.
    std::vector<TSectionStep> steps;
    std::int64_t call = Start;
    bool calling = true;
    bool result = false;
    auto fail = [&](std::int64_t At) {
        if (FOnXRefRead) {
            FOnXRefRead(-At);
        }
    };
    auto record = [&](std::int64_t At, bool Result) {
        FStarted[At] = Result ? TSectionState::Read : TSectionState::Failed;
    };
    for (;;) {
        if (calling) {
            calling = false;
            result = false;
            // Marking Reading before anything is read makes a chain that returns here end as
            // false. A section marked Read gives true, and one marked Failed gives false.
            const auto [known, isNew] = FStarted.try_emplace(call, TSectionState::Reading);
            if (!isNew) {
                // A section still being read is a loop; one read before keeps its result.
                result = known->second == TSectionState::Read;
            } else {
                if (FOnXRefRead) {
                    FOnXRefRead(call);
                }
                bool isTable = false;
                std::int64_t pos = 0;
                std::int64_t windowStart = 0;
                if (!LocateSection(call, isTable, pos, windowStart)) {
                    fail(windowStart);
                    record(call, false);
                } else if (isTable) {
                    // Table entries are reported before the trailer is read. The pushed step is
                    // handled below in this same pass.
                    ReadTableEntries(pos);
                    TSectionStep step;
                    step.Start = call;
                    step.FailPos = windowStart;
                    step.TrailerPos = SkipComments(pos);
                    steps.push_back(step);
                } else {
                    const TSectionRead read = ReadXRefStream(pos);
                    if (!read.Read) {
                        fail(windowStart);
                        record(call, false);
                    } else if (read.Prev > 0) {
                        TSectionStep step;
                        step.Start = call;
                        step.FailPos = windowStart;
                        step.Phase = TSectionStep::StreamAfterPrev;
                        steps.push_back(step);
                        call = read.Prev;
                        calling = true;
                        continue;
                    } else {
                        result = true;
                        record(call, true);
                    }
                }
            }
        }
        // The outermost section's result is the chain's result.
        if (steps.empty()) {
            return result;
        }
        TSectionStep& step = steps.back();
        // finish is the last use of step, since pop_back ends the reference.
        auto finish = [&](bool Result) {
            if (!Result) {
                fail(step.FailPos);
            }
            record(step.Start, Result);
            result = Result;
            steps.pop_back();
        };
        switch (step.Phase) {
        case TSectionStep::TableAttempt:
            // Five windows failed to yield a trailer.
            if (step.Attempt > 5) {
                finish(false);
                break;
            }
            step.Read = ReadTableTrailer(step.TrailerPos, step.Attempt);
            if (!step.Read.Read) {
                ++step.Attempt;
                break;
            }
            step.Phase = TSectionStep::TableAfterXRefStm;
            // The /XRefStm section's result is not examined: the next phase looks only at /Prev.
            if (step.Read.XRefStm >= 0) {
                FHybrid = true;
                call = step.Read.XRefStm;
                calling = true;
            }
            break;
        case TSectionStep::TableAfterXRefStm:
            if (!step.Read.HasPrev) {
                finish(true);
            } else if (step.Read.Prev == FLastStartPos) {
                ++step.Attempt;
                step.Phase = TSectionStep::TableAttempt;
            } else {
                FLastStartPos = step.Read.Prev;
                // A /Prev at or below 0 ends the chain as read.
                if (step.Read.Prev <= 0) {
                    finish(true);
                } else {
                    step.Phase = TSectionStep::TableAfterPrev;
                    call = step.Read.Prev;
                    calling = true;
                }
            }
            break;
        case TSectionStep::TableAfterPrev:
            if (result) {
                finish(true);
            } else {
                // A failed /Prev chain re-reads this trailer with the next window, which reports
                // the trailer again. Sections already started then give their recorded results.
                ++step.Attempt;
                step.Phase = TSectionStep::TableAttempt;
            }
            break;
        case TSectionStep::StreamAfterPrev:
            finish(result);
            break;
        }
    }
}
