// The content-stream interpreter on a one-page document: the input is the page's content,
// shown with fonts of each simple kind (a standard font, one with /Widths and /Differences,
// a Type 3 font), composite fonts of a registered collection without ToUnicode (two-byte
// codes and a predefined multi-byte CMap, read through the collection's table), a graphics
// state with a font, and colour spaces of every family the interpreter makes objects for.

#include "fuzz/FuzzPageText.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

const char* const Objects[] = {
    // 1: the page
    "<< /Type /Page /MediaBox [0 0 612 792] /Resources << "
    "/Font << /F1 2 0 R /F2 3 0 R /F3 4 0 R /F4 << /Subtype /Type1 /BaseFont /Courier >> "
    "/F5 7 0 R /F6 8 0 R >> "
    "/ExtGState << /GS1 << /Font [3 0 R 9] /LW 2 >> >> "
    "/ColorSpace << /CS0 [/Separation /Spot /DeviceCMYK << /FunctionType 2 /C1 [0 1 0 0] /N 1 >>] "
    "/CS1 [/Indexed /DeviceRGB 1 <FF000000FF00>] /CS2 [/Lab << /WhitePoint [0.9 1 1] >>] "
    "/CS3 [/DeviceN [/A /B] /DeviceRGB 5 0 R] /CS4 [/Pattern /DeviceRGB] /CS5 [/CalGray << >>] >> "
    "/Pattern << /P1 << /PatternType 2 >> >> >> >>",
    // 2
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    // 3
    "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Custom /FirstChar 32 /LastChar 40 "
    "/Widths [250 300 400 500 600 0 -100 1e9 700] /Encoding << /BaseEncoding /WinAnsiEncoding "
    "/Differences [33 /A /B /space] >> >>",
    // 4
    "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 0 0] "
    "/FirstChar 65 /LastChar 66 /Widths [500 0] /CharProcs << /A 6 0 R >> "
    "/Encoding << /Differences [65 /A /B] >> >>",
    // 5
    "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>",
    // 6
    "[]",
    // 7
    "<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPro-Regular /Encoding /Identity-H "
    "/DescendantFonts [<< /Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) "
    "/Ordering (Japan1) /Supplement 2 >> /W [1 [500 600] 100 200 1000] >>] >>",
    // 8
    "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H "
    "/DescendantFonts [<< /Subtype /CIDFontType0 /CIDSystemInfo << /Registry (Adobe) "
    "/Ordering (Japan1) /Supplement 2 >> /DW 1000 >>] >>",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TPDFStructure structure;
    std::map<int, TPDFObject*> objects;
    int number = 1;
    for (const char* source : Objects) {
        objects[number++] = structure.Decode(source);
    }
    FuzzPageText(objects, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
