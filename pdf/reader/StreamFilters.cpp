// The decoding chain of a stream: the filters its dictionary names under /Filter, each with
// its /DecodeParms (or /DP), applied in order to the stored bytes.

#include "pdf/reader/Ascii85.h"
#include "pdf/reader/Flate.h"
#include "pdf/reader/LZWDecompressor.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/reader/RunLengthDecode.h"
#include "pdf/reader/TextStrings.h"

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

std::string Decode(std::string_view Filter, std::string Data, const TPDFDictionary* Parms)
{
    if (Filter == "FlateDecode" || Filter == "Fl") {
        const TPDFFlateParms parms = ParametersOf(Parms);
        return parms.Predictor < 2 ? InflateStr(Data) : InflateStrParms(Data, parms);
    }
    if (Filter == "RunLengthDecode" || Filter == "RL") {
        std::string result;
        RLEDecode(Data, result, ReaderLimits::MaxDecodedStream);
        return result;
    }
    if (Filter == "ASCII85Decode" || Filter == "A85") {
        return Ascii85Decode(Data);
    }
    if (Filter == "ASCIIHexDecode") {
        Data.insert(Data.begin(), '<');
        Data += '>';
        return SODecodeHex(Data);
    }
    if (Filter == "LZWDecode") {
        auto decompressor = std::make_unique<TPDFLZWDecompressor>();
        decompressor->FFillOrder = foTop;
        decompressor->FInitialCodeSize = 9;
        decompressor->FEarlyChange = (Parms ? Parameter(Parms, "EarlyChange", 1) : 1) == 1;
        return decompressor->Decompress(Data, ParametersOf(Parms));
    }
    return Data; // not a filter of this reader (images, Crypt): passed on as it is
}

} // namespace

std::string TPDFStream::GetDecodedStreamWithLookup(const TPDFFindObjectEvent& Lookup) const
{
    const auto resolve = [&Lookup](TPDFObject* Value) -> TPDFObject* {
        auto* ref = PDFCast<TPDFIndRef>(Value);
        if (!ref) {
            return Value;
        }
        return Lookup ? Lookup(ref) : ref->Obj();
    };

    std::vector<std::string_view> filters;
    TPDFObject* filter = resolve(FDictionary->FindValueByKeyName("Filter", false));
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
        return FStream;
    }

    std::vector<const TPDFDictionary*> parms(filters.size(), nullptr);
    const char* parmsKey =
        FDictionary->FindIndexByKeyName("DecodeParms") >= 0 ? "DecodeParms" : "DP";
    TPDFObject* decodeParms = FDictionary->FindValueByKeyName(parmsKey, true);
    if (const auto* dict = PDFCast<TPDFDictionary>(decodeParms)) {
        parms[0] = dict;
    } else if (const auto* array = PDFCast<TPDFArray>(decodeParms)) {
        for (std::size_t i = 0; i < parms.size() && int(i) < array->GetCount(); ++i) {
            parms[i] = PDFCast<TPDFDictionary>(array->GetItem(int(i)));
        }
    }

    std::string data = FStream;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        data = Decode(filters[i], std::move(data), parms[i]);
    }
    if (data.size() > ReaderLimits::MaxDecodedStream) {
        data.resize(ReaderLimits::MaxDecodedStream); // a stream that was stored that large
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
