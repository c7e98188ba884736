// The CFF side of the embedded-program reader: header, INDEXes, Top, Font and Private DICTs
// turned into PDF dictionary text, charsets, encodings and the Font DICT selection. Every
// offset and count comes from the program and is checked against the bytes there are.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/TrueTypeParser.h"
#include "pdf/text/Type1Decoder.h"

#include <algorithm>

namespace {

// The standard strings, string identifiers 0 to 390.
const char* const CFFStandardStrings[391] = {
    ".notdef", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand",
    "quoteright", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period",
    "slash", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
    "colon", "semicolon", "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E",
    "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    "quoteleft", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
    "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright",
    "asciitilde", "exclamdown", "cent", "sterling", "fraction", "yen", "florin", "section",
    "currency", "quotesingle", "quotedblleft", "guillemotleft", "guilsinglleft", "guilsinglright",
    "fi", "fl", "endash", "dagger", "daggerdbl", "periodcentered", "paragraph", "bullet",
    "quotesinglbase", "quotedblbase", "quotedblright", "guillemotright", "ellipsis",
    "perthousand", "questiondown", "grave", "acute", "circumflex", "tilde", "macron", "breve",
    "dotaccent", "dieresis", "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "emdash", "AE",
    "ordfeminine", "Lslash", "Oslash", "OE", "ordmasculine", "ae", "dotlessi", "lslash", "oslash",
    "oe", "germandbls", "onesuperior", "logicalnot", "mu", "trademark", "Eth", "onehalf",
    "plusminus", "Thorn", "onequarter", "divide", "brokenbar", "degree", "thorn", "threequarters",
    "twosuperior", "registered", "minus", "eth", "multiply", "threesuperior", "copyright",
    "Aacute", "Acircumflex", "Adieresis", "Agrave", "Aring", "Atilde", "Ccedilla", "Eacute",
    "Ecircumflex", "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave",
    "Ntilde", "Oacute", "Ocircumflex", "Odieresis", "Ograve", "Otilde", "Scaron", "Uacute",
    "Ucircumflex", "Udieresis", "Ugrave", "Yacute", "Ydieresis", "Zcaron", "aacute",
    "acircumflex", "adieresis", "agrave", "aring", "atilde", "ccedilla", "eacute", "ecircumflex",
    "edieresis", "egrave", "iacute", "icircumflex", "idieresis", "igrave", "ntilde", "oacute",
    "ocircumflex", "odieresis", "ograve", "otilde", "scaron", "uacute", "ucircumflex",
    "udieresis", "ugrave", "yacute", "ydieresis", "zcaron", "exclamsmall", "Hungarumlautsmall",
    "dollaroldstyle", "dollarsuperior", "ampersandsmall", "Acutesmall", "parenleftsuperior",
    "parenrightsuperior", "twodotenleader", "onedotenleader", "zerooldstyle", "oneoldstyle",
    "twooldstyle", "threeoldstyle", "fouroldstyle", "fiveoldstyle", "sixoldstyle",
    "sevenoldstyle", "eightoldstyle", "nineoldstyle", "commasuperior", "threequartersemdash",
    "periodsuperior", "questionsmall", "asuperior", "bsuperior", "centsuperior", "dsuperior",
    "esuperior", "isuperior", "lsuperior", "msuperior", "nsuperior", "osuperior", "rsuperior",
    "ssuperior", "tsuperior", "ff", "ffi", "ffl", "parenleftinferior", "parenrightinferior",
    "Circumflexsmall", "hyphensuperior", "Gravesmall", "Asmall", "Bsmall", "Csmall", "Dsmall",
    "Esmall", "Fsmall", "Gsmall", "Hsmall", "Ismall", "Jsmall", "Ksmall", "Lsmall", "Msmall",
    "Nsmall", "Osmall", "Psmall", "Qsmall", "Rsmall", "Ssmall", "Tsmall", "Usmall", "Vsmall",
    "Wsmall", "Xsmall", "Ysmall", "Zsmall", "colonmonetary", "onefitted", "rupiah", "Tildesmall",
    "exclamdownsmall", "centoldstyle", "Lslashsmall", "Scaronsmall", "Zcaronsmall",
    "Dieresissmall", "Brevesmall", "Caronsmall", "Dotaccentsmall", "Macronsmall", "figuredash",
    "hypheninferior", "Ogoneksmall", "Ringsmall", "Cedillasmall", "questiondownsmall",
    "oneeighth", "threeeighths", "fiveeighths", "seveneighths", "onethird", "twothirds",
    "zerosuperior", "foursuperior", "fivesuperior", "sixsuperior", "sevensuperior",
    "eightsuperior", "ninesuperior", "zeroinferior", "oneinferior", "twoinferior",
    "threeinferior", "fourinferior", "fiveinferior", "sixinferior", "seveninferior",
    "eightinferior", "nineinferior", "centinferior", "dollarinferior", "periodinferior",
    "commainferior", "Agravesmall", "Aacutesmall", "Acircumflexsmall", "Atildesmall",
    "Adieresissmall", "Aringsmall", "AEsmall", "Ccedillasmall", "Egravesmall", "Eacutesmall",
    "Ecircumflexsmall", "Edieresissmall", "Igravesmall", "Iacutesmall", "Icircumflexsmall",
    "Idieresissmall", "Ethsmall", "Ntildesmall", "Ogravesmall", "Oacutesmall", "Ocircumflexsmall",
    "Otildesmall", "Odieresissmall", "OEsmall", "Oslashsmall", "Ugravesmall", "Uacutesmall",
    "Ucircumflexsmall", "Udieresissmall", "Yacutesmall", "Thornsmall", "Ydieresissmall",
    "001.000", "001.001", "001.002", "001.003", "Black", "Bold", "Book", "Light", "Medium",
    "Regular", "Roman", "Semibold",};

// A string as the text of a PDF literal string.
std::string Escaped(std::string_view S)
{
    // Each parenthesis and backslash gets a backslash in front so the text can sit between the
    // parentheses DecodeDict writes around it. For example, a(b becomes a\(b. Every other byte,
    // line breaks included, is passed through unchanged. The extra 2 reserved bytes cover two
    // escapes before the string has to grow.
    std::string Text;
    Text.reserve(S.size() + 2);
    for (const char c : S)
    {
        if (c == '(' || c == ')' || c == '\\')
        {
            Text.push_back('\\');
        }
        Text.push_back(c);
    }
    return Text;
}

} // namespace

// One load: the program's bytes and the reading state.
class TPDFType1Decoder::TCFFLoad
{
public:
    // FData holds the whole stream from byte 0, and FBase is where the CFF program starts inside
    // it. Every offset the program gives is taken from FBase, and reading starts there.
    TCFFLoad(TPDFType1Decoder& Owner, std::string Data, std::int64_t Base)
        : O(Owner), FData(std::move(Data)), FBase(Base), FPos(Base)
    {
    }

    // Reads the whole program in one pass. The index and copy budgets are spent as it goes and
    // never refilled, so each load object is meant for one Run.
    void Run();

private:
    // Bytes from FPos to the end of the data. The readers may move FPos past the end, and then
    // this gives 0 rather than a negative count.
    std::int64_t Left() const { return std::max<std::int64_t>(0, std::int64_t(FData.size()) - FPos); }
    // Always advances FPos, even past the end, where it yields 0. A truncated program therefore
    // reads as trailing zeros instead of failing, and Left reports the overrun as nothing left.
    std::uint32_t Card8()
    {
        const std::int64_t At = FPos++;
        return At >= 0 && At < std::int64_t(FData.size()) ? std::uint8_t(FData[std::size_t(At)]) : 0;
    }
    std::uint32_t Card16() { return Card8() << 8 | Card8(); }
    std::uint32_t Card24() { return Card16() << 8 | Card8(); }
    std::uint32_t Card32() { return Card16() << 16 | Card16(); }
    // Reads an INDEX offset of the given byte size, 1 to 4. Any other size consumes no bytes and
    // gives 0.
    std::uint32_t Offset(std::uint32_t Size)
    {
        switch (Size)
        {
        case 1: return Card8();
        case 2: return Card16();
        case 3: return Card24();
        case 4: return Card32();
        default: return 0;
        }
    }
    // Seeks to base + Offset, false when that lies outside the data.
    bool SeekFromBase(std::int64_t Offset)
    {
        const std::int64_t At = FBase + Offset;
        // An offset equal to the data length is refused as well, so a successful seek always
        // leaves at least one byte. On failure FPos is left where it was.
        if (Offset < 0 || At >= std::int64_t(FData.size()))
        {
            return false;
        }
        FPos = At;
        return true;
    }
    void ReadIndex(TTamselStringList& List);
    std::string_view GetSID(std::int64_t SID) const;
    std::string DecodeDict(std::string_view Bytes, bool Private);
    TPDFDictionary* ParseDict(std::string_view Bytes, bool Private);
    TPDFDictionary* GetPrivateDict(TPDFDictionary* Dict);
    void ReadCharset(std::int64_t Offset, const TTamselStringList& CharStrings);
    void DefaultCharset(std::int64_t Number, const TTamselStringList& CharStrings);
    void ReadEncoding(std::int64_t Offset);
    void DefaultEncoding(std::int64_t Number);
    void ReadFDSelect(std::int64_t Offset);
    // Dict must not be null. Callers treat a null result as the key being absent.
    static const TPDFNumeric* Number(const TPDFDictionary* Dict, std::string_view Key)
    {
        return PDFCast<TPDFNumeric>(Dict->FindValueByKeyName(Key));
    }

    // The decoder being filled: charstring names and values, encoding, global, local and
    // per-Font-DICT subrs, FD selection, CID flag and font matrix are all written into it.
    TPDFType1Decoder& O;
    std::string FData;
    std::int64_t FBase;
    std::int64_t FPos;
    // Name, Top DICT and String INDEXes, in the order they sit in the program. FStrings supplies
    // the string identifiers from 391 up.
    TTamselStringList FNames, FTopDicts, FStrings;
    // Offset from FBase of the Private DICT that GetPrivateDict last accepted. A Subrs offset in
    // that DICT counts from it, so it must be used right after the GetPrivateDict call that set
    // it.
    std::int64_t FPrivateOffset = 0;
    // Becomes true once TakeFontMatrix accepts a Top DICT matrix. From then on, Font DICT matrices
    // are ignored.
    bool FMatrixFound = false;
    // Shared by every INDEX and every FDSelect range in this load: the total number of entries or
    // glyph assignments allowed.
    std::int64_t FIndexBudget = ReaderLimits::MaxCFFIndexEntries;
    // Bytes that may be copied out of the program across all INDEXes, strings and Private DICTs.
    // Its start value depends on FData's size, which works only because FData is declared, and so
    // initialised, before it.
    std::int64_t FCopyBudget = ReaderLimits::MaxCFFCopyBytes(std::int64_t(FData.size()));
};

// Reads the INDEX at FPos: a count, an offset size, count + 1 offsets, then the entry data,
// leaving FPos after the last entry. List is cleared first, so an INDEX that is refused leaves it
// empty.
void TPDFType1Decoder::TCFFLoad::ReadIndex(TTamselStringList& List)
{
    List.Clear();
    // A count of 0 is the whole INDEX; no offset size follows it.
    std::int64_t Count = Card16();
    if (Count == 0)
    {
        return;
    }
    const std::uint32_t Size = Card8();
    // The count + 1 offsets come from the bytes that remain (an unknown offset size reads
    // none, but still counts a byte an entry here). Offsets that do not all fit put every
    // entry's data past the end, so the entries cut off would only have been empty; a few
    // bytes claiming 65,535 entries again and again made each small program cost millions
    // of empty entries.
    const std::int64_t OffsetBytes = Size >= 1 && Size <= 4 ? Size : 0;
    const std::int64_t Room = Left() / std::max<std::int64_t>(OffsetBytes, 1);
    // Example: 10 bytes left with offset size 2 give Room 5. A count of 9 needs 10 offsets, so
    // OffsetsFit is false and Count drops to 4.
    const bool OffsetsFit = Count + 1 <= Room;
    Count = std::min(Count, std::max<std::int64_t>(Room - 1, 0));
    // If the entries exceed what is left of the index budget, the INDEX is skipped whole, and FPos
    // stays just after the offset size byte.
    if (Count == 0 || Count > FIndexBudget)
    {
        return;
    }
    FIndexBudget -= Count;
    std::vector<std::uint32_t> Offsets(std::size_t(Count) + 1);
    for (auto& Value : Offsets)
    {
        Value = Offset(Size);
    }
    if (!OffsetsFit)
    {
        // The full offset array would have ended past the data, so the entry data starts there
        // too. Every entry then comes out empty.
        FPos = std::int64_t(FData.size());
    }
    // Entries follow each other and reach at most to the end of the data.
    std::int64_t Bytes = 0;
    for (std::size_t i = 0; i < std::size_t(Count); ++i)
    {
        // Only increasing offset pairs count; a pair that goes down or stays equal adds nothing.
        Bytes += std::max<std::int64_t>(0, std::int64_t(Offsets[i + 1]) - std::int64_t(Offsets[i]));
    }
    // Capped at what is actually left, so a huge claimed length charges the budget only for bytes
    // that can really be copied.
    Bytes = std::min(Bytes, Left());
    if (Bytes > FCopyBudget)
    {
        // Over the copy budget the INDEX is dropped whole: List stays empty and FPos stays at the
        // start of the entry data.
        return;
    }
    FCopyBudget -= Bytes;
    for (std::size_t i = 0; i < std::size_t(Count); ++i)
    {
        // Offsets are compared as signed differences. A non-positive length becomes an empty entry
        // and does not move FPos.
        const std::int64_t Length = std::int64_t(Offsets[i + 1]) - std::int64_t(Offsets[i]);
        if (Length <= 0)
        {
            List.Add("");
            continue;
        }
        // An entry running past the end is cut to the bytes there are. FPos still moves by the
        // full Length, so later entries find Left at 0 and come out empty. The substr start is
        // clamped for the same reason.
        const std::int64_t Take = std::min(Length, Left());
        List.Add(std::string_view(FData).substr(std::size_t(std::min<std::int64_t>(FPos, FData.size())),
                                                std::size_t(Take)));
        FPos += Length;
    }
}

// Identifiers 0 to 390 come from the standard table; from 391 up they are entries of FStrings, so
// 393 gives FStrings entry 2. The String INDEX must therefore be read before any DICT is decoded.
// A negative or unknown identifier gives an empty view.
std::string_view TPDFType1Decoder::TCFFLoad::GetSID(std::int64_t SID) const
{
    if (SID < 0)
    {
        return {};
    }
    if (SID < 391)
    {
        return CFFStandardStrings[SID];
    }
    return SID - 391 < FStrings.Count() ? std::string_view(FStrings.QGet(int(SID - 391))) : std::string_view();
}

// Decodes the DICT as a stack machine. Each operand is pushed as decimal text, and each recognised
// operator pops what it needs into one PDF key and value entry. Private selects the Private DICT
// operators; otherwise the Top and Font DICT operators are used. The entries are joined into one
// dictionary text for ParseDict.
std::string TPDFType1Decoder::TCFFLoad::DecodeDict(std::string_view Bytes, bool Private)
{
    std::vector<std::string> Stack, Entries;
    // A read past the end gives 0, so an operand cut short by the end of the DICT is completed
    // with zero bytes.
    const auto At = [&Bytes](std::size_t i) -> std::uint32_t {
        return i < Bytes.size() ? std::uint8_t(Bytes[i]) : 0;
    };
    // With no operand left, the value is written empty.
    const auto Pop = [&Stack]() {
        if (Stack.empty())
        {
            return std::string();
        }
        std::string Top = std::move(Stack.back());
        Stack.pop_back();
        return Top;
    };
    // Nothing reads the strings back, but a DICT naming one long string again and again
    // must not copy it without end: past the copy budget a string is written empty.
    const auto PopSID = [&]() {
        const std::string Top = Pop();
        // An empty operand becomes -1, which GetSID turns into an empty string.
        const std::string_view S = GetSID(Top.empty() ? -1 : ZarnStrToInt64Def(Top, -1));
        if (std::int64_t(S.size()) > FCopyBudget)
        {
            return std::string();
        }
        FCopyBudget -= std::int64_t(S.size());
        return Escaped(S);
    };
    // Takes the whole stack, bottom first, joined by spaces, and empties it. For example, a stack
    // of 0, -200, 1000 and 900 gives 0 -200 1000 900.
    const auto PopArray = [&Stack]() {
        std::string Text;
        for (std::size_t i = 0; i < Stack.size(); ++i)
        {
            Text += (i ? " " : "") + Stack[i];
        }
        Stack.clear();
        return Text;
    };
    for (std::size_t i = 0; i < Bytes.size(); ++i)
    {
        const std::uint32_t b0 = At(i);
        // Bytes 0 to 21 are operators. Byte 12 is an escape, and 1200 plus the following byte
        // numbers the operator, so 12 followed by 7 becomes 1207.
        if (b0 <= 21)
        {
            std::uint32_t Op = b0;
            if (b0 == 12)
            {
                // An escape as the very last byte reads 0 here and so becomes 1200.
                Op = 1200 + At(++i);
            }
            std::string Entry;
            if (!Private)
            {
                switch (Op)
                {
                case 0: Entry = "/version (" + PopSID() + ")"; break;
                case 1: Entry = "/Notice (" + PopSID() + ")"; break;
                case 2: Entry = "/FullName (" + PopSID() + ")"; break;
                case 3: Entry = "/FamilyName (" + PopSID() + ")"; break;
                case 4: Entry = "/Weight (" + PopSID() + ")"; break;
                case 5: Entry = "/FontBBox [ " + PopArray() + " ]"; break;
                case 1200: Entry = "/Copyright (" + PopSID() + ")"; break;
                case 1201: Entry = "/isFixedPitch " + Pop(); break;
                case 1202: Entry = "/italicAngle " + Pop(); break;
                case 1203: Entry = "/UnderlinePosition " + Pop(); break;
                case 1204: Entry = "/UnderlineThickness " + Pop(); break;
                case 1205: Entry = "/PaintType " + Pop(); break;
                case 1206: Entry = "/CharstringType " + Pop(); break;
                case 1207: Entry = "/FontMatrix [ " + PopArray() + " ]"; break;
                case 1208: Entry = "/StrokeWidth " + Pop(); break;
                case 1220: Entry = "/SyntheticBase " + Pop(); break;
                case 1221: Entry = "/PostScript (" + PopSID() + ")"; break;
                case 1222: Entry = "/BaseFontName (" + PopSID() + ")"; break;
                case 1223: Entry = "/BaseFontBlend [" + PopArray() + "]"; break;
                case 1230: Entry = "/ROS [" + PopArray() + "]"; break;
                case 1231: Entry = "/CIDFontVersion " + Pop(); break;
                case 1232: Entry = "/CIDFontRevision " + Pop(); break;
                case 1233: Entry = "/CIDFontType " + Pop(); break;
                case 1234: Entry = "/CIDCount " + Pop(); break;
                case 1235: Entry = "/UIDBase " + Pop(); break;
                case 1236: Entry = "/FDArray " + Pop(); break;
                case 1237: Entry = "/FDSelect " + Pop(); break;
                case 1238: Entry = "/FontName (" + PopSID() + ")"; break;
                case 13: Entry = "/UniqueID " + Pop(); break;
                case 14: Entry = "/XUID [ " + PopArray() + " ]"; break;
                case 15: Entry = "/charset " + Pop(); break;
                case 16: Entry = "/Encoding " + Pop(); break;
                case 17: Entry = "/CharStrings " + Pop(); break;
                case 18:
                {
                    // The offset was pushed last, so it is popped first. The array is written as
                    // offset, then size, the order GetPrivateDict reads it.
                    const std::string Offset = Pop();
                    const std::string Size = Pop();
                    Entry = "/Private [ " + Offset + " " + Size + " ]";
                    break;
                }
                default: break;
                }
            }
            else
            {
                switch (Op)
                {
                case 6: Entry = "/BlueValues [ " + PopArray() + " ]"; break;
                case 7: Entry = "/OtherBlues [ " + PopArray() + " ]"; break;
                case 8: Entry = "/FamilyBlues [ " + PopArray() + " ]"; break;
                case 9: Entry = "/FamilyOtherBlues [ " + PopArray() + " ]"; break;
                case 10: Entry = "/StdHW " + Pop(); break;
                case 11: Entry = "/StdVW " + Pop(); break;
                case 1209: Entry = "/BlueScale " + Pop(); break;
                case 1210: Entry = "/BlueShift " + Pop(); break;
                case 1211: Entry = "/BlueFuzz " + Pop(); break;
                case 1212: Entry = "/StemSnapH [ " + PopArray() + " ]"; break;
                case 1213: Entry = "/StemSnapV [ " + PopArray() + " ]"; break;
                case 1214: Entry = "/ForceBold " + Pop(); break;
                case 1217: Entry = "/LanguageGroup " + Pop(); break;
                case 1218: Entry = "/ExpansionFactor " + Pop(); break;
                case 1219: Entry = "/initialRandomSeed " + Pop(); break;
                case 19: Entry = "/Subrs " + Pop(); break;
                case 20: Entry = "/defaultWidthX " + Pop(); break;
                case 21: Entry = "/nominalWidthX " + Pop(); break;
                default: break;
                }
            }
            if (!Entry.empty())
            {
                Entries.push_back(std::move(Entry));
            }
        }
        else if (b0 == 28)
        {
            // A signed 16-bit integer from the next two bytes, high byte first. For example, 0xFF
            // 0x38 gives -200.
            Stack.push_back(ZarnIntToStr(std::int16_t(At(i + 1) << 8 | At(i + 2))));
            i += 2;
        }
        else if (b0 == 29)
        {
            // A signed 32-bit integer from the next four bytes, high byte first.
            Stack.push_back(
                ZarnIntToStr(std::int32_t(At(i + 1) << 24 | At(i + 2) << 16 | At(i + 3) << 8 | At(i + 4))));
            i += 4;
        }
        else if (b0 == 30)
        {
            // A real number, two nibbles per byte, high nibble first, each turned into text by
            // this table. It ends after a byte whose low nibble is 15. For example, 0x1A 0x5F
            // gives 1.5.
            static const char* const Nibbles[16] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                                    "8", "9", ".", "E", "E-", "", "-", ""};
            std::string Real;
            while (++i < Bytes.size())
            {
                const std::uint32_t b = At(i);
                Real += Nibbles[b >> 4];
                Real += Nibbles[b & 15];
                if ((b & 15) == 15)
                {
                    break;
                }
            }
            Stack.push_back(Real);
        }
        else if (b0 >= 32 && b0 <= 246)
        {
            // A one-byte integer, b0 minus 139, so 32 to 246 cover -107 to 107 and 139 gives 0.
            Stack.push_back(ZarnIntToStr(std::int32_t(b0) - 139));
        }
        else if (b0 >= 247 && b0 <= 250)
        {
            // (b0 - 247) * 256 + next byte + 108 covers 108 to 1131: 247 0 gives 108, and 250 255
            // gives 1131.
            Stack.push_back(ZarnIntToStr(std::int32_t((b0 - 247) * 256 + At(i + 1) + 108)));
            ++i;
        }
        else if (b0 >= 251 && b0 <= 254)
        {
            // The negative mirror of the branch above: 251 0 gives -108, and 254 255 gives -1131.
            Stack.push_back(ZarnIntToStr(-std::int32_t((b0 - 251) * 256) - std::int32_t(At(i + 1)) - 108));
            ++i;
        }
    }
    // Entries are written in operator order. Bytes 22 to 27, 31 and 255 match no branch and are
    // passed over.
    std::string Text = "<< ";
    for (const std::string& Entry : Entries)
    {
        Text += Entry + " ";
    }
    return Text + ">>";
}

TPDFDictionary* TPDFType1Decoder::TCFFLoad::ParseDict(std::string_view Bytes, bool Private)
{
    // Callers treat a null result as a DICT that could not be read and skip it.
    return PDFCast<TPDFDictionary>(O.FStructure->Decode(DecodeDict(Bytes, Private)));
}

// Reads the Private DICT named by Dict's two-number Private array, offset first, and sets
// FPrivateOffset as a side effect. It returns null when the array is missing or malformed, the
// offset lies outside the data, the size is not positive, or the copy budget is spent;
// FPrivateOffset is then unchanged.
TPDFDictionary* TPDFType1Decoder::TCFFLoad::GetPrivateDict(TPDFDictionary* Dict)
{
    const auto* Private = PDFCast<TPDFArray>(Dict->FindValueByKeyName("Private"));
    if (!Private || Private->GetCount() != 2 || !Private->AllItemsNumeric())
    {
        return nullptr;
    }
    const std::int64_t Offset = PDFCast<TPDFNumeric>(Private->GetItem(0))->AsInteger();
    const std::int64_t Size = PDFCast<TPDFNumeric>(Private->GetItem(1))->AsInteger();
    if (Size <= 0 || Offset < 0 || FBase + Offset >= std::int64_t(FData.size()))
    {
        return nullptr;
    }
    const std::int64_t Start = FBase + Offset;
    // A size reaching past the end is trimmed; with 50 bytes left, a size of 80 gives 50.
    const std::int64_t Take = std::min<std::int64_t>(Size, std::int64_t(FData.size()) - Start);
    // Every Font DICT may name the same large Private DICT.
    if (Take > FCopyBudget)
    {
        return nullptr;
    }
    FCopyBudget -= Take;
    FPrivateOffset = Offset;
    return ParseDict(std::string_view(FData).substr(std::size_t(Start), std::size_t(Take)), true);
}

// Pairs each charstring with a name from the charset at Offset. Glyph 0 keeps SID 0, the .notdef.
// Format 0 gives one SID per glyph. Formats 1 and 2 give ranges of a first SID plus a count of
// further glyphs, one byte or two. Glyphs the charset does not reach, or every glyph when Offset
// lies outside the data, keep SID 0.
void TPDFType1Decoder::TCFFLoad::ReadCharset(std::int64_t Offset, const TTamselStringList& CharStrings)
{
    const std::int64_t n = CharStrings.Count();
    O.FCharStringNames.Clear();
    O.FCharStringValues.Clear();
    std::vector<std::int64_t> SIDs(std::size_t(n), 0);
    if (SeekFromBase(Offset))
    {
        const std::uint32_t Format = Card8();
        if (Format == 0)
        {
            for (std::int64_t g = 1; g < n; ++g)
            {
                SIDs[std::size_t(g)] = Card16();
            }
        }
        else if (Format == 1 || Format == 2)
        {
            // Every range covers at least one glyph, so this ends after n ranges at most.
            for (std::int64_t g = 1; g < n;)
            {
                std::int64_t SID = Card16();
                const std::int64_t More = Format == 1 ? Card8() : Card16();
                // Example: a range with SID 100 and More 2, starting at glyph 1, gives glyphs 1 to
                // 3 the SIDs 100, 101 and 102, and the next range starts at glyph 4.
                for (std::int64_t k = 0; k <= More && g < n; ++k)
                {
                    SIDs[std::size_t(g++)] = SID++;
                }
            }
        }
    }
    for (std::int64_t g = 0; g < n; ++g)
    {
        const std::int64_t SID = SIDs[std::size_t(g)];
        if (O.FIsCIDFont)
        {
            // In a CID font the number is a CID and is written as CID: followed by the number, not
            // looked up as a string.
            O.FCharStringNames.Add("CID:" + ZarnInt64ToStr(SID));
        }
        else
        {
            O.FCharStringNames.Add(GetSID(SID));
        }
        O.FCharStringValues.Add(CharStrings.QGet(int(g)));
    }
}

void TPDFType1Decoder::TCFFLoad::DefaultCharset(std::int64_t Number, const TTamselStringList& CharStrings)
{
    O.FCharStringNames.Clear();
    O.FCharStringValues.Clear();
    if (Number == 0)
    {
        O.FCharStringNames.Add(".notdef");
        O.FCharStringValues.Add("");
    }
    for (int g = 1; g < CharStrings.Count(); ++g)
    {
        O.FCharStringNames.Add(GetSID(g));
        O.FCharStringValues.Add(CharStrings.QGet(g));
    }
}

// Fills the encoding from the table at Offset. Every slot starts as .notdef, so an offset outside
// the data leaves only that. Codes name glyphs through FCharStringNames, so the charset must be
// read first.
void TPDFType1Decoder::TCFFLoad::ReadEncoding(std::int64_t Offset)
{
    O.FEncoding.fill(".notdef");
    if (!SeekFromBase(Offset))
    {
        return;
    }
    const std::uint32_t Format = Card8();
    const int Glyphs = O.FCharStringNames.Count();
    if (Format == 0 || Format == 128)
    {
        // Format 0, and format 128 read the same way here: a count, then one code for each glyph
        // from 1 on. A code is one byte, so it is at most 255.
        const std::uint32_t Codes = Card8();
        for (std::uint32_t g = 1; g <= Codes; ++g)
        {
            const std::uint32_t Code = Card8();
            if (int(g) < Glyphs)
            {
                O.FEncoding[Code] = O.FCharStringNames.QGet(int(g));
            }
        }
    }
    else if (Format == 1)
    {
        const std::uint32_t Ranges = Card8();
        int g = 1;
        for (std::uint32_t r = 0; r < Ranges; ++r)
        {
            const std::uint32_t First = Card8();
            // Example: First 65 and More 2 give codes 65, 66 and 67 to glyphs g, g + 1 and g + 2.
            const std::uint32_t More = Card8();
            // Past code 255 or the last glyph the rest of the range assigns nothing.
            for (std::uint32_t k = 0; k <= More && First + k <= 255 && g + int(k) < Glyphs; ++k)
            {
                O.FEncoding[First + k] = O.FCharStringNames.QGet(g + int(k));
            }
            // g moves by the whole range even when part of it was cut off, so glyph numbering in
            // later ranges stays in step.
            g += int(More) + 1;
        }
    }
}

// Only encoding 0 fills the table, from the names GetCharsetNames gives for 0, with empty names
// written as .notdef. Any other number leaves the encoding as it was.
void TPDFType1Decoder::TCFFLoad::DefaultEncoding(std::int64_t Number)
{
    if (Number != 0)
    {
        return;
    }
    GetCharsetNames(0, O.FEncoding);
    for (std::string& Name : O.FEncoding)
    {
        if (Name.empty())
        {
            Name = ".notdef";
        }
    }
}

void TPDFType1Decoder::TCFFLoad::ReadFDSelect(std::int64_t Offset)
{
    // The glyph count comes from FCharStringNames, so the charset must already be read. Every
    // glyph starts in Font DICT 0.
    const std::size_t Glyphs = std::size_t(O.FCharStringNames.Count());
    O.FCIDSelect.assign(Glyphs, 0);
    if (!SeekFromBase(Offset))
    {
        return;
    }
    const std::uint32_t Format = Card8();
    if (Format == 0)
    {
        for (auto& FD : O.FCIDSelect)
        {
            // Format 0 gives one byte per glyph.
            FD = std::int32_t(Card8());
        }
    }
    else if (Format == 3)
    {
        // A range takes 3 bytes.
        const std::int64_t Claimed = Card16();
        // Example: a claim of 1000 ranges with 30 bytes left gives 10. Each range's end is the
        // next range's First, or the closing value after the last range.
        const std::int64_t Ranges = std::min<std::int64_t>(Claimed, Left() / 3);
        std::uint32_t First = Card16();
        for (std::int64_t r = 0; r < Ranges; ++r)
        {
            const std::int32_t FD = std::int32_t(Card8());
            const std::uint32_t Next = Card16();
            // Ranges going back and forth would select the same glyphs again and again.
            const std::int64_t Span = std::max<std::int64_t>(0, std::min<std::int64_t>(Next, Glyphs) - First);
            if (Span > FIndexBudget)
            {
                break;
            }
            FIndexBudget -= Span;
            for (std::uint32_t g = First; g < Next && g < Glyphs; ++g)
            {
                O.FCIDSelect[g] = FD;
            }
            First = Next;
        }
    }
}

// Reads the header, then the Name, Top DICT, String and Global Subr INDEXes, which sit back to
// back. Then, for each Top DICT: its font matrix, its charstrings with their charset and encoding,
// for CID fonts the FDSelect and each Font DICT's subrs, and finally its own local subrs.
void TPDFType1Decoder::TCFFLoad::Run()
{
    O.FStructure->PDFPrecision = "0.00000000";
    O.FStructure->PDFPrecNum = 8;
    std::uint32_t Major = Card8();
    Card8();
    // The header size byte says where the Name INDEX starts. A header longer than the 4 bytes just
    // read is skipped; a shorter one is not stepped back.
    const std::uint32_t HeaderSize = Card8();
    Card8();
    (void)Major;
    if (HeaderSize > 4)
    {
        FPos += HeaderSize - 4;
    }
    ReadIndex(FNames);
    ReadIndex(FTopDicts);
    ReadIndex(FStrings);
    ReadIndex(O.FGlobalSubrs);
    for (int t = 0; t < FTopDicts.Count(); ++t)
    {
        TPDFDictionary* Top = ParseDict(FTopDicts.QGet(t), false);
        if (!Top)
        {
            continue;
        }
        // Each Top DICT sets this afresh: ROS present, or the forced flag, makes it a CID font.
        O.FIsCIDFont = Top->FindIndexByKeyName("ROS") >= 0 || O.FForceCIDFont;
        auto* Matrix = PDFCast<TPDFArray>(Top->FindValueByKeyName("FontMatrix"));
        if (Matrix)
        {
            O.FFontMatrixArray = Matrix;
            // Once any Top DICT matrix is accepted, FMatrixFound stays true.
            FMatrixFound = O.TakeFontMatrix(Matrix) || FMatrixFound;
        }
        if (const auto* CharStringsAt = Number(Top, "CharStrings"))
        {
            TTamselStringList CharStrings;
            if (SeekFromBase(CharStringsAt->AsInteger()))
            {
                ReadIndex(CharStrings);
            }
            if (CharStrings.Count() > 0)
            {
                const auto* Charset = Number(Top, "charset");
                const std::int64_t CharsetValue = Charset ? Charset->AsInteger() : 0;
                // Values up to 2 name predefined charsets; higher values are offsets into the
                // program.
                CharsetValue <= 2 ? DefaultCharset(CharsetValue, CharStrings)
                                  : ReadCharset(CharsetValue, CharStrings);
                const auto* Encoding = Number(Top, "Encoding");
                const std::int64_t EncodingValue = Encoding ? Encoding->AsInteger() : 0;
                // 0 and 1 name predefined encodings; higher values are offsets. This must follow
                // the charset, which the encoding names come from.
                EncodingValue <= 1 ? DefaultEncoding(EncodingValue) : ReadEncoding(EncodingValue);
            }
        }
        // Set to 2 for every Top DICT, whether or not it was parsed fully.
        O.FCharStringType = 2;
        if (O.FIsCIDFont)
        {
            // Comes before the Font DICTs so the selection covers the glyph count just built from
            // the charset.
            if (const auto* Select = Number(Top, "FDSelect"))
            {
                ReadFDSelect(Select->AsInteger());
            }
            TTamselStringList FontDicts;
            if (const auto* FDArray = Number(Top, "FDArray"))
            {
                if (SeekFromBase(FDArray->AsInteger()))
                {
                    ReadIndex(FontDicts);
                }
            }
            for (int f = 0; f < FontDicts.Count(); ++f)
            {
                // A subr list is pushed for every Font DICT, even one that fails to parse or has
                // no subrs. FCIDSubrs then stays numbered like the Font DICTs that FDSelect points
                // to.
                O.FCIDSubrs.push_back(std::make_unique<TTamselStringList>());
                TPDFDictionary* FontDict = ParseDict(FontDicts.QGet(f), false);
                if (!FontDict)
                {
                    continue;
                }
                if (TPDFDictionary* Private = GetPrivateDict(FontDict))
                {
                    if (const auto* Subrs = Number(Private, "Subrs"))
                    {
                        // The Subrs offset counts from the Private DICT's own start, which the
                        // GetPrivateDict call just above stored.
                        if (SeekFromBase(FPrivateOffset + Subrs->AsInteger()))
                        {
                            ReadIndex(*O.FCIDSubrs.back());
                        }
                    }
                }
                // A Font DICT matrix is used only while no Top DICT matrix was accepted, and each
                // later Font DICT matrix replaces the earlier one.
                if (!FMatrixFound)
                {
                    if (auto* FDMatrix = PDFCast<TPDFArray>(FontDict->FindValueByKeyName("FontMatrix")))
                    {
                        O.FFontMatrixArray = FDMatrix;
                        O.TakeFontMatrix(FDMatrix);
                    }
                }
            }
        }
        // The Top DICT's own Private DICT is read for CID fonts too, and its subrs go to FSubrs.
        if (TPDFDictionary* Private = GetPrivateDict(Top))
        {
            if (const auto* Subrs = Number(Private, "Subrs"))
            {
                if (SeekFromBase(FPrivateOffset + Subrs->AsInteger()))
                {
                    ReadIndex(O.FSubrs);
                }
            }
        }
    }
}

bool TPDFType1Decoder::LoadCFFFromPDFStream(TPDFStream* Stream)
{
    // A null stream counts as success with nothing loaded.
    if (!Stream)
    {
        return true;
    }
    // Indirect references met while decoding are resolved through FOnFindObject when one is set,
    // otherwise by the reference itself.
    TTamselMemoryStream Data(Stream->GetDecodedStreamWithLookup(
        [this](TPDFIndRef* Ref) { return FOnFindObject ? FOnFindObject(Ref) : Ref->Obj(); }));
    return LoadCFFFromStream(Data);
}

// Reads only the OpenType table directory to find the CFF table, and moves Stream there when the
// position found is above 0. The result is always false, and callers look at the stream position
// instead.
bool TPDFType1Decoder::LoadOpenTypeFromStream(TStream& Stream)
{
    TPDFTrueTypeParser Parser;
    Parser.OnlyTables = true;
    Parser.LoadFromStream(Stream, 0);
    const std::int64_t Position = Parser.GetCFFDataPosition();
    if (Position > 0)
    {
        Stream.SetPosition(Position);
    }
    return false;
}

// Takes either a bare CFF program or an OpenType wrapper marked by OTTO at the current position.
// The whole stream from byte 0 is copied, and the CFF start becomes the base that every program
// offset counts from.
bool TPDFType1Decoder::LoadCFFFromStream(TStream& Stream)
{
    const std::int64_t Start = Stream.GetPosition();
    if (Stream.ReadString(4) == "OTTO")
    {
        Stream.SetPosition(Start);
        LoadOpenTypeFromStream(Stream);
        const std::int64_t Base = Stream.GetPosition();
        // Without a CFF table the reader would go on from wherever the table reader stopped.
        if (Base == Start || Stream.ReadString(4) == "OTTO")
        {
            return false;
        }
        Stream.SetPosition(Base);
    }
    else
    {
        Stream.SetPosition(Start);
    }
    const std::int64_t Base = Stream.GetPosition();
    Stream.SetPosition(0);
    std::string Data = Stream.ReadString(Stream.GetSize());
    Stream.SetPosition(Base);
    // The result is true once the reader has run, whatever it managed to decode.
    TCFFLoad(*this, std::move(Data), Base).Run();
    return true;
}

void TPDFType1Decoder::GetType2GSubr(std::int32_t Index, std::string& Subr) const
{
    // An index outside the global subrs gives an empty string.
    Subr = Index >= 0 && Index < FGlobalSubrs.Count() ? FGlobalSubrs.QGet(Index) : std::string();
}
