// The sfnt table reader on arbitrary bytes, then the queries font analysis makes; then the
// bytes as the program of a composite font without ToUnicode, whose glyphs are read through
// the program's cmap and post names.

#include "fuzz/FuzzPageText.h"
#include "pdf/text/FontRasterizer.h"
#include "pdf/text/TrueTypeParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TPDFTrueTypeRasterizer2 Holder;
    try
    {
        Holder.FParser->LoadFromString(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const EPDFFontError&)
    {
        return 0;
    }
    TPDFCharsetNames Names;
    GetCharsetNames(2, Names);
    TPDFCharsetWidths Widths{};
    Holder.GetWidths(Names, Widths);
    TPDFTrueTypeParser& Parser = *Holder.FParser;
    Parser.GetCFFData();
    Parser.Getcmap(Parser.Findcmap(3, 1));
    Parser.Getcmap(Parser.FindUnicodecmap());

    TPDFStructure structure;
    std::map<int, TPDFObject*> objects = {
        {1, structure.Decode("<< /Type /Page /Resources << /Font << /F1 3 0 R >> >> >>")},
        {3, structure.Decode("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H "
                             "/DescendantFonts [4 0 R] >>")},
        {4, structure.Decode("<< /Type /Font /Subtype /CIDFontType2 /CIDSystemInfo << /Registry "
                             "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 5 0 R "
                             ">>")},
        {5, structure.Decode("<< /Type /FontDescriptor /Flags 4 /FontFile2 6 0 R >>")},
        {6, structure.NewStreamWithDict(std::string(reinterpret_cast<const char*>(data), size),
                                        PDFCast<TPDFDictionary>(structure.Decode("<< >>")))},
    };
    FuzzPageText(objects, "BT /F1 10 Tf 100 700 Td <000100020003004100FFFFFF> Tj ET");
    return 0;
}
