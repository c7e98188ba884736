// The sfnt table reader on arbitrary bytes, then the queries font analysis makes.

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
    return 0;
}
