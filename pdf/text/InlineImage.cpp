/*
 * Reads an inline image's dictionary token by token from a 1-based position in the content, then
 * finds where its data ends by a method chosen from the filter. TInlineImageReader holds the
 * content and a moving position P, which the tokenizer and every end search share. Read fills the
 * dictionary fields and computes the expected decoded size. It then walks JPEG markers, looks for
 * "~>", skips a known number of raw bytes, or trial-inflates Flate data until enough bytes come
 * out; failing these, it falls back to the first plausible "EI". TTrialInflater does that
 * inflation piece by piece and charges it to a byte budget that can be shared across calls, and
 * DecodeInlineImage wraps the reader and clamps the position it hands back.
 */
#include "pdf/text/InlineImage.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

// The six PDF white-space bytes: NUL, tab, line feed, form feed, carriage return and space; -1
// (outside the content) is not white.
bool IsWhite(int C)
{
    return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32;
}

// A regular token (a name, number or keyword) runs until white space or one of these bytes, which
// starts the next token; "/Fl/RL" therefore gives "/Fl" and then "/RL".
bool EndsRegularToken(int C)
{
    return IsWhite(C) || C == '(' || C == '/' || C == '<' || C == '[' || C == ']';
}

// Only an exact match is replaced, so "/Fl" becomes "/FlateDecode" while "/Flx" or an already full
// name comes back unchanged.
std::string Expand(const std::string& Token)
{
    static const std::pair<const char*, const char*> abbreviations[] = {
        {"/G", "/DeviceGray"},       {"/RGB", "/DeviceRGB"},      {"/CMYK", "/DeviceCMYK"},
        {"/I", "/Indexed"},          {"/AHx", "/ASCIIHexDecode"}, {"/A85", "/ASCII85Decode"},
        {"/LZW", "/LZWDecode"},      {"/Fl", "/FlateDecode"},     {"/RL", "/RunLengthDecode"},
        {"/CCF", "/CCITTFaxDecode"}, {"/DCT", "/DCTDecode"},
    };
    for (const auto& [shortName, fullName] : abbreviations) {
        if (Token == shortName) {
            return fullName;
        }
    }
    return Token;
}

// Counts the bytes that inflating the image data gives (run-length decoded as well, for
// Flate followed by RunLength), fed piece by piece as the search for the end moves on. The
// count after each piece equals that of inflating everything fed so far at once, so every
// candidate end costs only the bytes after the one before it.
class TTrialInflater
{
public:
    // When inflateInit fails, FReady stays false and Feed never inflates, so only a Needed of zero
    // or less can still succeed.
    TTrialInflater(bool RunLength, std::int64_t Needed, std::int64_t* Budget)
        : FRunLength(RunLength), FNeeded(Needed), FBudget(Budget)
    {
        FReady = inflateInit(&FStream) == Z_OK;
    }
    ~TTrialInflater()
    {
        if (FReady) {
            inflateEnd(&FStream);
        }
    }
    TTrialInflater(const TTrialInflater&) = delete;
    TTrialInflater& operator=(const TTrialInflater&) = delete;

    // The next bytes of the data; true once the decoded bytes reach the size needed.
    bool Feed(std::string_view Bytes)
    {
        // Once enough bytes have been counted, later candidates succeed at once without touching
        // the budget; a Needed of zero or less succeeds on the first call.
        if (FDecoded >= FNeeded) {
            return true;
        }
        // The budget is per page and may already be spent by an earlier image; the flag lets the
        // caller switch to the plain EI test.
        if (FBudget && *FBudget <= 0) {
            FOutOfBudget = true;
            return false;
        }
        while (FReady && !FEnded && !Bytes.empty()) {
            // zlib counts in 32 bits.
            const std::size_t chunk = std::min<std::size_t>(Bytes.size(), 1u << 30);
            FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.data()));
            FStream.avail_in = uInt(chunk);
            Bytes.remove_prefix(chunk);
            if (Inflate()) {
                return true;
            }
        }
        return false;
    }

    // The page's trial budget ran out before this image's end was found.
    bool OutOfBudget() const { return FOutOfBudget; }

private:
    // Inflates everything now in avail_in through a 64 KiB buffer; true as soon as the counted
    // size reaches FNeeded, false when it must wait for more input or nothing more can come out.
    bool Inflate()
    {
        std::array<char, 64 * 1024> out;
        for (;;) {
            FStream.next_out = reinterpret_cast<Bytef*>(out.data());
            FStream.avail_out = uInt(out.size());
            const uInt before = FStream.avail_in;
            const int result = inflate(&FStream, Z_NO_FLUSH);
            const std::size_t made = out.size() - FStream.avail_out;
            // The output is counted before the budget is charged, so the piece that reaches the
            // needed size ends the search even when it would overdraw the budget.
            Count(std::string_view(out.data(), made));
            if (FDecoded >= FNeeded) {
                return true;
            }
            FInflated += std::int64_t(made);
            if (FBudget) {
                *FBudget -= std::int64_t(made);
                if (*FBudget <= 0) {
                    FOutOfBudget = FEnded = true;
                    return false;
                }
            }
            // Z_BUF_ERROR only means no progress was possible with this input, so it alone among
            // the errors waits for more bytes; every other negative result ends the stream.
            if (result == Z_STREAM_END || result == Z_NEED_DICT || result == Z_DATA_ERROR ||
                (result < 0 && result != Z_BUF_ERROR) ||
                FInflated >= std::int64_t(ReaderLimits::MaxDecodedStream)) {
                // The end, damage, or the bound of any one decoded stream: nothing more
                // comes out of later bytes.
                FEnded = true;
                return false;
            }
            // Either all input is used with output room left, or a round consumed nothing and
            // produced nothing; looping again would spin.
            if ((FStream.avail_in == 0 && FStream.avail_out != 0) ||
                (made == 0 && FStream.avail_in == before)) {
                return false; // everything fed is used: wait for more
            }
        }
    }

    // Applies the RunLength rule to count output: a length byte 0..127 copies the next length+1
    // bytes, 129..255 repeats the next byte 257-length times, 128 ends the data. For example 0xFE
    // counts 3 bytes for the one byte after it. FLiteralLeft and FRepeat survive between calls, so
    // a run split across pieces is counted once.
    void Count(std::string_view Bytes)
    {
        if (!FRunLength) {
            FDecoded += std::int64_t(Bytes.size());
            return;
        }
        // The run-length rule, counting what it would write.
        std::size_t i = 0;
        while (i < Bytes.size() && !FRunEnded) {
            if (FLiteralLeft > 0) {
                const std::size_t take = std::min<std::size_t>(FLiteralLeft, Bytes.size() - i);
                FDecoded += std::int64_t(take);
                FLiteralLeft -= int(take);
                i += take;
            } else if (FRepeat > 0) {
                // The byte being repeated is consumed here; its count was set when the length byte
                // was read.
                FDecoded += FRepeat;
                FRepeat = 0;
                ++i;
            } else {
                const unsigned length = std::uint8_t(Bytes[i++]);
                if (length == 128) {
                    // After the end marker the remaining inflated bytes add nothing to FDecoded.
                    FRunEnded = true;
                } else if (length < 128) {
                    FLiteralLeft = int(length) + 1;
                } else {
                    FRepeat = 257 - int(length);
                }
            }
        }
    }

    z_stream FStream{};
    bool FReady = false;
    bool FEnded = false;
    bool FOutOfBudget = false;
    bool FRunLength;
    std::int64_t FNeeded;
    std::int64_t* FBudget;
    // Raw inflated bytes, bounded by MaxDecodedStream; FDecoded is the count after run-length
    // decoding and is what is compared with FNeeded.
    std::int64_t FInflated = 0;
    std::int64_t FDecoded = 0;
    int FLiteralLeft = 0;
    int FRepeat = 0;
    bool FRunEnded = false;
};

// Works on 1-based positions: P is the next byte to read, L the content length, and P == L + 1
// means the content is used up.
class TInlineImageReader
{
public:
    TInlineImageReader(std::string_view Content, std::int64_t Pos, TPDFDictionary* Resources,
                       const TPDFFindObjectEvent& FindObject)
        : S(Content), L(std::int64_t(Content.size())), P(Pos), FResources(Resources),
          FFindObject(FindObject)
    {
    }

    bool Read(TPDFInlineImage& Image, std::int64_t* Budget);
    std::int64_t Position() const { return P; }

private:
    // The byte at 1-based position I, or -1 outside the content.
    int At(std::int64_t I) const
    {
        // The byte is widened through uint8_t, so it is 0..255 and never clashes with the -1
        // sentinel.
        return I >= 1 && I <= L ? std::uint8_t(S[std::size_t(I - 1)]) : -1;
    }
    // Inclusive 1-based range, clipped to the content; an empty string when the clipped range is
    // empty.
    std::string Slice(std::int64_t From, std::int64_t To) const
    {
        From = std::max<std::int64_t>(From, 1);
        To = std::min(To, L);
        return From <= To ? std::string(S.substr(std::size_t(From - 1), std::size_t(To - From + 1)))
                          : std::string();
    }

    std::string NextToken();
    // "[ " and the tokens up to and including "]" (or the end), each followed by a space,
    // trimmed; after a "[" token.
    std::string CollectArray(bool ExpandItems);
    TPDFObject* FindObject(TPDFObject* Obj) const;
    TPDFObject* FindColorSpaceResource(const std::string& Name) const;
    std::string FindColorSpace(const std::string& Name) const;
    bool IsValidEI(std::int64_t Pos) const;
    // The first "EI" at or after From (the position of its "E"), with or without the
    // IsValidEI test; 0 when there is none.
    std::int64_t FindEI(std::int64_t From, bool Validate) const;
    // Reads tokens up to and including the first "EI".
    void SkipPastEI();
    // Where a search that finds nothing stops.
    std::int64_t NotFound() const { return L - 1; }
    bool WalkJpeg(std::int64_t& Pos) const;
    std::int64_t FindFlateEnd(std::int64_t Start, std::int64_t Needed, bool RunLength,
                              std::int64_t* Budget, bool& OutOfBudget) const;

    std::string_view S;
    std::int64_t L;
    std::int64_t P;
    TPDFDictionary* FResources;
    const TPDFFindObjectEvent& FFindObject;
};

// Returns the empty string only at the end of the content, which is how every caller detects the
// end.
std::string TInlineImageReader::NextToken()
{
    while (P <= L && IsWhite(At(P))) {
        ++P;
    }
    if (P > L) {
        return {};
    }
    // The last byte of the content is returned as a token on its own, whatever it is.
    if (P == L) {
        ++P;
        return Slice(L, L);
    }
    const std::int64_t start = P;
    const int first = At(P);
    // Parentheses nest and a backslash hides the next byte, so "(a(b)c\))" is one token.
    if (first == '(') {
        int depth = 0;
        bool escaped = false;
        // An unterminated string stops at the end of the content.
        for (; P <= L; ++P) {
            const int c = At(P);
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                ++P;
                break;
            }
        }
    } else if (first == '<') {
        // Reads to the first ">" and then every ">" after it, so a whole "<</K -1>>" without inner
        // ">" comes back as one token.
        ++P;
        while (P <= L && At(P) != '>') {
            ++P;
        }
        while (P <= L && At(P) == '>') {
            ++P;
        }
    } else if (first == '[' || first == ']' || first == '\'') {
        ++P;
    } else {
        // At least one byte is taken, so a delimiter not handled above (such as ")") still moves P
        // on.
        ++P;
        while (P <= L && !EndsRegularToken(At(P))) {
            ++P;
        }
    }
    return Slice(start, P - 1);
}

// With ExpandItems, "[/Fl /RL]" gives the items "/FlateDecode" and "/RunLengthDecode", in the
// spaced form that Read compares its filter string with; the first "]" ends the array.
std::string TInlineImageReader::CollectArray(bool ExpandItems)
{
    std::string text = "[ ";
    for (;;) {
        const std::string token = NextToken();
        if (token.empty()) {
            break;
        }
        text += (ExpandItems ? Expand(token) : token) + " ";
        if (token == "]") {
            break;
        }
    }
    return ZarnTrim(text);
}

// Objects that are not references come back unchanged; a reference is resolved through the
// callback when one is set, otherwise through the reference itself.
TPDFObject* TInlineImageReader::FindObject(TPDFObject* Obj) const
{
    auto* ref = PDFCast<TPDFIndRef>(Obj);
    if (!ref) {
        return Obj;
    }
    return FFindObject ? FFindObject(ref) : ref->Obj();
}

// Looks the name up, without its "/", in the /ColorSpace dictionary of the resources; nullptr when
// the resources, the dictionary or the entry are missing.
TPDFObject* TInlineImageReader::FindColorSpaceResource(const std::string& Name) const
{
    if (!FResources) {
        return nullptr;
    }
    auto* spaces =
        PDFCast<TPDFDictionary>(FindObject(FResources->FindValueByKeyName("ColorSpace")));
    if (!spaces) {
        return nullptr;
    }
    const std::string key = ZarnStartsWith(Name, "/") ? Name.substr(1) : Name;
    return FindObject(spaces->FindValueByKeyName(key));
}

// Device names come back without their slash ("/DeviceRGB" gives "DeviceRGB"), a resource array
// gives its first item's name with CalRGB taken as DeviceRGB, and anything else gives
// "/DeviceRGB". The device test is a substring search in deviceSpaces.
std::string TInlineImageReader::FindColorSpace(const std::string& Name) const
{
    static constexpr std::string_view deviceSpaces = "/DeviceGray/DeviceRGB/DeviceCMYK/Indexed";
    if (!Name.empty() && deviceSpaces.find(Name) != std::string_view::npos) {
        return Name.substr(1);
    }
    if (!FResources) {
        return {};
    }
    if (const auto* array = PDFCast<TPDFArray>(FindColorSpaceResource(Name))) {
        const auto* family = PDFCast<TPDFName>(FindObject(array->GetItem(0)));
        if (array->GetCount() >= 2 && family) {
            return family->Name() == "CalRGB" ? "DeviceRGB" : family->Name();
        }
    }
    return "/DeviceRGB";
}

// Pos is the byte right after "EI". It must be white space, and the next ten bytes must be white
// space or printable 0x20..0x7A, so binary image data that happens to hold "EI" is passed over.
// Within ten bytes of the end the first test alone decides, and an "EI" at the very end of the
// content fails it because At gives -1.
bool TInlineImageReader::IsValidEI(std::int64_t Pos) const
{
    if (!IsWhite(At(Pos))) {
        return false;
    }
    if (Pos + 10 > L) {
        return true;
    }
    for (std::int64_t i = Pos + 1; i <= Pos + 10; ++i) {
        const int c = At(i);
        if (!IsWhite(c) && (c < 0x20 || c > 0x7A)) {
            return false;
        }
    }
    return true;
}

std::int64_t TInlineImageReader::FindEI(std::int64_t From, bool Validate) const
{
    // string_view::find is 0-based, hence the -1 going in and the +1 coming out; a start at or
    // past L finds nothing.
    for (std::int64_t from = std::max<std::int64_t>(From, 1); from < L;) {
        const std::size_t found = S.find("EI", std::size_t(from - 1));
        if (found == std::string_view::npos) {
            return 0;
        }
        const std::int64_t e = std::int64_t(found) + 1;
        if (!Validate || IsValidEI(e + 2)) {
            return e;
        }
        from = e + 1;
    }
    return 0;
}

void TInlineImageReader::SkipPastEI()
{
    for (std::string token = NextToken(); !token.empty() && token != "EI"; token = NextToken()) {
    }
}

// Pos starts just after the SOI marker. Each marker is FF then a code: D9 (EOI) ends with Pos
// after it, D0..D7 (restart) has no length, and any other marker is followed by a big-endian
// length that counts its own two bytes. For example, FF DB 00 43 moves Pos 0x43 = 67 bytes past
// the code. False when a byte where a marker belongs is not FF, or when the data runs out.
bool TInlineImageReader::WalkJpeg(std::int64_t& Pos) const
{
    // Scan data and the bytes after a restart marker run to the next marker: an FF that is
    // not a stuffed FF 00.
    const auto skipToMarker = [&] {
        while (Pos < L && !(At(Pos) == 0xFF && At(Pos + 1) != 0)) {
            ++Pos;
        }
    };
    for (;;) {
        if (Pos > L - 1) {
            return false;
        }
        const int first = At(Pos);
        const int second = At(Pos + 1);
        if (first != 0xFF) {
            return false;
        }
        Pos += 2;
        if (second == 0xD9) {
            return true;
        }
        if (second >= 0xD0 && second <= 0xD7) {
            skipToMarker();
            continue;
        }
        if (Pos + 1 > L) {
            return false;
        }
        Pos += At(Pos) << 8 | At(Pos + 1);
        // After SOS the entropy-coded data has no length, so it is scanned to the next marker.
        if (second == 0xDA) {
            skipToMarker();
        }
    }
}

// Feeds the data up to each validated "EI" in turn, each time only the bytes not fed before. The
// first candidate at which the decoded count reaches Needed is the end; 0 when no candidate does
// or the budget runs out.
std::int64_t TInlineImageReader::FindFlateEnd(std::int64_t Start, std::int64_t Needed,
                                              bool RunLength, std::int64_t* Budget,
                                              bool& OutOfBudget) const
{
    TTrialInflater inflater(RunLength, Needed, Budget);
    std::int64_t fed = Start; // next byte not yet given to the inflater
    for (std::int64_t from = Start;;) {
        const std::int64_t e = FindEI(from, true);
        if (e == 0) {
            return 0;
        }
        // The data up to the byte after the "I".
        const std::int64_t through = std::min(e + 2, L);
        if (inflater.Feed(S.substr(std::size_t(fed - 1), std::size_t(through - fed + 1)))) {
            return e;
        }
        if (inflater.OutOfBudget()) {
            OutOfBudget = true;
            return 0;
        }
        fed = through + 1;
        from = e + 1;
    }
}

// Keys may be abbreviated or full. A key not listed here is dropped, and its value is then read as
// the next key and dropped as well.
bool TInlineImageReader::Read(TPDFInlineImage& Image, std::int64_t* Budget)
{
    Image = TPDFInlineImage();
    std::string key;
    for (key = NextToken(); !key.empty() && key != "ID"; key = NextToken()) {
        const auto integer = [&] { return ZarnStrToIntDef(NextToken(), 0); };
        if (key == "/W" || key == "/Width") {
            Image.Width = integer();
        } else if (key == "/H" || key == "/Height") {
            Image.Height = integer();
        } else if (key == "/BPC" || key == "/BitsPerComponent") {
            Image.BitsPerComponent = integer();
        } else if (key == "/IM" || key == "/ImageMask") {
            Image.ImageMask = NextToken() == "true";
            // A later /CS entry overwrites this colour space.
            if (Image.ImageMask) {
                Image.ColorSpace = "/DeviceGray";
            }
        } else if (key == "/CS" || key == "/ColorSpace") {
            std::string value = Expand(NextToken());
            if (value == "[") {
                value = CollectArray(true);
            }
            Image.ColorSpace = value;
            // A name is resolved through the resources: ColorSpaceObj keeps the resource,
            // ColorSpace its family, so "/RGB" ends up as "DeviceRGB".
            if (ZarnStartsWith(value, "/")) {
                Image.ColorSpaceObj = FindColorSpaceResource(value);
                Image.ColorSpace = FindColorSpace(value);
            }
        } else if (key == "/D" || key == "/Decode") {
            const std::string value = NextToken();
            Image.Decode = value == "[" ? CollectArray(false) : value;
        } else if (key == "/DP" || key == "/DecodeParms") {
            const std::string value = NextToken();
            // A single dictionary value is wrapped as a one-item array, "[ <</K -1>> ]".
            Image.DecodeParms = value == "[" ? CollectArray(false) : "[ " + ZarnTrim(value) + " ]";
        } else if (key == "/F" || key == "/Filter") {
            const std::string value = Expand(NextToken());
            Image.Filter = value == "[" ? CollectArray(true) : value;
        }
    }
    // Only the ImageMask path stores "/DeviceGray" with its slash, so this default applies to
    // masks that give no /BPC.
    if (Image.BitsPerComponent == 0 && Image.ColorSpace == "/DeviceGray") {
        Image.BitsPerComponent = 1;
    }
    // The tokens ran out before ID.
    if (key != "ID") {
        return false;
    }

    const std::string& filter = Image.Filter;
    const bool flate = filter == "/FlateDecode";
    const bool flateRunLength = filter == "[ /FlateDecode /RunLengthDecode ]";
    // Only the number of components matters here.
    const std::string& space = Image.ColorSpace;
    int components = 1;
    // ColorSpace holds resolved names without the slash; an array space such as "[ /Indexed ... ]"
    // counts as one component.
    if (space == "RGB" || space == "DeviceRGB" ||
        ((flate || flateRunLength) && space == "ICCBased")) {
        components = 3;
    } else if (space == "CMYK" || space == "DeviceCMYK") {
        components = 4;
    }
    // Wide enough for any three 32-bit factors; a negative one counts as 0, and no image is
    // taken as larger than the content holds.
    const __int128 rowBits =
        __int128(std::max(Image.Width, 0)) * std::max(Image.BitsPerComponent, 0) * components;
    // For example W=100, BPC=8 and RGB give 2400 bits, or 300 bytes, per row, and H=50 gives 15000
    // bytes; the result is capped at 2^62.
    const __int128 size = (rowBits + 7) / 8 * std::max(Image.Height, 0);
    const std::int64_t expected = std::int64_t(std::min<__int128>(size, std::int64_t{1} << 62));

    // NextToken stopped right after "ID", on the single white-space byte that precedes the data,
    // so the data starts one byte later.
    const std::int64_t P0 = P;
    const std::int64_t start = P0 + 1;
    Image.ImageStart = start;
    std::int64_t end = 0; // position of the "E" of the EI that ends the data, when found

    // On success P lands after EOI and the tokens through "EI" are skipped, so the interpreter
    // resumes after EI rather than on it; data without SOI, or a walk that fails, falls back to
    // the EI search.
    if (filter == "/DCTDecode") {
        std::int64_t pos = start;
        if (At(start) == 0xFF && At(start + 1) == 0xD8) {
            pos = start + 2;
            if (WalkJpeg(pos)) {
                Image.ImageEnd = pos - 1;
                P = pos;
                SkipPastEI();
                return true;
            }
        }
        end = FindEI(pos, true);
    } else if (filter == "/ASCII85Decode" || ZarnStartsWith(filter, "[ /ASCII85Decode")) {
        // Capping the start at L + 1 keeps the find offset within the view. When there is no "~>",
        // end stays 0 and the not-found handling below applies.
        const std::size_t tilde = S.find("~>", std::size_t(std::min(start, L + 1) - 1));
        if (tilde != std::string_view::npos) {
            const std::int64_t at = std::int64_t(tilde) + 1;
            Image.ImageEnd = at + 1;
            // Directly followed by "EI", P is left on the "~"; otherwise P moves past "~>" and the
            // tokens through EI are skipped.
            if (S.substr(tilde + 2, 2) == "EI") {
                P = at;
            } else {
                P = at + 2;
                SkipPastEI();
            }
            return true;
        }
    } else if (filter.empty()) {
        // Unfiltered data has a known length, so the unvalidated search starts after it: with
        // P0=100 and 15000 expected bytes, at byte 15101. Without an "EI", P goes to the end of
        // the content.
        const std::int64_t found = FindEI(P0 + std::min(expected, L) + 1, false);
        P = found == 0 ? L + 1 : found;
        Image.ImageEnd = P - 1;
        return true;
    } else if (flate || flateRunLength) {
        bool outOfBudget = false;
        // The size asked of the inflater is three bytes fewer than the computed one; the budget
        // pointer is never null here, because DecodeInlineImage always passes one.
        end = FindFlateEnd(start, expected - 3, flateRunLength, Budget, outOfBudget);
        if (outOfBudget) {
            // The page has spent its trial inflation: the test every other filter has.
            end = FindEI(start, true);
        }
    } else {
        end = FindEI(start, true);
    }
    if (end == 0) {
        // P0 is the lower bound, so an image near the end never moves the position backwards.
        P = std::max(P0, NotFound());
        Image.ImageEnd = P - 1;
    } else {
        P = end;
        Image.ImageEnd = end - 1;
    }
    return true;
}

} // namespace

// When no TrialBudget is given, a fresh MaxInlineImageTrialBytes budget serves this one image
// only. The start is clamped to 1..length+1, and the position handed back is clamped to be no
// earlier than that start and no later than length+1.
bool DecodeInlineImage(std::string_view Content, std::int64_t& ContentPos, TPDFInlineImage& Image,
                       TPDFDictionary* Resources, const TPDFFindObjectEvent& FindObject,
                       std::int64_t* TrialBudget)
{
    const std::int64_t length = std::int64_t(Content.size());
    const std::int64_t from = std::clamp<std::int64_t>(ContentPos, 1, length + 1);
    std::int64_t pageBudget = ReaderLimits::MaxInlineImageTrialBytes;
    TInlineImageReader reader(Content, from, Resources, FindObject);
    const bool result = reader.Read(Image, TrialBudget ? TrialBudget : &pageBudget);
    ContentPos = std::clamp(reader.Position(), from, length + 1);
    return result;
}
