// The decoding chain of a stream: the filters its dictionary names under /Filter, each with
// its /DecodeParms (or /DP), applied in order to the stored bytes.

#include "pdf/reader/Ascii85.h"
#include "pdf/reader/Flate.h"
#include "pdf/reader/LZWDecompressor.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/reader/RunLengthDecode.h"
#include "pdf/reader/TextStrings.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A parameter that is a number (through a reference), else Default.
std::int32_t Parameter(const TPDFDictionary* Parms, std::string_view Key, std::int32_t Default)
{
    const auto* number = PDFCast<TPDFNumeric>(Parms->FindValueByKeyName(Key, true));
    return number ? number->AsInteger() : Default;
}

TPDFFlateParms ParametersOf(const TPDFDictionary* Parms)
{
    TPDFFlateParms result;
    if (Parms) {
        result.Colors = Parameter(Parms, "Colors", 1);
        result.BitsPerComponent = Parameter(Parms, "BitsPerComponent", 8);
        result.Columns = Parameter(Parms, "Columns", 1);
        result.Predictor = Parameter(Parms, "Predictor", 1);
    }
    return result;
}

// Where the filters of a chain stopped on bad data.
struct TDecodeDamage
{
    bool Compressed = false;    // Flate, LZW, RunLength
    bool Encoded = false;       // ASCII85, ASCIIHex
    bool ChecksumWrong = false; // Flate data whole under a checksum that fails
};

// ASCIIHexDecode data hold only hexadecimal digits and white space before their end marker
// ">": any other byte is damage, and the decoder passes over it as if it were not there.
bool HexDataDamaged(std::string_view Data)
{
    for (const char c : Data) {
        if (c == '>') {
            return false;
        }
        const bool digit =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        const bool space =
            c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
        if (!digit && !space) {
            return true;
        }
    }
    return false;
}

std::string Decode(std::string_view Filter, std::string Data, const TPDFDictionary* Parms,
                   TDecodeDamage& Damage)
{
    if (Filter == "FlateDecode" || Filter == "Fl") {
        const TPDFFlateParms parms = ParametersOf(Parms);
        return parms.Predictor < 2
                   ? InflateStr(Data, ReaderLimits::MaxDecodedStream, &Damage.Compressed,
                                &Damage.ChecksumWrong)
                   : InflateStrParms(Data, parms, &Damage.Compressed, &Damage.ChecksumWrong);
    }
    if (Filter == "RunLengthDecode" || Filter == "RL") {
        std::string result;
        RLEDecode(Data, result, ReaderLimits::MaxDecodedStream, &Damage.Compressed);
        return result;
    }
    if (Filter == "ASCII85Decode" || Filter == "A85") {
        return Ascii85Decode(Data, ReaderLimits::MaxDecodedStream, &Damage.Encoded);
    }
    if (Filter == "ASCIIHexDecode") {
        Damage.Encoded = Damage.Encoded || HexDataDamaged(Data);
        Data.insert(Data.begin(), '<');
        Data += '>';
        return SODecodeHex(Data);
    }
    if (Filter == "LZWDecode") {
        auto decompressor = std::make_unique<TPDFLZWDecompressor>();
        decompressor->FFillOrder = foTop;
        decompressor->FInitialCodeSize = 9;
        decompressor->FEarlyChange = (Parms ? Parameter(Parms, "EarlyChange", 1) : 1) == 1;
        std::string result = decompressor->Decompress(Data, ParametersOf(Parms));
        Damage.Compressed = Damage.Compressed || decompressor->Damaged();
        return result;
    }
    return Data; // not a filter of this reader (images, Crypt): passed on as it is
}

} // namespace

namespace {

// The filters of a stream's /Filter with the /DecodeParms (or /DP) dictionary of each.
struct TFilterChain
{
    std::vector<std::string_view> Filters;
    std::vector<const TPDFDictionary*> Parms;
};

TFilterChain FilterChain(const TPDFDictionary* Dictionary, const TPDFFindObjectEvent& Lookup)
{
    const auto resolve = [&Lookup](TPDFObject* Value) -> TPDFObject* {
        auto* ref = PDFCast<TPDFIndRef>(Value);
        if (!ref) {
            return Value;
        }
        return Lookup ? Lookup(ref) : ref->Obj();
    };

    TFilterChain chain;
    auto& filters = chain.Filters;
    TPDFObject* filter = resolve(Dictionary->FindValueByKeyName("Filter", false));
    if (const auto* name = PDFCast<TPDFName>(filter)) {
        filters.push_back(name->Name());
    } else if (const auto* array = PDFCast<TPDFArray>(filter)) {
        // Items that are no names take no place in the list.
        for (int i = 0; i < array->GetCount() && int(filters.size()) < ReaderLimits::MaxFilterChain;
             ++i) {
            if (const auto* item = PDFCast<TPDFName>(resolve(array->GetItem(i)))) {
                filters.push_back(item->Name());
            }
        }
    }
    if (filters.empty()) {
        return chain;
    }

    auto& parms = chain.Parms;
    parms.assign(filters.size(), nullptr);
    const char* parmsKey =
        Dictionary->FindIndexByKeyName("DecodeParms") >= 0 ? "DecodeParms" : "DP";
    TPDFObject* decodeParms = Dictionary->FindValueByKeyName(parmsKey, true);
    if (const auto* dict = PDFCast<TPDFDictionary>(decodeParms)) {
        parms[0] = dict;
    } else if (const auto* array = PDFCast<TPDFArray>(decodeParms)) {
        for (std::size_t i = 0; i < parms.size() && int(i) < array->GetCount(); ++i) {
            parms[i] = PDFCast<TPDFDictionary>(array->GetItem(int(i)));
        }
    }
    return chain;
}

} // namespace

std::string TPDFStream::GetDecodedStreamWithLookup(const TPDFFindObjectEvent& Lookup, bool* Damaged,
                                                   bool* ChecksumWrong, bool* EncodingDamaged) const
{
    const TFilterChain chain = FilterChain(FDictionary, Lookup);
    if (chain.Filters.empty()) {
        return FStream;
    }
    std::string data = FStream;
    TDecodeDamage damage;
    // The bytes the chain's filters made so far. A chain of expanding filters would otherwise
    // make close to the limit again at every step, seconds of work for a few hundred stored
    // bytes; no file needs more than the limit once for its last step and once for the rest.
    std::size_t made = 0;
    for (std::size_t i = 0; i < chain.Filters.size(); ++i) {
        data = Decode(chain.Filters[i], std::move(data), chain.Parms[i], damage);
        made += data.size();
        // A filter that filled the limit before the chain's end cut the data the next one
        // needs, which no file means either.
        const bool more = i + 1 < chain.Filters.size();
        if (more && (data.size() >= ReaderLimits::MaxDecodedStream ||
                     made >= ReaderLimits::MaxDecodedStream)) {
            damage.Compressed = true;
            data.clear();
            break;
        }
    }
    const auto tell = [](bool* Flag, bool Value) {
        if (Flag && Value) {
            *Flag = true;
        }
    };
    tell(Damaged, damage.Compressed);
    tell(ChecksumWrong, damage.ChecksumWrong);
    tell(EncodingDamaged, damage.Encoded);
    if (data.size() > ReaderLimits::MaxDecodedStream) {
        data.resize(ReaderLimits::MaxDecodedStream); // a stream that was stored that large
    }
    return data;
}

std::string TPDFStream::GetDecodedPrefixWithLookup(const TPDFFindObjectEvent& Lookup,
                                                   std::size_t MaxBytes) const
{
    MaxBytes = std::min(MaxBytes, ReaderLimits::MaxDecodedStream);
    const TFilterChain chain = FilterChain(FDictionary, Lookup);
    if (chain.Filters.empty()) {
        return FStream.substr(0, MaxBytes);
    }
    // Inflation stops once it has made the bytes asked for; other chains decode in full.
    const std::string_view only = chain.Filters.size() == 1 ? chain.Filters[0] : "";
    if ((only == "FlateDecode" || only == "Fl") && ParametersOf(chain.Parms[0]).Predictor < 2) {
        return InflateStr(FStream, MaxBytes);
    }
    std::string data = GetDecodedStreamWithLookup(Lookup);
    if (data.size() > MaxBytes) {
        data.resize(MaxBytes);
    }
    return data;
}

std::string TPDFStream::GetDecodedStream() const
{
    return GetDecodedStreamWithLookup(nullptr);
}

std::u16string TPDFStream::GetDecodedTextStream() const
{
    return ZarnDecodeTextString(GetDecodedStream());
}
