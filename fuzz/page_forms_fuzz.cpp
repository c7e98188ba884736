// A one-page document whose content streams come from the input: the page's content, two
// form XObjects and an annotation appearance, in that order, separated by lines of "%%". The
// forms invoke each other and themselves, one hides behind optional content (membership
// policies and visibility expressions over layers the catalog turns off), an image, a
// broken form and one whose data cannot be found sit beside them, and the page's annotations use the appearance, a form as a
// highlight's appearance and a state dictionary. Inline images come with the content.

#include "fuzz/FuzzPageText.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Objects by number. A stream is its dictionary with a content part of the input (Part 1
// to 3) or with fixed Data.
struct TSourceObject
{
    int Number;
    const char* Source;
    int Part = 0;
    const char* Data = nullptr;
};

const TSourceObject Objects[] = {
    {1,
     "<< /Type /Page /MediaBox [0 0 612 792] /Resources 2 0 R "
     "/Annots [20 0 R 21 0 R 22 0 R 23 0 R << /Subtype /FreeText /AP << /N 14 0 R >> >>] >>"},
    {2,
     "<< /Font << /F1 3 0 R /T3 4 0 R >> /XObject << /Fm0 10 0 R /Fm1 11 0 R /Im0 12 0 R "
     "/Fm2 13 0 R /Ap 14 0 R /Fm3 15 0 R >> /Properties << /MC0 30 0 R /MC1 31 0 R /MC2 32 0 R "
     "/MC3 << /Type /OCMD >> /MC4 34 0 R /MC5 << /Type /OCMD /VE [/Or 35 0 R [/Not 30 0 R]] >> "
     ">> /ColorSpace << /CS0 [/ICCBased 33 0 R] /CS1 [/Indexed "
     "/DeviceRGB 1 <FF000000FF00>] /CS2 [/CalRGB << >>] >> >>"},
    {3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
    {4,
     "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 0 0] "
     "/FirstChar 65 /LastChar 66 /Widths [500 700] /CharProcs << >> "
     "/Encoding << /Differences [65 /A /B] >> >>"},
    {10,
     "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Matrix [1 0 0 1 10 10] "
     "/Resources << /Font << /T3 4 0 R /F1 3 0 R >> /XObject << /Fm0 10 0 R /Fm1 11 0 R >> "
     "/Properties << /MC0 31 0 R >> >> >>",
     1},
    {11, "<< /Subtype /Form /BBox [0 0 100 100] /Matrix [0 1 -1 0 0 0] /OC 32 0 R >>", 2},
    {12, "<< /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 >>", 0, "abcdefghijkl"},
    {13, "<< /Subtype /Form /Matrix [1 0 0 1 2 0 R] /Resources 99 0 R >>", 0, "/Fm0 Do"},
    {14, "<< /Subtype /Form /BBox [0 0 200 20] /Matrix [2 0 0 2 0 0 1] >>", 3},
    {15, "<< /Subtype /Form /BBox [0 0 10 10] /Length 10 /Filter /FlateDecode >>"},
    {20, "<< /Subtype /Widget /FT /Tx /Rect [300 700 100 650] /AP << /N 14 0 R >> >>"},
    {21, "<< /Subtype /Highlight /Rect [0 0 612 792] /AP << /N 10 0 R >> /F 4 >>"},
    {22,
     "<< /Subtype /Widget /FT /Btn /Rect [10 10 30 30] /AP << /N << /Off 11 0 R /On 14 0 R >> "
     ">> /AS /Off >>"},
    {23, "<< /Subtype /Stamp /Rect [1 2 3 4] /AP << /N 30 0 R >> /F 2 >>"},
    {30, "<< /Type /OCG /Name (Layer) >>"},
    {31, "<< /Type /OCMD /OCGs [30 0 R 30 0 R] /P /AnyOff >>"},
    {32, "<< /Type /OCMD /OCGs 30 0 R /P /AllOn >>"},
    {33, "<< /N 3 >>", 0, ""},
    {34, "<< /Type /OCMD /VE [/And 30 0 R [/Not 36 0 R] 35 0 R] /OCGs 36 0 R >>"},
    {35, "[/Not [/Or 36 0 R 34 0 R]]"},
    {36, "<< /Type /OCG /Name (Hidden) >>"},
    {40, "<< /Type /Catalog /OCProperties << /OCGs [30 0 R 36 0 R] /D << /OFF [36 0 R] >> >> >>"},
};

std::vector<std::string> SplitParts(std::string_view Input)
{
    std::vector<std::string> parts;
    static constexpr std::string_view separator = "\n%%\n";
    while (parts.size() < 3) {
        const auto at = Input.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.emplace_back(Input.substr(0, at));
        Input.remove_prefix(at + separator.size());
    }
    parts.emplace_back(Input);
    parts.resize(4);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts =
        SplitParts(std::string_view(reinterpret_cast<const char*>(data), size));
    TPDFStructure structure;
    std::map<int, TPDFObject*> objects;
    for (const TSourceObject& o : Objects) {
        if (o.Part == 0 && !o.Data) {
            objects[o.Number] = structure.Decode(o.Source);
            continue;
        }
        auto* dict = PDFCast<TPDFDictionary>(structure.Decode(o.Source));
        objects[o.Number] =
            structure.NewStreamWithDict(o.Part > 0 ? parts[std::size_t(o.Part)] : o.Data, dict);
    }
    FuzzPageText(objects, parts[0], 40);
    return 0;
}
