// Font analysis: one font dictionary (simple, Type 3, Type0 with its descendant CIDFont)
// into a font record of the collection.

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/CMapParser.h"
#include "pdf/text/FontCollection.h"
#include "pdf/text/TrueTypeParser.h"
#include "pdf/text/Type1Decoder.h"

#include <algorithm>
#include <cmath>

namespace {

// Row of the standard-font table: Patterns holds the accepted /BaseFont spellings, each ended by
// "*"; Substitute is the name the font takes when fonts are installed; Ascent and Descent are
// copied into the analysis when the font has no descriptor.
struct TStandardFont
{
    const char* Patterns;
    const char* Substitute;
    int Ascent;
    int Descent;
};

// Rows are in standard font number order. StandardFontNumber returns a row index plus one, and
// Type1Family relies on that order when it tests number 13 and numbers up to 13.
const TStandardFont StandardFonts[14] = {
    {"Courier*CourierNew*CourierNewPS*", "CourierNew", 629, -157},
    {"Courier-Bold*Courier,Bold*CourierNew-Bold*CourierNew,Bold*CourierNewPS,Bold*"
     "CourierNewPS,BoldMT,Bold*CourierNewPS-Bold*",
     "CourierNew,Bold", 626, -142},
    {"Courier-BoldOblique*Courier,BoldItalic*CourierNew-BoldItalic*CourierNew,BoldItalic*"
     "CourierNewPS-BoldItalic*",
     "CourierNew,BoldItalic", 626, -142},
    {"Courier-Oblique*Courier,Italic*CourierNew-Italic*CourierNew,Italic*CourierNewPS-Italic*"
     "CourierNewPS,ItalicMT,Italic*",
     "CourierNew,Italic", 629, -157},
    {"Helvetica*Arial*ArialMT*HelveticaNeue-Roman*HelveticaNeue-UltraLight*", "Arial", 718, -207},
    {"Helvetica-Bold*Arial,BoldMT,Bold*Helvetica,Bold*Arial-Bold*Arial,Bold*Arial-Bold*"
     "HelveticaNeue,Bold*",
     "Arial,Bold", 718, -207},
    {"Helvetica-BoldOblique*Helvetica-BoldItalic*Helvetica,BoldItalic*Arial-BoldItalic*"
     "Arial,BoldItalic*",
     "Arial,BoldItalic", 718, -207},
    {"Helvetica-Oblique*Helvetica-Italic*Helvetica,Italic*Arial-Italic*Arial,Italic*",
     "Arial,Italic", 718, -207},
    {"Times-Roman*TimesNewRoman*TimesNewRomanPS*", "TimesNewRoman", 683, -217},
    {"Times-Bold*TimesNewRoman-Bold*TimesNewRoman,Bold*TimesNewRomanPS-Bold*"
     "TimesNewRomanPS,Bold*",
     "TimesNewRoman,Bold", 676, -205},
    {"Times-Italic*TimesNewRoman-Italic*TimesNewRoman,Italic*TimesNewRomanPS-Italic*",
     "TimesNewRoman,Italic", 683, -205},
    {"Times-BoldItalic*TimesNewRoman-BoldItalic*TimesNewRoman,BoldItalic*"
     "TimesNewRomanPS-BoldItalic*",
     "TimesNewRoman,BoldItalic", 699, -205},
    {"Symbol*", "Symbol", 699, -205},
    {"ZapfDingbats*", "PLMDingbats", 699, -205},
};

// The standard font number (1 to 14) of a /BaseFont, 0 when none.
int StandardFontNumber(std::string Name)
{
    // A trailing "MT" and the first "MT-" are cut before matching. So "ArialMT" looks up "Arial*",
    // and "Arial-BoldMT" looks up "Arial-Bold*", which is in row 6.
    if (ZarnEndsWith(Name, "MT"))
    {
        Name.resize(Name.size() - 2);
    }
    const std::size_t MT = Name.find("MT-");
    if (MT != std::string::npos)
    {
        Name.erase(MT, 3);
    }
    // The "*" makes the name match only where a spelling ends, but a match may begin inside a
    // longer spelling. A key found in several rows takes the last of them, because Found is
    // overwritten on each hit.
    const std::string Key = Name + "*";
    int Found = 0;
    for (int i = 0; i < 14; ++i)
    {
        if (std::string_view(StandardFonts[i].Patterns).find(Key) != std::string_view::npos)
        {
            Found = i + 1;
        }
    }
    return Found;
}

// Which CID-to-Unicode table (code page) a CMap and character collection use; 0 for none.
int CharsetCodePage(const std::string& CMapName, const std::string& Collection)
{
    // Has looks for Part anywhere in the CMap name, so "UniJIS-UCS2-H" counts as JIS.
    const auto Has = [&CMapName](const char* Part) {
        return CMapName.find(Part) != std::string::npos;
    };
    static const std::string JapaneseNames =
        "*H*V*78-H*78-V*EUC-H*EUC-V*78-EUC-H*78-EUC-V*Ext-H*Ext-V*NWP-H*NWP-V*Add-H*Add-V*"
        "Hankaku*Hiragana*Katakana*Roman*WP-Symbol*";
    // The listed names are matched whole, with "*" on both sides. So "H" or "78-EUC-V" match, but
    // a name that merely contains "H" does not.
    if (Has("JIS") || Has("RKSJ") || JapaneseNames.find("*" + CMapName + "*") != std::string::npos)
    {
        return 932;
    }
    if (Has("GB"))
    {
        return 936;
    }
    if (Has("KSC") || Has("UniKS"))
    {
        return 949;
    }
    if (Has("B5") || Has("CNS"))
    {
        return 950;
    }
    // Identity CMaps carry no script in their name, so the character collection chooses by prefix.
    // That is the Registry-Ordering-Supplement string that DescendantSteps builds.
    if (ZarnStartsWith(CMapName, "Identity-"))
    {
        if (ZarnStartsWith(Collection, "Adobe-Japan1-"))
        {
            return 932;
        }
        if (ZarnStartsWith(Collection, "Adobe-GB1-"))
        {
            return 936;
        }
        if (ZarnStartsWith(Collection, "Adobe-Korea1-"))
        {
            return 949;
        }
        if (ZarnStartsWith(Collection, "Adobe-CNS1-"))
        {
            return 950;
        }
    }
    return 0;
}

// The Unicode value of a glyph name: the glyph list's names, "uniXXXX" and "uXXXX"; 0 for
// none or one outside the Basic Multilingual Plane.
char16_t GlyphNameText(const std::string& Name)
{
    // Names the glyph list knows win; otherwise "uniXXXX" (7 bytes) and "uXXXX" (5 bytes) are read
    // as four hex digits.
    if (const std::uint16_t Known = GetGlyphUnicode(Name)) {
        return char16_t(Known);
    }
    // "uni" is tested before "u" because every "uni" name also starts with "u". Any other length,
    // such as "uni00E9.sc" or "u1F600", gives 0.
    const std::size_t Digits =
        ZarnStartsWith(Name, "uni") ? 3 : (ZarnStartsWith(Name, "u") ? 1 : 0);
    if (Digits == 0 || Name.size() != Digits + 4) {
        return 0;
    }
    std::uint32_t Value = 0;
    for (std::size_t i = Digits; i < Name.size(); ++i) {
        const char c = Name[i];
        // Only uppercase hex digits are taken: "uni00e9" gives 0, while "uni00E9" gives 0x00E9.
        const int Digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (Digit < 0) {
            return 0;
        }
        Value = Value * 16 + std::uint32_t(Digit);
    }
    // A surrogate value names no character on its own and gives 0.
    return Value >= 0xD800 && Value < 0xE000 ? 0 : char16_t(Value);
}

// Text of each glyph of a TrueType program as readers take it without a ToUnicode map: the
// codes its Unicode (else Windows symbol) cmap gives the glyph, then its post name. A damaged
// program gives what could be read. Read counts the codes and names read.
std::unordered_map<std::uint16_t, char16_t> TrueTypeGlyphText(std::string Program,
                                                              std::int64_t& Read)
{
    std::unordered_map<std::uint16_t, char16_t> Text;
    TPDFTrueTypeParser Parser;
    // A program the parser rejects gives no glyph text and leaves Read unchanged.
    try {
        Parser.LoadFromString(std::move(Program));
    } catch (const EPDFFontError&) {
        return Text;
    }
    // The (3,1) cmap is preferred, then the one FindUnicodecmap finds. Only when neither exists is
    // the (3,0) cmap read, and its codes are then treated as symbol codes.
    std::int32_t Unicode = Parser.Findcmap(3, 1);
    if (Unicode < 0) {
        Unicode = Parser.FindUnicodecmap();
    }
    const bool Symbol = Unicode < 0;
    const TPDFTTEncodingRecord Record = Parser.Getcmap(Symbol ? Parser.Findcmap(3, 0) : Unicode);
    // Codes and glyph ids are paired by index; lists of unequal length are read up to the shorter
    // one.
    for (std::size_t i = 0; i < Record.Codes.size() && i < Record.GlyfID.size(); ++i) {
        std::uint16_t Code = Record.Codes[i];
        // A symbol font's codes stand in F000..F0FF for the bytes they show.
        if (Symbol && Code >= 0xF000 && Code <= 0xF0FF) {
            // For example, code F041 becomes 0x41.
            Code -= 0xF000;
        }
        // Codes below 0x20 and surrogates are not taken as text, and glyph 0 never gets text.
        const bool Shown = Code >= 0x20 && !(Code >= 0xD800 && Code < 0xE000);
        // The lowest code of a glyph wins, as a glyph listed for several codes reads as its
        // first.
        if (Shown && Record.GlyfID[i] != 0) {
            // A glyph listed under codes 0x61 and 0x41 reads as 0x41, whatever order the cmap
            // lists them in.
            auto [At, Added] = Text.try_emplace(Record.GlyfID[i], char16_t(Code));
            if (!Added && Code < At->second) {
                At->second = char16_t(Code);
            }
        }
    }
    const std::vector<std::string>& Names = Parser.GetpostTable().GlyphNames;
    // Read counts every code and every name looked at, whether or not it gave text. TrueTypeFamily
    // compares the running total with the page bound.
    Read += std::int64_t(Record.Codes.size() + Names.size());
    // Names start at glyph 1 and stop at 0xFFFF, the largest id a uint16 key holds. try_emplace
    // keeps the cmap's text over a post name for the same glyph.
    for (std::size_t Glyph = 1; Glyph < Names.size() && Glyph <= 0xFFFF; ++Glyph) {
        if (const char16_t Value = GlyphNameText(Names[Glyph])) {
            Text.try_emplace(std::uint16_t(Glyph), Value);
        }
    }
    return Text;
}

// Decoded bytes of an embedded TrueType program read at first: the directory and head table
// of real programs lie within the first few hundred bytes, or at the end of a small subset.
constexpr std::size_t ProgramHeadBytes = 4096;

} // namespace

// The working values of one AnalyseFont call.
class TPDFFontCollection::TAnalysis
{
public:
    // One TAnalysis serves a single font dictionary. Type0 makes a second one for its descendant,
    // so the two fonts' working values stay apart.
    TAnalysis(TPDFFontCollection& Owner) : C(Owner) {}

    void Run(TPDFObject* RefOrDict, TPDFDictionary* ParentDict);

private:
    // An indirect reference is looked up through the collection; any other object, null included,
    // is returned as it is.
    TPDFObject* Resolve(TPDFObject* Obj)
    {
        if (auto* Ref = PDFCast<TPDFIndRef>(Obj))
        {
            return C.FindObject(Ref);
        }
        return Obj;
    }
    TPDFObject* Value(const TPDFDictionary* Dict, std::string_view Key)
    {
        // A null Dict gives null, so calls such as Value(FD, ...) need no check when a font has no
        // descriptor.
        return Dict ? Resolve(Dict->FindValueByKeyName(Key)) : nullptr;
    }
    // The dictionary's own reference following: an unresolved reference counts as absent.
    static TPDFObject* OwnValue(const TPDFDictionary* Dict, std::string_view Key)
    {
        if (!Dict)
        {
            return nullptr;
        }
        TPDFObject* Obj = Dict->FindValueByKeyName(Key, true);
        return PDFCast<TPDFIndRef>(Obj) ? nullptr : Obj;
    }
    // Runs Use on the stream a value names, decrypted for the call when reached by reference.
    template <class TUse>
    bool WithStream(TPDFObject* Raw, TUse Use)
    {
        // A stream reached by reference is decrypted before Use and encrypted again by TRestore's
        // destructor, which also runs if Use throws. A direct stream is used as it is. The result
        // is false, and Use is not run, when the value is no stream.
        auto* Ref = PDFCast<TPDFIndRef>(Raw);
        auto* Stream = PDFCast<TPDFStream>(Ref ? C.FindObject(Ref) : Raw);
        if (!Stream)
        {
            return false;
        }
        if (!Ref)
        {
            Use(Stream);
            return true;
        }
        if (C.FOnDecrypt)
        {
            C.FOnDecrypt(Stream, Ref);
        }
        struct TRestore
        {
            TPDFFontCollection& C;
            TPDFStream* Stream;
            TPDFIndRef* Ref;
            ~TRestore()
            {
                if (C.FOnEncrypt)
                {
                    C.FOnEncrypt(Stream, Ref);
                }
            }
        } Restore{C, Stream, Ref};
        Use(Stream);
        return true;
    }
    // Bytes of a font program from its start; Whole when they are all there are.
    struct TProgramBytes
    {
        std::string Bytes;
        bool Whole = true;
    };
    TProgramBytes ProgramPrefix(TPDFObject* Raw, std::size_t Wanted)
    {
        // A prefix of the decoded-stream bound is as much as a whole decode gives.
        Wanted = std::min(Wanted, ReaderLimits::MaxDecodedStream);
        TProgramBytes Data;
        WithStream(Raw, [&](TPDFStream* Stream) {
            Data.Bytes = Stream->GetDecodedPrefixWithLookup(
                [this](TPDFIndRef* Ref) { return C.FindObject(Ref); }, Wanted);
        });
        // Every decoded byte is added to FDecodedBytes, including bytes decoded again by
        // WholeProgram.
        C.FDecodedBytes += Data.Bytes.size();
        // Whole when the stream gave fewer bytes than asked (it ended), or when the ask was
        // already the decode bound. For example, 3000 bytes for 4096 asked is whole; exactly 4096
        // is not, since more may follow.
        Data.Whole = Data.Bytes.size() < Wanted || Wanted == ReaderLimits::MaxDecodedStream;
        return Data;
    }
    void WholeProgram(TPDFObject* Raw, TProgramBytes& Data)
    {
        // The entire stream is decoded only when the prefix may be short; the new bytes replace
        // the prefix rather than extend it.
        if (!Data.Whole)
        {
            Data = {StreamData(Raw), true};
        }
    }
    bool LoadProgramHead(TPDFObject* Raw, TProgramBytes& Data, TPDFTrueTypeRasterizer2& TrueType);
    // A string value's bytes; in an encrypted file the reader hands them out as stored, so
    // they are decrypted with the key of the object they belong to (as a stream's data would
    // be: one cipher serves both).
    std::string StringValue(const TPDFDictionary* Dict, std::string_view Key, TPDFIndRef* Owner)
    {
        TPDFObject* Raw = Dict ? Dict->FindValueByKeyName(Key) : nullptr;
        if (auto* Ref = PDFCast<TPDFIndRef>(Raw))
        {
            // A string reached by reference belongs to that object, so that reference replaces the
            // Owner passed in.
            Owner = Ref;
        }
        const auto* S = PDFCast<TPDFString>(Resolve(Raw));
        if (!S)
        {
            return {};
        }
        // Without an owner or a decrypt handler, the bytes are returned as stored.
        if (!Owner || !C.FOnDecrypt)
        {
            return S->AsString();
        }
        // The string is wrapped in a stream of a local scratch structure so the stream decrypt
        // handler can serve it. The handler's output is read back as the string's bytes.
        TPDFStructure Scratch;
        TPDFStream* Bytes = Scratch.NewStreamWithDict(S->AsString(), Scratch.NewDictionary());
        C.FOnDecrypt(Bytes, Owner);
        return Bytes->Stream();
    }
    std::string StreamData(TPDFObject* Raw)
    {
        std::string Data;
        WithStream(Raw, [&](TPDFStream* Stream) {
            Data = Stream->GetDecodedStreamWithLookup(
                [this](TPDFIndRef* Ref) { return C.FindObject(Ref); });
        });
        C.FDecodedBytes += Data.size();
        return Data;
    }
    static double Metric(const TPDFObject* Obj)
    {
        const auto* Number = PDFCast<TPDFNumeric>(Obj);
        if (!Number)
        {
            return 0;
        }
        // A value whose integer reading is at most 1 in size is taken as a fraction of the em and
        // scaled by 1000. So 0.75 gives 750, while 750 stays 750.
        double V = Number->AsInteger();
        if (std::fabs(V) <= 1)
        {
            V = Number->AsDouble() * 1000;
        }
        return V;
    }
    void ReadBBox(const TPDFDictionary* Dict)
    {
        if (const auto* Box = PDFCast<TPDFArray>(OwnValue(Dict, "FontBBox")))
        {
            // Only a four-item array is read. A non-numeric corner keeps its earlier value, so
            // FD's box, read after D's, replaces only the corners where FD has numbers.
            if (Box->GetCount() == 4)
            {
                std::int32_t* Corners[4] = {&Llx, &Lly, &Urx, &Ury};
                for (int i = 0; i < 4; ++i)
                {
                    if (const auto* N = PDFCast<TPDFNumeric>(Box->GetItem(i)))
                    {
                        *Corners[i] = N->AsInteger();
                    }
                }
            }
        }
    }
    std::int32_t IntValue(const TPDFDictionary* Dict, std::string_view Key, std::int32_t Default)
    {
        const auto* N = PDFCast<TPDFNumeric>(Value(Dict, Key));
        // Default is returned for a missing or non-numeric value.
        return N ? N->AsInteger() : Default;
    }

    void Type1Family();
    void TrueTypeFamily();
    void Type0();
    void DescendantSteps(TPDFDictionary* ParentDict);
    void CompositeNoProgram();
    // The collection's CID-to-Unicode table for an embedded program without ToUnicode.
    void CollectionText();
    void GetCharset(const std::string& CMapName, const std::string& Collection);
    void CompositeWidths();
    void ProcessW2Dict();
    void SimpleWidths();
    TPDFFontCollectionData& MakeRecord(TPDFObject* RefOrDict);
    void UnicodeStep(TPDFFontCollectionData& Record);

    TPDFFontCollection& C;
    // A Type0 parent's /ToUnicode is present: the text of its codes comes from there.
    bool ParentToUnicode = false;
    // Text of the glyphs of an embedded TrueType program, from its own cmap and post names.
    std::unordered_map<std::uint16_t, char16_t> GlyphText;
    // The indirect object that D's direct values belong to: an encrypted file's strings in
    // them are decrypted with its key.
    TPDFIndRef* Container = nullptr;
    TPDFDictionary* D = nullptr;
    TPDFDictionary* FD = nullptr;
    // The name the record gets: /BaseFont when present, replaced by a standard font's substitute
    // or a renamed Courier or DFKai face; "Arial" when none of these applies.
    std::string FontName = "Arial";
    // Set for a name of at least 8 bytes with "+" at index 6, as in "ABCDEF+Arial".
    // CompositeNoProgram's substr(7) then gives "Arial".
    bool Subsetted = false;
    int E = 0;
    std::string N;
    TPDFCharsetNames Names;
    // The /Differences array of an encoding dictionary. Run applies it to Names after the family
    // step and clears it when the default holder applies it first.
    TPDFArray* Differences = nullptr;
    // Kept for symbolic TrueType fonts, so UnicodeStep can still read text through the differences
    // after they are dropped from Differences.
    TPDFArray* SavedDifferences = nullptr;
    // Also fills every width slot before /Widths is read.
    double MissingWidth = 0;
    TPDFCharsetWidths Widths{};
    double Ascent = 0, Descent = 0, CapHeight = 0;
    std::int32_t Llx = 0, Lly = 0, Urx = 0, Ury = 0;
    std::int32_t Flags = 0;
    // The rasterizer that MakeRecord moves into the record. Family steps set or replace it, and
    // Run installs a default one when it stays empty while fonts are installed.
    std::unique_ptr<TPDFFontRasterizer> Holder;
    // Set when a program stream is found; TrueTypeFamily sets it only when fonts are installed.
    bool Embedded = false;
    int S = 0;
    bool U = false;
    // The defaults cover every single-byte code until /FirstChar and /LastChar say otherwise.
    std::int32_t FirstChar = 0, LastChar = 255;
    std::string SubType;
    // Composite values.
    std::int32_t DW = 1000;
    // Defaults, replaced only by a /DW2 of exactly two numbers.
    std::int32_t DW2_v = 880, DW2_w1 = -1000;
    std::vector<TPDFW2Entry> W2;
    std::string CIDSystemInfo, CIDEncoding, Panose;
    // -1 means no CMap; MakeRecord stores this value as GIDToCIDMap.
    std::int32_t CMapPosition = -1;
    // Points either at the table LoadCPToUnicode returns or at OwnCIDToGIDMap, which holds a map
    // read from the font's own stream. Both go to the record.
    TZarnWordPairList* CIDToGIDMap = nullptr;
    std::unique_ptr<TZarnWordPairList> OwnCIDToGIDMap;
    std::unique_ptr<TPDFCIDWidths> CIDWidths;
    bool EncodingBuiltIn = false, AdobeGIDType0 = false;
};

void TPDFFontCollection::AnalyseFont(TPDFObject* RefOrDict, TPDFDictionary* ParentDict)
{
    TAnalysis(*this).Run(RefOrDict, ParentDict);
}

void TPDFFontCollection::TAnalysis::Run(TPDFObject* RefOrDict, TPDFDictionary* ParentDict)
{
    // Names of encoding 0 are loaded first, so a font whose dictionary cannot be resolved still
    // gets an encoding in its record.
    GetCharsetNames(0, Names);
    // Container is set only for a font reached by reference. A direct dictionary's strings stay as
    // stored unless they are reached through a reference of their own.
    if (auto* Ref = PDFCast<TPDFIndRef>(RefOrDict))
    {
        Container = Ref;
    }
    D = PDFCast<TPDFDictionary>(Resolve(RefOrDict));
    if (!D)
    {
        // A font value that is no dictionary still gets a record, holding the default values.
        MakeRecord(RefOrDict);
        return;
    }
    FD = PDFCast<TPDFDictionary>(Value(D, "FontDescriptor"));
    if (const auto* Missing = PDFCast<TPDFNumeric>(Value(FD, "MissingWidth")))
    {
        MissingWidth = Missing->AsDouble();
    }
    // Every slot starts at /MissingWidth, or 0 without one; SimpleWidths refills the slots the
    // same way before it reads /Widths.
    Widths.fill(MissingWidth);
    if (const auto* Base = PDFCast<TPDFName>(Value(D, "BaseFont")))
    {
        FontName = Base->Name();
        Subsetted = FontName.size() >= 8 && FontName[6] == '+';
    }
    // The name is kept in N whatever it is, but E moves off 0 only for one of the five listed
    // names, taking that name's index.
    const auto TakeEncodingName = [this](const std::string& Name) {
        N = Name;
        static const char* const Known[5] = {"StandardEncoding", "MacRomanEncoding",
                                              "WinAnsiEncoding", "PDFDocEncoding",
                                              "MacExpertEncoding"};
        for (int i = 0; i < 5; ++i)
        {
            if (Name == Known[i])
            {
                E = i;
            }
        }
    };
    TPDFObject* Encoding = Value(D, "Encoding");
    if (const auto* Name = PDFCast<TPDFName>(Encoding))
    {
        TakeEncodingName(Name->Name());
    }
    else if (const auto* Dict = PDFCast<TPDFDictionary>(Encoding))
    {
        if (const auto* Base = PDFCast<TPDFName>(Value(Dict, "BaseEncoding")))
        {
            TakeEncodingName(Base->Name());
        }
        // Differences are only noted here. They are applied after the family step, which may
        // replace Names with a program's own encoding.
        Differences = PDFCast<TPDFArray>(Value(Dict, "Differences"));
    }
    GetCharsetNames(E, Names);
    ReadBBox(D);

    const auto* Subtype = PDFCast<TPDFName>(Value(D, "Subtype"));
    if (Subtype)
    {
        SubType = Subtype->Name();
        // A CIDFont reads its parent's encoding and collection first, because the family steps
        // fall back on CIDEncoding and CIDSystemInfo when no program is found.
        if (SubType == "CIDFontType0" || SubType == "CIDFontType2")
        {
            DescendantSteps(ParentDict);
            SubType == "CIDFontType0" ? Type1Family() : TrueTypeFamily();
            // Without a descriptor the font has no program either: its CIDs still read
            // through the collection's table.
            if (!FD) {
                CollectionText();
            }
        }
        else if (SubType == "Type1" || SubType == "MMType1")
        {
            Type1Family();
        }
        else if (SubType == "TrueType")
        {
            TrueTypeFamily();
        }
        else if (SubType == "Type3")
        {
            if (C.FInstallFonts)
            {
                // Type 3 glyphs come from the font dictionary itself, so the rasterizer gets the
                // collection's lookup and cipher handlers.
                auto Type3 = std::make_unique<TPDFType3Rasterizer>();
                Type3->FOnFindObject = C.FOnFindObject;
                Type3->FOnDecrypt = C.FOnDecrypt;
                Type3->FOnEncrypt = C.FOnEncrypt;
                Type3->LoadFromPDFDict(D);
                Holder = std::move(Type3);
            }
        }
        else if (SubType == "Type0")
        {
            // Type0 makes or reuses its descendant's record and runs UnicodeStep itself, so the
            // default holder and width steps below are skipped.
            Type0();
            return;
        }
    }

    // Default holder: an empty program, whose widths are 750 from code 29 on.
    if (C.FInstallFonts && !Holder && SubType != "Type0")
    {
        // Reached only while fonts are installed and no family step made a holder.
        auto Default = std::make_unique<TPDFTrueTypeRasterizer2>();
        Default->FIsZapfDingbats = FontName == "ZapfDingbats";
        // Differences go into Names before GetWidths, so the widths follow the differenced names.
        // Clearing them keeps the block below from applying them a second time.
        if (Differences)
        {
            ApplyDifferencesArray(Names, *Differences);
            Differences = nullptr;
        }
        Default->GetWidths(Names, Widths);
        Holder = std::move(Default);
    }
    if (Differences)
    {
        ApplyDifferencesArray(Names, *Differences);
    }
    if (S > 0)
    {
        // A standard font's built-in widths are read by glyph name, after the differences. A
        // /Widths array read in SimpleWidths refills every slot and replaces them all.
        GetAFMWidths(S, Names, Widths);
    }
    if (SubType == "CIDFontType0" || SubType == "CIDFontType2")
    {
        CompositeWidths();
    }
    else
    {
        SimpleWidths();
    }
    UnicodeStep(MakeRecord(RefOrDict));
}

void TPDFFontCollection::TAnalysis::SimpleWidths()
{
    // FirstChar 32 with three widths fills codes 32 to 34. A LastChar above 255 is cut to 255, and
    // items before code 0 are skipped, so every index stays within 0 to 255.
    FirstChar = IntValue(D, "FirstChar", 0);
    LastChar = IntValue(D, "LastChar", 255);
    if (LastChar > 255)
    {
        LastChar = 255;
    }
    if (const auto* Array = PDFCast<TPDFArray>(Value(D, "Widths")))
    {
        Widths.fill(MissingWidth);
        for (int i = 0; i < Array->GetCount(); ++i)
        {
            const std::int64_t Code = std::int64_t(FirstChar) + i;
            if (Code > LastChar)
            {
                break;
            }
            if (Code < 0)
            {
                continue;
            }
            // A non-numeric item gives width 0, not MissingWidth.
            const auto* Width = PDFCast<TPDFNumeric>(Resolve(Array->GetItem(i)));
            Widths[std::size_t(Code)] = Width ? Width->AsDouble() : 0;
        }
    }
}

void TPDFFontCollection::TAnalysis::Type1Family()
{
    // With a descriptor, the metrics come from it; the standard-font table is used only without
    // one.
    if (FD)
    {
        Ascent = Metric(Value(FD, "Ascent"));
        Descent = Metric(Value(FD, "Descent"));
        ReadBBox(FD);
        Flags = IntValue(FD, "Flags", 0);
        // The FontFile program is decoded only when fonts are installed. It becomes the holder
        // only when its encrypted portion decodes.
        TPDFObject* FontFile = FD->FindValueByKeyName("FontFile");
        if (PDFCast<TPDFStream>(Resolve(FontFile)))
        {
            Embedded = true;
            if (C.FInstallFonts)
            {
                auto Decoder = std::make_unique<TPDFType1Decoder>();
                Decoder->FOnFindObject = C.FOnFindObject;
                WithStream(FontFile, [&](TPDFStream* Stream) { Decoder->LoadPFBFromPDFStream(Stream); });
                Decoder->DecodeFontDict();
                if (Decoder->DecodeEncryptedPortion())
                {
                    // The program's own encoding is taken only when the dictionary names none.
                    if (N.empty())
                    {
                        Decoder->GetEncoding(Names);
                    }
                    Holder = std::move(Decoder);
                }
            }
        }
        // A FontFile3 program is loaded as CFF even when fonts are not installed, and it replaces
        // any FontFile holder. CollectionText then gives a CIDFont's CIDs the collection's table.
        TPDFObject* FontFile3 = FD->FindValueByKeyName("FontFile3");
        if (PDFCast<TPDFStream>(Resolve(FontFile3)))
        {
            Embedded = true;
            auto Decoder = std::make_unique<TPDFType1Decoder>();
            Decoder->FOnFindObject = C.FOnFindObject;
            WithStream(FontFile3, [&](TPDFStream* Stream) { Decoder->LoadCFFFromPDFStream(Stream); });
            if (N.empty())
            {
                Decoder->GetEncoding(Names);
            }
            Holder = std::move(Decoder);
            CollectionText();
        }
        // Without a program, a CIDFont with an encoding CMap, or a CIDFontType0 of
        // Adobe-Identity-0, is stood in for by CompositeNoProgram.
        if (!Holder && !CIDEncoding.empty())
        {
            CompositeNoProgram();
        }
        else if (!Holder && SubType == "CIDFontType0" && CIDSystemInfo == "Adobe-Identity-0")
        {
            CompositeNoProgram();
        }
        return;
    }
    // For example, "Helvetica" gives 5 and takes Ascent 718 and Descent -207.
    S = StandardFontNumber(FontName);
    if (S == 0)
    {
        return;
    }
    const TStandardFont& Row = StandardFonts[S - 1];
    Ascent = Row.Ascent;
    Descent = Row.Descent;
    // For row 13, E becomes 5 and Names come from GetUnicodeNames.
    if (S == 13)
    {
        E = 5;
        GetUnicodeNames(5, Names);
    }
    if (C.FInstallFonts)
    {
        FontName = Row.Substitute;
        // Row 14 always takes TPDFTrueTypeRasterizer2; the other rows take the simple rasterizer
        // when direct fonts are on.
        if (S <= 13 && C.FDirectFonts)
        {
            Holder = std::make_unique<TPDFSimpleTrueTypeRasterizer>();
        }
        else
        {
            Holder = std::make_unique<TPDFTrueTypeRasterizer2>();
        }
    }
}

void TPDFFontCollection::TAnalysis::TrueTypeFamily()
{
    // Without a descriptor, a TrueType font keeps the default metrics, and Run gives it the
    // default holder when fonts are installed.
    if (!FD)
    {
        return;
    }
    Ascent = Metric(Value(FD, "Ascent"));
    Descent = Metric(Value(FD, "Descent"));
    ReadBBox(FD);
    CapHeight = Metric(Value(FD, "CapHeight"));
    // Metrics given upside down, or as zeros, are rebuilt. For example, Ascent -200, Descent 800
    // and CapHeight 700 give Ascent 900 and Descent -800.
    if (Ascent < Descent || (Ascent == 0 && Descent == 0))
    {
        Ascent = CapHeight - Ascent;
        Descent = -Descent;
    }
    Flags = IntValue(FD, "Flags", 0);
    // A FontFile2 key wins even when its value is no stream; FontFile3 is then not tried.
    TPDFObject* Program = FD->FindIndexByKeyName("FontFile2") >= 0
                              ? FD->FindValueByKeyName("FontFile2")
                              : FD->FindValueByKeyName("FontFile3");
    // Without installed fonts, nothing of the program is read and Embedded stays false.
    if (!C.FInstallFonts)
    {
        return;
    }
    // The program is decoded as far as its kind and its head table go: text takes the
    // widths and names of a TrueType font from the font dictionary, and the rest of such a
    // program (mostly outlines) can be hundreds of KiB on every page that uses the font.
    TProgramBytes Data;
    if (PDFCast<TPDFStream>(Resolve(Program)))
    {
        Embedded = true;
        Data = ProgramPrefix(Program, ProgramHeadBytes);
    }
    if (Data.Bytes.empty())
    {
        // A missing TrueType program is stood in for through the encoding CMap's character
        // collection; without a CMap there is nothing to choose the stand-in by.
        if (!CIDEncoding.empty()) {
            CompositeNoProgram();
        }
        return;
    }
    // A Type 1 program stored here is known by its header in the first 100 bytes and is decoded
    // whole. Bit value 4 of /Flags also makes the program's encoding win over the dictionary's.
    if (Data.Bytes.substr(0, 100).find("!PS-AdobeFont") != std::string::npos)
    {
        WholeProgram(Program, Data);
        auto Decoder = std::make_unique<TPDFType1Decoder>();
        Decoder->FOnFindObject = C.FOnFindObject;
        Decoder->LoadPFBFromString(Data.Bytes);
        Decoder->DecodeFontDict();
        Decoder->DecodeEncryptedPortion();
        if (N.empty() || (Flags & 4) != 0)
        {
            Decoder->GetEncoding(Names);
        }
        Holder = std::move(Decoder);
        return;
    }
    auto TrueType = std::make_unique<TPDFTrueTypeRasterizer2>();
    if (!LoadProgramHead(Program, Data, *TrueType))
    {
        // A damaged program (unitsPerEm 0) is treated as no program: the font still shows
        // its text through the default holder's widths.
        return;
    }
    // A program holding CFF data goes to the Type 1 decoder, decoded whole.
    if (TrueType->FParser->GetCFFDataPosition() > 0)
    {
        WholeProgram(Program, Data);
        auto Decoder = std::make_unique<TPDFType1Decoder>();
        Decoder->FOnFindObject = C.FOnFindObject;
        TTamselMemoryStream Stream(std::move(Data.Bytes));
        Decoder->LoadCFFFromStream(Stream);
        Holder = std::move(Decoder);
        return;
    }
    // A composite font without ToUnicode shows glyph ids: its program tells what they are.
    CollectionText();
    // Glyph text is read from the whole program, and only while the collection's running count of
    // codes and names read stays under the page bound.
    if (SubType == "CIDFontType2" && !ParentToUnicode &&
        C.FGlyphTextsRead < ReaderLimits::MaxPageGlyphTexts) {
        WholeProgram(Program, Data);
        GlyphText = TrueTypeGlyphText(Data.Bytes, C.FGlyphTextsRead);
    }
    TrueType->SetFlags(Flags);
    // A symbolic program gives each name slot the name "CID:" plus its index. Its differences are
    // kept for UnicodeStep, and are not applied to Names unless the text funnel is in use.
    if (TrueType->FSymbolic)
    {
        U = true;
        for (std::size_t i = 0; i < Names.size(); ++i)
        {
            Names[i] = "CID:" + ZarnIntToStr(std::int32_t(i));
        }
        SavedDifferences = Differences;
        if (!C.FUsingTextFunnel)
        {
            Differences = nullptr;
        }
    }
    Holder = std::move(TrueType);
}

// Reads the directory and head table of a TrueType program into the holder, decoding more of
// the program while the head lies past the bytes at hand; false for a damaged program.
bool TPDFFontCollection::TAnalysis::LoadProgramHead(TPDFObject* Raw, TProgramBytes& Data,
                                                    TPDFTrueTypeRasterizer2& TrueType)
{
    // Each round parses the bytes at hand head-only. The loop ends when the prefix is whole or
    // holds the head. Each growth reaches the head's extent or doubles the prefix, capped at the
    // decode bound, where ProgramPrefix marks the bytes whole.
    for (;;)
    {
        auto Parser = std::make_unique<TPDFTrueTypeParser>();
        Parser->HeadOnly = true;
        bool Damaged = false;
        try
        {
            Parser->LoadFromString(Data.Bytes);
        }
        catch (const EPDFFontError&)
        {
            Damaged = true;
        }
        // A parse error decides the result only once the bytes cover the head or are all there is.
        // An error on a shorter prefix leads to another, larger round.
        if (Data.Whole || Parser->HeadExtent() <= std::int64_t(Data.Bytes.size()))
        {
            TrueType.FParser = std::move(Parser);
            return !Damaged;
        }
        // Each round at least doubles the prefix, up to the whole program.
        const std::size_t Wanted = std::size_t(std::min<std::int64_t>(
            std::max<std::int64_t>(Parser->HeadExtent(), 2 * std::int64_t(Data.Bytes.size())),
            std::int64_t(ReaderLimits::MaxDecodedStream)));
        Data = ProgramPrefix(Raw, Wanted);
    }
}

void TPDFFontCollection::TAnalysis::Type0()
{
    // Records pushed from here on are the descendant's.
    const std::size_t Before = C.FFontData.size();
    if (const auto* Descendants = PDFCast<TPDFArray>(Value(D, "DescendantFonts")))
    {
        // A descendant that is itself a Type0 font (or this font again) would recurse.
        const auto* Descendant = PDFCast<TPDFDictionary>(Resolve(Descendants->GetItem(0)));
        const auto* Kind = Descendant ? PDFCast<TPDFName>(Value(Descendant, "Subtype")) : nullptr;
        // Only a lone descendant is analysed, and not when its own Subtype is Type0. It reads with
        // this font as its parent and under this font's container.
        if (Descendants->GetCount() == 1 && !(Kind && Kind->Name() == "Type0"))
        {
            TAnalysis Descendant(C);
            Descendant.Container = Container;
            Descendant.Run(Descendants->GetItem(0), D);
        }
    }
    // Without a descendant record the font gets one of its own: composite, no widths, no
    // CMap, so no other font's record is changed.
    TPDFFontCollectionData& Record =
        C.FFontData.size() > Before ? *C.FFontData.back() : MakeRecord(nullptr);
    Record.IsComposite = true;
    // The record is single-byte when the CMap at its GIDToCIDMap index, checked to lie within the
    // list, says so. UnicodeStep keeps that setting because U is set.
    Record.SingleByteCMap = Record.GIDToCIDMap >= 0 && Record.GIDToCIDMap < C.CMapCount() &&
                            C.CMapList[std::size_t(Record.GIDToCIDMap)]->SingleByteCMap();
    U = true;
    // UnicodeStep runs again, now with this Type0 dictionary and its Names. The parent's
    // /ToUnicode or encoding names therefore set the record's text maps after the descendant's own
    // pass.
    UnicodeStep(Record);
}

void TPDFFontCollection::TAnalysis::DescendantSteps(TPDFDictionary* ParentDict)
{
    TPDFObject* RawInfo = D->FindValueByKeyName("CIDSystemInfo");
    if (const auto* Info = PDFCast<TPDFDictionary>(Resolve(RawInfo)))
    {
        auto* InfoRef = PDFCast<TPDFIndRef>(RawInfo);
        const auto Text = [this, Info, InfoRef](std::string_view Key) {
            // Strings are decrypted with the info dictionary's own reference when it is indirect,
            // otherwise with the font's container.
            return StringValue(Info, Key, InfoRef ? InfoRef : Container);
        };
        const auto* Supplement = PDFCast<TPDFNumeric>(Value(Info, "Supplement"));
        // For example, Registry "Adobe", Ordering "Japan1" and Supplement 6 give "Adobe-Japan1-6";
        // without a Supplement the string ends in "-".
        CIDSystemInfo = Text("Registry") + "-" + Text("Ordering") + "-" +
                        (Supplement ? ZarnIntToStr(Supplement->AsInteger()) : std::string());
    }
    if (ParentDict)
    {
        // Only the key's presence counts, so any ToUnicode value marks the parent as giving the
        // codes' text.
        ParentToUnicode = ParentDict->FindValueByKeyName("ToUnicode") != nullptr;
        TPDFObject* Raw = ParentDict->FindValueByKeyName("Encoding");
        TPDFObject* Encoding = Resolve(Raw);
        if (const auto* Name = PDFCast<TPDFName>(Encoding))
        {
            CIDEncoding = Name->Name();
        }
        else if (auto* Stream = PDFCast<TPDFStream>(Encoding))
        {
            // An embedded CMap stream is registered under its /CMapName; a stream without one is
            // decoded but not registered.
            const std::string Data = StreamData(Raw);
            if (const auto* Name = PDFCast<TPDFName>(OwnValue(Stream->Dictionary(), "CMapName")))
            {
                CIDEncoding = Name->Name();
            }
            if (!CIDEncoding.empty())
            {
                C.ResourcesAddCMapFromString(CIDEncoding, Data);
                EncodingBuiltIn = true;
            }
        }
        if (!CIDEncoding.empty())
        {
            CMapPosition = C.GetCMAP(CIDEncoding);
        }
    }
    if (const auto* Style = PDFCast<TPDFDictionary>(OwnValue(FD, "Style")))
    {
        if (const auto* P = PDFCast<TPDFString>(OwnValue(Style, "Panose")))
        {
            Panose = P->AsString();
        }
    }
    // The default width belongs to the Type0 font that shows the CIDFont; a CIDFont selected on
    // its own is read as a simple font, whose widths come from /Widths.
    if (ParentDict) {
        DW = IntValue(D, "DW", 1000);
    }
}

void TPDFFontCollection::TAnalysis::GetCharset(const std::string& CMapName,
                                               const std::string& Collection)
{
    // GetCMAP always sets CMapPosition; CIDToGIDMap is replaced only when CharsetCodePage gives a
    // code page.
    CMapPosition = C.GetCMAP(CMapName);
    if (const int CodePage = CharsetCodePage(CMapName, Collection))
    {
        CIDToGIDMap = LoadCPToUnicode(CodePage);
    }
}

void TPDFFontCollection::TAnalysis::CollectionText()
{
    // CIDs of a registered collection (Adobe-Japan1 and the others) read as text through the
    // collection's table when no ToUnicode says otherwise, whatever program the font embeds.
    if ((SubType == "CIDFontType0" || SubType == "CIDFontType2") && !ParentToUnicode &&
        !CIDToGIDMap) {
        if (const int CodePage = CharsetCodePage(CIDEncoding, CIDSystemInfo)) {
            CIDToGIDMap = LoadCPToUnicode(CodePage);
        }
    }
}

void TPDFFontCollection::TAnalysis::CompositeNoProgram()
{
    // With an encoding CMap, the font gets its collection's table and a simple rasterizer as
    // holder, whether or not fonts are installed.
    if (!CIDEncoding.empty())
    {
        GetCharset(CIDEncoding, CIDSystemInfo);
        Holder = std::make_unique<TPDFSimpleTrueTypeRasterizer>();
    }
    // The renames below apply only when the collection string is exactly "Adobe-Identity-0".
    if (CIDSystemInfo != "Adobe-Identity-0")
    {
        return;
    }
    AdobeGIDType0 = true;
    if (FontName == "CourierStd-Bold")
    {
        FontName = "Courier,Bold";
    }
    else if (FontName == "CourierStd-BoldOblique")
    {
        FontName = "Courier,BoldItalic";
    }
    else if (FontName == "CourierStd-Oblique")
    {
        FontName = "Courier,Italic";
    }
    else if (FontName == "CourierStd")
    {
        FontName = "Courier";
    }
    if (SubType == "CIDFontType2")
    {
        // substr(7) drops a subset tag such as "ABCDEF+", so a tagged DFKaiShu name is renamed
        // too.
        const std::string Plain = Subsetted ? FontName.substr(7) : FontName;
        if (ZarnStartsWith(Plain, "DFKaiShu"))
        {
            FontName = "DFKai-SB";
        }
    }
    GetCharset(CIDEncoding, CIDSystemInfo);
}

void TPDFFontCollection::TAnalysis::CompositeWidths()
{
    auto* W = PDFCast<TPDFArray>(Value(D, "W"));
    // A HeiseiKakuGo-W5 CIDFontType0 takes the built-in CJK table whatever /W says. Otherwise /W
    // is read at scale 1.0, and a font with neither has only the default width DW.
    if (SubType == "CIDFontType0" && ZarnStartsWith(FontName, "HeiseiKakuGo-W5"))
    {
        CIDWidths = DecodeCJKCIDWidths(GetCJKWidthTable(), DW);
        CIDWidths->Insert(0, "Default", DW);
    }
    else if (W)
    {
        CIDWidths = C.DecodeCIDWidths(W, DW, 1.0);
    }
    else
    {
        CIDWidths = std::make_unique<TPDFCIDWidths>();
        CIDWidths->Add("Default", DW);
    }
    ProcessW2Dict();
    if (SubType != "CIDFontType2")
    {
        return;
    }
    TPDFObject* Raw = D->FindValueByKeyName("CIDToGIDMap");
    TPDFObject* Map = Resolve(Raw);
    if (PDFCast<TPDFStream>(Map))
    {
        // Two bytes per CID, high byte first: bytes 00 05 at offset 2i map CID i to glyph 5. An
        // odd last byte is ignored.
        const std::string Data = StreamData(Raw);
        OwnCIDToGIDMap = std::make_unique<TZarnWordPairList>();
        // CIDs are 16-bit: pairs past CID 65535 name nothing.
        const std::size_t Pairs = std::min<std::size_t>(Data.size() / 2, ReaderLimits::MaxCID + 1);
        for (std::size_t i = 0; i < Pairs; ++i)
        {
            OwnCIDToGIDMap->Add(std::uint16_t(i), std::uint16_t(std::uint8_t(Data[2 * i]) << 8 |
                                                                std::uint8_t(Data[2 * i + 1])));
        }
        OwnCIDToGIDMap->Sort();
        // The font's own map replaces any collection table set earlier by CollectionText or
        // CompositeNoProgram.
        CIDToGIDMap = OwnCIDToGIDMap.get();
    }
    else if (const auto* Name = PDFCast<TPDFName>(Map))
    {
        // A name here sets the encoding only when the parent gave none.
        if (CIDEncoding.empty())
        {
            CIDEncoding = Name->Name();
        }
    }
}

void TPDFFontCollection::TAnalysis::ProcessW2Dict()
{
    if (const auto* DW2 = PDFCast<TPDFArray>(Value(D, "DW2")))
    {
        const auto* V = PDFCast<TPDFNumeric>(DW2->GetItem(0));
        const auto* W1 = PDFCast<TPDFNumeric>(DW2->GetItem(1));
        if (DW2->GetCount() == 2 && V && W1)
        {
            DW2_v = V->AsInteger();
            DW2_w1 = W1->AsInteger();
        }
    }
    // Two forms are read. "c [w1y v1x v1y ...]" gives one entry per CID from c on, and "cfirst
    // clast w1y v1x v1y" gives one entry for the range. Anything else ends the reading, keeping
    // the entries read so far.
    const auto* Array = PDFCast<TPDFArray>(OwnValue(D, "W2"));
    if (!Array || Array->GetCount() <= 1)
    {
        return;
    }
    const auto Number = [](const TPDFArray* A, int i, std::int32_t& Out) {
        const auto* N = PDFCast<TPDFNumeric>(A->GetItem(i));
        if (N)
        {
            Out = N->AsInteger();
        }
        return N != nullptr;
    };
    const int Count = Array->GetCount();
    // For example, 10 [-1000 500 880 -900 500 880] gives entries for CIDs 10 and 11, and 20 30
    // -1000 500 880 gives one entry for 20 to 30.
    for (int i = 0; i < Count - 1;)
    {
        TPDFW2Entry Entry;
        if (!Number(Array, i, Entry.StartCID))
        {
            break;
        }
        if (const auto* Triples = PDFCast<TPDFArray>(Array->GetItem(i + 1)))
        {
            // Only complete triples are read.
            for (int j = 0; 3 * j + 2 < Triples->GetCount(); ++j)
            {
                TPDFW2Entry One;
                if (!Number(Triples, 3 * j, One.w1y) || !Number(Triples, 3 * j + 1, One.v1x) ||
                    !Number(Triples, 3 * j + 2, One.v1y))
                {
                    // A non-number inside a triple ends the whole /W2 reading, not only this
                    // array.
                    return;
                }
                // The CID is summed in 64 bits before it is narrowed.
                One.StartCID = One.EndCID = std::int32_t(std::int64_t(Entry.StartCID) + j);
                W2.push_back(One);
            }
            i += 2;
        }
        else if (Number(Array, i + 1, Entry.EndCID) && Number(Array, i + 2, Entry.w1y) &&
                 Number(Array, i + 3, Entry.v1x) && Number(Array, i + 4, Entry.v1y))
        {
            W2.push_back(Entry);
            i += 5;
        }
        else
        {
            break;
        }
    }
}

TPDFFontCollectionData& TPDFFontCollection::TAnalysis::MakeRecord(TPDFObject* RefOrDict)
{
    // The holder, CID widths, own CID map and glyph text are moved out of the analysis. Each
    // TAnalysis calls MakeRecord at most once, since Run returns after its early call and Type0
    // makes one only without a descendant record.
    auto Record = std::make_unique<TPDFFontCollectionData>();
    if (const auto* Ref = PDFCast<TPDFIndRef>(RefOrDict))
    {
        // ObjNum keeps its default for a direct dictionary.
        Record->ObjNum = Ref->ObjNum;
    }
    Record->Widths = Widths;
    Record->DW2_v = DW2_v;
    Record->DW2_w1 = DW2_w1;
    Record->W2 = W2;
    Record->FontName = FontName;
    Record->Rasterizer = std::move(Holder);
    CopyCharsetNames(Record->Encoding, Names);
    Record->CIDWidths = std::move(CIDWidths);
    Record->Ascent = Ascent;
    Record->Descent = Descent;
    // Stored in the order Llx, Ury, Urx, Lly.
    Record->Bound = {Llx, Ury, Urx, Lly};
    Record->FirstChar = FirstChar;
    Record->LastChar = LastChar;
    Record->FOwnCIDToGIDMap = std::move(OwnCIDToGIDMap);
    Record->CIDToGIDMap = CIDToGIDMap;
    Record->HasOwnCIDToGIDMap = Record->FOwnCIDToGIDMap != nullptr;
    Record->EncodingBuiltIn = EncodingBuiltIn;
    Record->AdobeGIDType0 = AdobeGIDType0;
    Record->GIDToCIDMap = CMapPosition;
    Record->CIDEncoding = CIDEncoding;
    Record->CIDSystemInfo = CIDSystemInfo;
    Record->Panose = Panose;
    Record->Embedded = Embedded;
    Record->Subsetted = Subsetted;
    Record->SubType = SubType;
    Record->GlyphText = std::move(GlyphText);
    C.FFontData.push_back(std::move(Record));
    // FFontData holds unique pointers, so the returned reference stays valid through later pushes.
    return *C.FFontData.back();
}

void TPDFFontCollection::TAnalysis::UnicodeStep(TPDFFontCollectionData& Record)
{
    // D is the font this analysis read, so for a Type0 font this is the parent's /ToUnicode.
    TPDFObject* Raw = D->FindValueByKeyName("ToUnicode");
    TPDFObject* ToUnicode = Resolve(Raw);
    std::string T;
    const bool IsStream = PDFCast<TPDFStream>(ToUnicode) != nullptr;
    if (IsStream)
    {
        T = StreamData(Raw);
    }
    else if (const auto* Name = PDFCast<TPDFName>(ToUnicode))
    {
        T = Name->Name();
    }
    // The CMap is registered under the index, as text, of the last record in FFontData; in both
    // callers that is Record.
    const std::string Position = ZarnIntToStr(std::int32_t(C.FFontData.size()) - 1);
    if (!T.empty())
    {
        // With U set, a ToUnicode name gives an identity map. A stream, or any ToUnicode when U is
        // not set, is parsed as a CMap.
        if (!U || IsStream)
        {
            Record.ToUnicodeMap = ResourcesAddToUnicodeCMapFromString(Position, T);
        }
        else
        {
            Record.ToUnicodeMap = std::make_unique<TPelmarPDFLibraryCMap>();
            Record.ToUnicodeMap->SetIdentityMapping();
        }
        bool OneByte = false;
        // ProcessCMap reads T, stream text or name, into DisplayCS2 and reports whether its codes
        // are one byte.
        ProcessCMap(T, OneByte, Record.DisplayCS2);
        // With U set, a record already marked single-byte stays so; without U, the CMap alone
        // decides.
        Record.SingleByteCMap = U ? (Record.SingleByteCMap || OneByte) : OneByte;
        TPDFCharsetWide Base;
        GetUnicode(Names, Base);
        // The wide map is DisplayCS2 laid over the Unicode values of Names.
        ConvertCMapWideBase(Record.DisplayCS2, Base, Record.DisplayCSW);
        return;
    }
    // Without ToUnicode, a symbolic font's text comes from the plain encoding E with its saved
    // differences, while Names keep the "CID:" names.
    if (U && SavedDifferences)
    {
        TPDFCharsetNames Plain;
        GetCharsetNames(E, Plain);
        ApplyDifferencesArray(Plain, *SavedDifferences);
        GetUnicode(Plain, Record.DisplayCSW);
        return;
    }
    // Otherwise the text comes from Names, as the encoding and any differences left them.
    GetUnicode(Names, Record.DisplayCSW);
}
