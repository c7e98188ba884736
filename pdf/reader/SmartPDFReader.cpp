/*
 * Reads a PDF file's structure without loading it whole. The constructor runs AnalyseFile, which
 * finds the header and version and then walks the cross-reference chain with TPDFXRefReader, whose
 * callbacks XRefItem and XRefTrailer fill the per-number entry table, the sorted list of object
 * offsets and the trailer list. Lookups go from GetObject through GetCachedObject or GetRawObject
 * to GetObjectSource, which cuts an object's text out of the file or out of an object stream
 * decoded by LoadObjectStream; IsStreamAfter then splits off any stream data. FLookups holds the
 * objects being parsed, so lookups that come back to one of them stop, and damaged indexes set
 * flags instead of failing.
 */
#include "pdf/reader/SmartPDFReader.h"

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFXRefReader.h"
#include "pdf/reader/ReaderLimits.h"

#include <algorithm>

namespace {

// These are the bytes skipped between the "stream" keyword and its end of line. CR and LF are left
// out so that the end of line can be told apart afterwards.
bool IsStreamPadding(char C)
{
    return C == '\0' || C == '\t' || C == '\f' || C == ' ';
}

bool IsWhiteSpace(char C)
{
    // Together with the padding bytes, this gives the six PDF white-space bytes: NUL, tab, LF, FF,
    // CR and space.
    return IsStreamPadding(C) || C == '\r' || C == '\n';
}

// The leading run of digits and points of Text, when it is a decimal number.
bool VersionRun(std::string_view Text, std::string& Version)
{
    // With no other byte in Text, end is npos and the run is the whole text. For example,
    // "1.7\r\n%..." gives the run "1.7".
    const auto end = Text.find_first_not_of("0123456789.");
    const std::string run(Text.substr(0, end));
    if (run.empty() || !PDFIsFloat(run)) {
        return false;
    }
    Version = run;
    return true;
}

// Whether Text, what stands before an object's "obj" keyword, is its header "N G" for object
// ObjNum (blanks and comments around it allowed).
bool ObjectHeader(std::string_view Text, std::int32_t ObjNum)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    // Stops once a third word has been collected. Three words then fail the size check below,
    // because the text is more than "N G".
    while (i < Text.size() && words.size() <= 2) {
        if (IsWhiteSpace(Text[i])) {
            ++i;
        } else if (Text[i] == '%') {
            // Skips a comment up to its end of line. The CR or LF that ends it is then skipped as
            // white space.
            while (i < Text.size() && Text[i] != '\r' && Text[i] != '\n') {
                ++i;
            }
        } else {
            const std::size_t start = i;
            // A '%' also ends a word, so "12%x" yields the word "12" followed by a comment.
            while (i < Text.size() && !IsWhiteSpace(Text[i]) && Text[i] != '%') {
                ++i;
            }
            words.push_back(Text.substr(start, i - start));
        }
    }
    auto digits = [](std::string_view Word) {
        return Word.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (words.size() != 2 || !digits(words[0]) || !digits(words[1])) {
        return false;
    }
    // Strips leading zeros but keeps at least one digit. For example, "007" gives "7", and "000"
    // gives min(npos, 2), that is "0". The generation only has to be digits.
    const std::string_view number =
        words[0].substr(std::min(words[0].find_first_not_of('0'), words[0].size() - 1));
    return number == std::to_string(ObjNum);
}

// Whether Text starts with an object's header "N G obj" (after blanks, and after the "endobj"
// of the object before, which an entry may lead to without cutting that object short).
bool StartsObject(std::string_view Text)
{
    // Checks that the text just past a cut point begins a new object.
    std::size_t i = 0;
    auto blanks = [&] {
        const std::size_t from = i;
        while (i < Text.size() && IsWhiteSpace(Text[i])) {
            ++i;
        }
        return i > from;
    };
    auto digits = [&] {
        const std::size_t from = i;
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') {
            ++i;
        }
        return i > from;
    };
    blanks();
    // For example, "\r\nendobj\r\n5 0 obj" passes: the blanks, then "endobj", then the blanks
    // again, then the header.
    if (Text.substr(i, 6) == "endobj") {
        i += 6;
        blanks();
    }
    // The && chain runs the lambdas in order, each advancing i. At least one blank must stand
    // between the numbers and before "obj", so "5 0obj" fails.
    return digits() && blanks() && digits() && blanks() && Text.substr(i, 3) == "obj";
}

} // namespace

TSmartPDFReader::TSmartPDFReader(TStream& InputStream) : FStream(InputStream)
{
    // All analysis happens here. Failure shows only through ErrorCode, and the reader stays usable
    // but finds no objects.
    AnalyseFile();
}

std::string TSmartPDFReader::ReadAt(std::int64_t Pos, std::int64_t Count)
{
    // Clamps the request to the file. For example, with a size of 100, a Pos of 90 and a Count of
    // 32, it reads 10 bytes; a negative Pos reads from 0, and a Pos at or past the end gives an
    // empty string.
    const std::int64_t size = FStream.GetSize();
    Pos = std::max<std::int64_t>(0, Pos);
    Count = std::min(Count, size - Pos);
    if (Count < 1) {
        return {};
    }
    FStream.SetPosition(Pos);
    return FStream.ReadString(Count);
}

void TSmartPDFReader::AnalyseFile()
{
    // Without a header the trailer is never read, so FTrailerDict stays nullptr and the file
    // counts as not encrypted.
    if (!ReadHeader()) {
        FErrorCode = ecBadHeader;
        return;
    }
    // The first trailer reported belongs to the section at the last cross-reference position, the
    // newest one. An object number that overflowed rejects the trailer even when one was read.
    if (ReadTrailer() && !FPreviousTrailers.empty() && !FObjectNumberOverflow) {
        FTrailerDict = FPreviousTrailers.front();
    } else {
        FErrorCode = ecBadTrailer;
    }
    FIsEncrypted = FTrailerDict && FTrailerDict->FindIndexByKeyName("Encrypt") >= 0;
}

bool TSmartPDFReader::ReadHeader()
{
    // Room for a header that starts at the last allowed offset, its version included.
    const std::string head = ReadAt(0, ReaderLimits::MaxHeaderOffset + 64);
    auto findHeader = [&](std::string_view Keyword) {
        const auto at = head.find(Keyword);
        // A keyword found beyond MaxHeaderOffset counts as missing.
        return at != std::string::npos && std::int64_t(at) <= ReaderLimits::MaxHeaderOffset
                   ? at
                   : std::string::npos;
    };
    const auto pdf = findHeader("%PDF-");
    const auto postScript = findHeader("%!PS-Adobe-");
    bool found = false;
    // Only "%PDF-" sets FHeaderPosition. The version from a PostScript line, when it parses,
    // overrides the one from "%PDF-".
    if (pdf != std::string::npos) {
        FHeaderPosition = std::int32_t(pdf);
        found = VersionRun(std::string_view(head).substr(pdf + 5, 10), FVersion);
    }
    if (postScript != std::string::npos) {
        // For example, "%!PS-Adobe-3.0 PDF-1.4" gives the level "3.0 PDF-1.4". "PDF-" is found at
        // 4 in it, so the version run starts at postScript + 19 and reads "1.4".
        const std::string_view level = std::string_view(head).substr(postScript + 11, 20);
        const auto name = level.find("PDF-");
        if (name != std::string_view::npos) {
            const auto at = postScript + 11 + name + 4;
            found = VersionRun(std::string_view(head).substr(at, 10), FVersion) || found;
        }
    }
    return found;
}

bool TSmartPDFReader::ReadXRef(std::int64_t Offset)
{
    // Resets the counters because ReadTrailer may call this twice.
    FMaxObjectNumber = 0;
    // XRefItem uses this to bound object numbers and to mark offsets past the end.
    FMaxFileSize = FStream.GetSize();
    TPDFXRefReader reader(FStream);
    // Offset, which is 0 or the header position, goes to the cross-reference reader's FOffset. In
    // both cases the chain starts at FLastXRefPos.
    reader.FOffset = Offset;
    reader.FOnXRefItem = [this](std::int64_t O, std::int64_t N, std::int32_t G, char T) {
        XRefItem(O, N, G, T);
    };
    reader.FOnXRefTrailer = [this](const std::string& Trailer) { XRefTrailer(Trailer); };
    const bool result = reader.ReadXRef(FLastXRefPos);
    if (!FObjectNumberOverflow) {
        // Sizes the table to the highest number seen plus one, which drops the spare slots
        // XRefItem added while growing it.
        FXRefEntries.resize(std::size_t(FMaxObjectNumber + 1));
    }
    // ORed with the earlier values so that the flags survive the second pass.
    FHasXRefStream = FHasXRefStream || reader.HasXRefStream();
    FIndexDamaged = FIndexDamaged || reader.EntriesLost();
    return result;
}

bool TSmartPDFReader::ReadTrailer()
{
    {
        TPDFXRefReader finder(FStream);
        // The finder only locates the last cross-reference position. A value of 0 or less means
        // none was found, and nothing is read.
        FLastXRefPos = finder.FindXRefPos();
    }
    if (FLastXRefPos <= 0) {
        return false;
    }
    bool result = ReadXRef(0);
    auto stored = [this] {
        // Skips slot 0, the free-list head, and asks whether any later slot was filled. The min
        // guards an empty table.
        return std::any_of(FXRefEntries.begin() + std::min<std::size_t>(1, FXRefEntries.size()),
                           FXRefEntries.end(), [](const TPDFXRefEntry& E) { return E.O > 0; });
    };
    // Offsets that count from a header further into the file.
    if (!FObjectNumberOverflow && !stored() && FHeaderPosition > 0) {
        // A second pass with the header shift. For example, with 10 bytes before "%PDF-",
        // FHeaderPosition is 10, and the shift counts as found only if this pass stored entries.
        result = ReadXRef(FHeaderPosition);
        FShiftedHeader = stored();
    } else if (FHeaderPosition > 0 && CountsFromHeader()) {
        // The keyword search tolerates a few bytes of shift, so the table was found all the
        // same; its offsets still count from the header.
        FShiftedHeader = true;
    }
    // A table numbered one too high: slot 1 holds the free-list head and slot 2 points at
    // object 1.
    if (FXRefEntries.size() >= 3 && FXRefEntries[0].N == 0 && FXRefEntries[0].G == 0 &&
        FXRefEntries[1].N == 0 && FXRefEntries[1].G == 65535 &&
        ReadAt(FXRefEntries[2].N, 7) == "1 0 obj") {
        // Moves every slot down by one and lowers its stored number. For example, slot 2, which
        // leads to "1 0 obj", becomes slot 1 with O = 1, and the last slot is emptied.
        for (std::size_t k = 0; k + 1 < FXRefEntries.size(); ++k) {
            FXRefEntries[k] = FXRefEntries[k + 1];
            if (FXRefEntries[k].O > 0) {
                --FXRefEntries[k].O;
            }
        }
        FXRefEntries.back() = TPDFXRefEntry{};
    }
    // Sorted so that GetNextNum in GetObjectSource can find the next higher offset.
    FObjectPosList.Sort();
    return result;
}

// The first object in use is not where its entry says but a header's offset further on.
bool TSmartPDFReader::CountsFromHeader()
{
    auto objectAt = [this](std::int32_t Number, std::int64_t Pos) {
        // True when the 32 trimmed bytes at Pos begin with the number and a space and contain
        // "obj".
        const std::string head = ZarnTrim(ReadAt(Pos, 32));
        return ZarnStartsWith(head, std::to_string(Number) + " ") &&
               head.find("obj") != std::string::npos;
    };
    for (std::size_t k = 1; k < FXRefEntries.size(); ++k) {
        const TPDFXRefEntry& entry = FXRefEntries[k];
        if (entry.O > 0 && entry.T == 'n' && entry.N > 0) {
            // Decides on the first in-use entry with a nonzero offset only: its object is missing
            // at the stated offset but present FHeaderPosition bytes later.
            return !objectAt(entry.O, entry.N) && objectAt(entry.O, entry.N + FHeaderPosition);
        }
    }
    return false;
}

void TSmartPDFReader::XRefItem(std::int64_t O, std::int64_t N, std::int32_t G, char T)
{
    // Negative numbers are ignored. After an overflow, every later entry is ignored too.
    if (O < 0 || FObjectNumberOverflow) {
        return;
    }
    // Bounds object numbers by the file size, with MinObjectNumberRoom as the floor and
    // MaxObjectNumber as the cap.
    const std::int64_t limit = std::min(ReaderLimits::MaxObjectNumber,
                                        std::max(FMaxFileSize, ReaderLimits::MinObjectNumberRoom));
    if (O > limit) {
        FObjectNumberOverflow = true;
        return;
    }
    FMaxObjectNumber = std::max(FMaxObjectNumber, O);
    if (O >= std::int64_t(FXRefEntries.size())) {
        // Grows the table 1000 slots past O, but never beyond limit + 1. For example, O = 5 in an
        // empty table gives 1005 slots, so entries numbered one by one do not resize it each time.
        FXRefEntries.resize(std::size_t(std::min(O + 1000, limit + 1)));
    }
    const bool pastEnd = N > FMaxFileSize;
    // An offset past the end is kept as an in-use entry at offset 0 with PastEnd set, so that
    // GetObjectSource can report damage for it.
    if (pastEnd) {
        T = 'n';
        N = 0;
        G = 0;
    }
    if (T == 'n') {
        // Only in-use offsets go into the position list, including the 0 of a past-end entry.
        FObjectPosList.Add(N);
    }
    TPDFXRefEntry& entry = FXRefEntries[std::size_t(O)];
    // The first entry reported for a number wins: the newest section's.
    if (entry.O != O) {
        entry = TPDFXRefEntry{std::int32_t(O), N, G, T, pastEnd};
    }
}

void TSmartPDFReader::XRefTrailer(const std::string& Trailer)
{
    // The trailer is parsed into the reader's own structure, which keeps it. A trailer that is not
    // a dictionary is dropped.
    if (auto* dict = PDFCast<TPDFDictionary>(FStructure.Decode(Trailer))) {
        FPreviousTrailers.push_back(dict);
    }
}

const TPDFXRefEntry* TSmartPDFReader::Entry(std::int32_t ObjNum) const
{
    // Slot 0 and numbers beyond the table give nullptr.
    if (ObjNum < 1 || std::size_t(ObjNum) >= FXRefEntries.size()) {
        return nullptr;
    }
    return &FXRefEntries[std::size_t(ObjNum)];
}

std::int32_t TSmartPDFReader::GetGenNum(std::int32_t ObjNum) const
{
    const TPDFXRefEntry* entry = Entry(ObjNum);
    // A compressed entry holds its index in the stream in G, not a generation, so 0 is reported
    // for it.
    return entry && entry->T != 'c' ? entry->G : 0;
}

std::int32_t TSmartPDFReader::GetObjectPosition(std::int32_t ObjNum) const
{
    const TPDFXRefEntry* entry = Entry(ObjNum);
    // Gives -1 for compressed entries and unknown numbers.
    return entry && entry->T != 'c' ? std::int32_t(std::uint32_t(entry->N)) : -1;
}

bool TSmartPDFReader::IsCompact(std::int32_t ObjNum) const
{
    const TPDFXRefEntry* entry = Entry(ObjNum);
    return entry && entry->T == 'c';
}

bool TSmartPDFReader::IsLoadedObjectStream(std::int32_t ObjNum) const
{
    return FObjectStreams.count(ObjNum) > 0;
}

TPDFDictionary* TSmartPDFReader::GetPreviousTrailer() const
{
    return FPreviousTrailers.empty() ? nullptr : FPreviousTrailers.front();
}

std::string TSmartPDFReader::GetObjectSource(std::int32_t ObjNum)
{
    const TPDFXRefEntry* entry = Entry(ObjNum);
    if (!entry || entry->T == 'f') {
        return {};
    }
    if (entry->T == 'c') {
        // The stream number must be positive and fit the 32-bit parameter.
        if (entry->N < 1 || entry->N > INT32_MAX) {
            return {};
        }
        return GetObjectSourceFromStream(std::int32_t(entry->N), ObjNum, entry->G);
    }
    // The shift applies only when ReadTrailer found that the offsets count from the header.
    const std::int64_t shift = FShiftedHeader ? FHeaderPosition : 0;
    const std::int64_t offset = entry->N;
    const std::int64_t next = FObjectPosList.GetNextNum(offset);
    // The object runs up to the next known offset, and the last one runs to the end of the file.
    // For example, offset 1000 and next 1500 give a count of 500 and a read of 532 bytes.
    const std::int64_t count = next > offset ? next - offset : FStream.GetSize() - (offset + shift);
    // The object ends where the next entry's object starts: an entry that leads into the
    // middle of an object cuts the one before it short.
    constexpr std::int64_t HeaderBytes = 32;
    std::string text = ReadAt(offset + shift, next > offset ? count + HeaderBytes : count);
    if (next > offset) {
        if (std::int64_t(text.size()) > count) {
            // The 32 extra bytes let this check that the cut lands on the next object's header. If
            // it does not, the index is marked damaged, but the text is still cut at the count.
            if (!StartsObject(std::string_view(text).substr(std::size_t(count)))) {
                FIndexDamaged = true;
            }
            text.resize(std::size_t(count));
        }
    }
    // An offset into the tail of the previous object: skip to after its "endobj".
    const auto endObj = text.find("endobj");
    auto obj = text.find("obj");
    // "endobj" itself contains "obj", so an "endobj" with no earlier "obj" always passes this
    // test. For example, "ream\nendobj\n7 0 obj<<" is trimmed to "\n7 0 obj<<".
    if (endObj != std::string::npos && endObj < obj) {
        text.erase(0, endObj + 6);
        obj = text.find("obj");
        FIndexReadPast = true;
    }
    // Writers give objects they left out the offset 0; elsewhere an entry that leads to no
    // header of its object, or past the end of the file, is damage.
    if (offset == 0 ? entry->PastEnd
                    : obj == std::string::npos ||
                          !ObjectHeader(std::string_view(text).substr(0, obj), ObjNum)) {
        // At offset 0, only a past-end entry counts as damage. Anywhere else, the text before
        // "obj" must be this object's "N G".
        FIndexDamaged = true;
    }
    if (obj == std::string::npos) {
        return {};
    }
    // The text returned starts right after "obj" and still holds "endobj" and whatever follows it
    // up to the cut.
    text.erase(0, obj + 3);
    return text;
}

TSmartPDFReader::TObjectStream* TSmartPDFReader::LoadObjectStream(std::int32_t StmNum)
{
    // HeaderRead is false only while the same stream is being decoded further up the call chain.
    const auto found = FObjectStreams.find(StmNum);
    if (found != FObjectStreams.end()) {
        // Still being decoded: a lookup from inside its own filters finds nothing.
        return found->second.HeaderRead ? &found->second : nullptr;
    }
    auto* stream = PDFCast<TPDFStream>(GetCachedObject(StmNum));
    if (!stream) {
        return nullptr;
    }
    // The slot is added before decoding so that a re-entrant call finds it. References into an
    // unordered_map stay valid when it rehashes.
    TObjectStream& loaded = FObjectStreams[StmNum];
    loaded.Stream = stream;
    if (FIsEncrypted && FOnObjStreamDecrypt) {
        // Decryption runs before decoding, since the filters need the plain data. It runs only for
        // encrypted files that set the hook.
        FOnObjStreamDecrypt(StmNum, stream);
    }
    const std::string decoded = stream->GetDecodedStreamWithLookup(
        [this](TPDFIndRef* Ref) { return Ref ? GetCachedObject(Ref->ObjNum) : nullptr; });
    stream->SetTo(decoded, false);

    const TPDFDictionary* dict = stream->Dictionary();
    const auto* count = PDFCast<TPDFNumeric>(dict->FindValueByKeyName("N"));
    const auto* first = PDFCast<TPDFNumeric>(dict->FindValueByKeyName("First"));
    // /N is the number of object-number and offset pairs in the header, and /First is where the
    // objects' data starts.
    if (dict->DictType() == "ObjStm" && count && first) {
        const std::int64_t pairs = count->AsInteger();
        loaded.First = ZarnRound(first->AsDouble());
        TPDFStructure header;
        const std::string head =
            loaded.First > 0
                ? std::string(std::string_view(stream->Stream())
                                  .substr(0, std::size_t(std::min<std::int64_t>(
                                                 loaded.First, std::int64_t(decoded.size())))))
                : std::string();
        // The header bytes before /First are wrapped in brackets and parsed as one array. For
        // example, "12 0 13 45" with /N 2 gives the Pairs {12, 0, 13, 45}.
        const auto* array = PDFCast<TPDFArray>(header.Decode("[ " + head + " ]"));
        // With /N at 0 or less, or too few items, Pairs stays empty and every lookup in this
        // stream gives empty text.
        if (pairs > 0 && array && array->GetCount() >= 2 * pairs) {
            loaded.Pairs.reserve(std::size_t(2 * pairs));
            for (int k = 0; k < 2 * pairs; ++k) {
                const auto* number = PDFCast<TPDFNumeric>(array->GetItem(k));
                // An item that is not a number becomes 0, which then fails the object-number check
                // in GetObjectSourceFromStream.
                loaded.Pairs.push_back(number ? number->AsInteger() : 0);
            }
        }
    }
    // Set even when the header is unusable, so the stream is not fetched and decoded again.
    loaded.HeaderRead = true;
    return &loaded;
}

std::string TSmartPDFReader::GetObjectSourceFromStream(std::int32_t StmNum, std::int32_t ObjNum,
                                                       std::int32_t Index)
{
    const TObjectStream* loaded = LoadObjectStream(StmNum);
    // Index is the entry's G and must address a whole pair: items 2 * Index and 2 * Index + 1.
    if (!loaded || Index < 0 || std::int64_t(Index) * 2 + 1 >= std::int64_t(loaded->Pairs.size())) {
        return {};
    }
    const auto& pairs = loaded->Pairs;
    const std::size_t at = std::size_t(Index) * 2;
    // A pair naming another object means the cross-reference entry is wrong.
    if (pairs[at] != ObjNum) {
        FIndexDamaged = true;
        return {};
    }
    const std::string& data = loaded->Stream->Stream();
    const std::int64_t start = loaded->First + pairs[at + 1];
    // The object runs to the next object's offset or to the end of the data. For example, First 20
    // with the Pairs {12, 0, 13, 45} gives bytes 20 to 65 for index 0.
    const std::int64_t end =
        at + 2 < pairs.size() ? loaded->First + pairs[at + 3] : std::int64_t(data.size());
    // Offsets that are negative, out of range or not increasing give empty text.
    if (start < 0 || start >= std::int64_t(data.size()) || end <= start) {
        return {};
    }
    return data.substr(std::size_t(start), std::size_t(end - start));
}

bool TSmartPDFReader::IsStream(std::string_view Text, std::int64_t& DataStart,
                               std::int64_t& DataLength)
{
    // A cheap check before parsing the dictionary.
    if (Text.find("stream") == std::string_view::npos) {
        return false;
    }
    TPDFStructure structure;
    std::int64_t consumed = 0;
    // consumed receives the number of bytes the dictionary took up.
    const auto* dict = PDFCast<TPDFDictionary>(structure.DecodeWithLength(Text, consumed));
    return dict && IsStreamAfter(Text, consumed, *dict, DataStart, DataLength);
}

bool TSmartPDFReader::IsStreamAfter(std::string_view Text, std::int64_t DictLength,
                                    const TPDFDictionary& Dict, std::int64_t& DataStart,
                                    std::int64_t& DataLength)
{
    const std::int64_t size = std::int64_t(Text.size());
    // Fewer than 14 bytes after the dictionary count as no stream.
    if (size - DictLength < 14) {
        return false;
    }
    const auto keyword = Text.find("stream", std::size_t(DictLength));
    if (keyword == std::string_view::npos) {
        return false;
    }
    std::size_t i = keyword + 6;
    // After the keyword and its padding, the end of line must be CRLF, CR or LF. For example,
    // "stream \r\n" puts the start after the LF.
    while (i < Text.size() && IsStreamPadding(Text[i])) {
        ++i;
    }
    if (i < Text.size() && Text[i] == '\r') {
        i += i + 1 < Text.size() && Text[i + 1] == '\n' ? 2 : 1;
    } else if (i < Text.size() && Text[i] == '\n') {
        ++i;
    } else {
        return false;
    }
    const std::int64_t start = std::int64_t(i);

    TPDFObject* lengthValue = Dict.FindValueByKeyName("Length");
    if (const auto* ref = PDFCast<TPDFIndRef>(lengthValue)) {
        // An indirect /Length is resolved through the cache. Blocked stops a /Length that names
        // its own stream.
        lengthValue = GetCachedObject(ref->ObjNum);
    }
    const auto* lengthNumber = PDFCast<TPDFNumeric>(lengthValue);
    if (!lengthNumber) {
        // No length to go by (none, or one that names nothing): the data run to the first
        // "endstream", without the end of line before it. Only where "stream" follows the
        // dictionary at once: a dictionary's text runs on to the next object's offset, and
        // may hold another object's stream.
        const std::string_view between =
            Text.substr(std::size_t(DictLength), keyword - std::size_t(DictLength));
        const auto keywordAt = Text.find("endstream", std::size_t(start));
        if (keywordAt == std::string_view::npos ||
            !std::all_of(between.begin(), between.end(), [](char C) { return IsWhiteSpace(C); })) {
            return false;
        }
        std::int64_t end = std::int64_t(keywordAt);
        // Strips an LF, then a CR. For example, "data\r\nendstream" yields the 4 bytes "data".
        if (end > start && Text[std::size_t(end - 1)] == '\n') {
            --end;
        }
        if (end > start && Text[std::size_t(end - 1)] == '\r') {
            --end;
        }
        DataStart = start;
        DataLength = end - start;
        return true;
    }
    // Past the text is as good as any larger number; keeps the sums below in range.
    const std::int64_t length =
        std::clamp<std::int64_t>(ZarnRound(lengthNumber->AsDouble()), 0, size + 1);

    auto byteAt = [&](std::int64_t At) {
        // Positions outside the text give 'x', so the checks below fail at either edge without
        // reading out of range.
        return At >= 0 && At < size ? Text[std::size_t(At)] : 'x';
    };
    // A /Length that does not end at "endstream" is damaged: the data run to the "endstream"
    // found, without the end of line before it (encrypted data must keep its exact size).
    const auto dataBefore = [&](std::int64_t At) {
        std::int64_t dataEnd = At;
        if (dataEnd > start && Text[std::size_t(dataEnd - 1)] == '\n') {
            --dataEnd;
        }
        if (dataEnd > start && Text[std::size_t(dataEnd - 1)] == '\r') {
            --dataEnd;
        }
        DataStart = start;
        DataLength = dataEnd - start;
        return true;
    };
    const auto first = Text.find("endstream", std::size_t(start));
    // end is where the data would stop if /Length is right.
    std::int64_t end = start + length;
    if (end > size) {
        return first != std::string_view::npos && dataBefore(std::int64_t(first));
    }
    // Steps over what may stand between the data and "endstream": one padding byte, then CR, LF or
    // both. For example, data followed by "\r\nendstream" moves end two bytes onto the keyword.
    if (IsStreamPadding(byteAt(end))) {
        ++end;
    }
    // An end that lands on an 'n' steps back one byte, so an end one byte into "endstream" still
    // lines up with the keyword.
    if (byteAt(end) == 'n') {
        --end;
    }
    if (byteAt(end) == '\r') {
        ++end;
    }
    if (byteAt(end) == '\n') {
        ++end;
    }
    const auto later = Text.find("endstream", std::size_t(std::max<std::int64_t>(0, end)));
    // The keyword stands exactly where /Length leads, so /Length is kept as it is.
    if (later != std::string_view::npos && std::int64_t(later) == end) {
        DataStart = start;
        DataLength = length;
        return true;
    }
    // Only white space between the data /Length gives and "endstream": it holds.
    if (later != std::string_view::npos && start + length <= std::int64_t(later)) {
        const std::string_view gap =
            Text.substr(std::size_t(start + length), later - std::size_t(start + length));
        if (std::all_of(gap.begin(), gap.end(), [](char C) { return IsWhiteSpace(C); })) {
            DataStart = start;
            DataLength = length;
            return true;
        }
    }
    // Otherwise the data run to the first "endstream" after the start.
    return first != std::string_view::npos && dataBefore(std::int64_t(first));
}

bool TSmartPDFReader::Blocked(std::int32_t ObjNum) const
{
    // Stops both lookups that nest deeper than MaxLookupDepth and any that reach an object already
    // being parsed.
    return std::ssize(FLookups) >= ReaderLimits::MaxLookupDepth ||
           std::find(FLookups.begin(), FLookups.end(), ObjNum) != FLookups.end();
}

TPDFObject* TSmartPDFReader::GetRawObject(std::int32_t ObjNum, TPDFStructure* Structure)
{
    // A lookup that reaches itself (a /Length naming its own stream, an object stream inside
    // itself) answers nothing instead of recursing without end.
    if (Blocked(ObjNum)) {
        return nullptr;
    }
    FLookups.push_back(ObjNum);
    // Pops the number on every return path, including the early nullptr ones.
    struct TPop
    {
        std::vector<std::int32_t>& Lookups;
        ~TPop() { Lookups.pop_back(); }
    } pop{FLookups};

    // A null Structure means the reader's own structure, which is what the cache relies on.
    TPDFStructure& target = Structure ? *Structure : FStructure;
    const std::string text = GetObjectSource(ObjNum);
    if (text.empty()) {
        return nullptr;
    }
    std::int64_t consumed = 0;
    TPDFObject* obj = target.DecodeWithLength(text, consumed);
    if (auto* dict = PDFCast<TPDFDictionary>(obj);
        dict && text.find("stream") != std::string::npos) {
        std::int64_t start = 0;
        std::int64_t length = 0;
        if (IsStreamAfter(text, consumed, *dict, start, length)) {
            obj = target.NewStreamWithDict(text.substr(std::size_t(start), std::size_t(length)),
                                           dict);
        }
    }
    // Tags the parsed object with its number and generation.
    obj->Own(ObjNum, GetGenNum(ObjNum));
    return obj;
}

TPDFObject* TSmartPDFReader::GetCachedObject(std::int32_t ObjNum)
{
    // A cached nullptr is returned as well, so a missing object is not looked up again.
    if (const auto found = FObjectCache.find(ObjNum); found != FObjectCache.end()) {
        return found->second;
    }
    // Checked before GetRawObject so that a nullptr caused only by recursion is never stored for
    // an object that exists.
    if (Blocked(ObjNum)) {
        return nullptr;
    }
    TPDFObject* obj = GetRawObject(ObjNum, nullptr);
    FObjectCache.emplace(ObjNum, obj);
    return obj;
}

TPDFObject* TSmartPDFReader::GetObject(std::int32_t ObjNum, TPDFStructure* Structure)
{
    // With a structure, the object is parsed afresh and bypasses the cache.
    return Structure ? GetRawObject(ObjNum, Structure) : GetCachedObject(ObjNum);
}

TPDFDictionary* TSmartPDFReader::FindDict(std::string_view Key)
{
    if (!FTrailerDict) {
        return nullptr;
    }
    auto valueIn = [&](const TPDFDictionary* Trailer) {
        TPDFObject* value = Trailer->FindValueByKeyName(Key);
        if (const auto* ref = PDFCast<TPDFIndRef>(value)) {
            value = GetCachedObject(ref->ObjNum);
        }
        return value;
    };
    TPDFObject* value = valueIn(FTrailerDict);
    // When FTrailerDict is set it is the first trailer in FPreviousTrailers, so the loop checks it
    // again before the older ones.
    for (std::size_t k = 0; !value && k < FPreviousTrailers.size(); ++k) {
        value = valueIn(FPreviousTrailers[k]);
    }
    return PDFCast<TPDFDictionary>(value);
}

TPDFIndRef* TSmartPDFReader::FindDictRef(std::string_view Key)
{
    if (!FTrailerDict) {
        return nullptr;
    }
    // Unlike FindDict, the value is not resolved. Only a direct reference is returned, and a
    // missing key or any other value gives nullptr.
    TPDFObject* value = FTrailerDict->FindValueByKeyName(Key);
    for (std::size_t k = 0; !value && k < FPreviousTrailers.size(); ++k) {
        value = FPreviousTrailers[k]->FindValueByKeyName(Key);
    }
    return PDFCast<TPDFIndRef>(value);
}
