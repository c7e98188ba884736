/*
 * Parses an sfnt font, alone or a member of a ttcf collection, held whole in FData into per-table
 * records that later queries read. Load reads the offset table and directory, then head, maxp,
 * post, cmap, hhea, hmtx and OS/2 in that order, since post and cmap size their name lists by
 * maxp's glyph count and hhea and hmtx divide by head's unitsPerEm. Every read goes through
 * TReader, whose out-of-range bytes read as 0, and counts taken from the font are capped by the
 * bytes left or by ReaderLimits. The OnlyTables, HeadOnly and SkipGlyphs flags cut loading short
 * at the directory, after head, or before the post names.
 */
#include "pdf/text/TrueTypeParser.h"

#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/FontConstants.h"

#include <algorithm>

namespace {

// The 258 glyph names of the standard Macintosh order.
const char* const MacGlyphNames[258] = {
    ".notdef", ".null", "nonmarkingreturn", "space", "exclam", "quotedbl", "numbersign",
    "dollar", "percent", "ampersand", "quotesingle", "parenleft", "parenright", "asterisk",
    "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two", "three", "four", "five",
    "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater",
    "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash",
    "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h",
    "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde", "Adieresis", "Aring", "Ccedilla", "Eacute",
    "Ntilde", "Odieresis", "Udieresis", "aacute", "agrave", "acircumflex", "adieresis",
    "atilde", "aring", "ccedilla", "eacute", "egrave", "ecircumflex", "edieresis", "iacute",
    "igrave", "icircumflex", "idieresis", "ntilde", "oacute", "ograve", "ocircumflex",
    "odieresis", "otilde", "uacute", "ugrave", "ucircumflex", "udieresis", "dagger", "degree",
    "cent", "sterling", "section", "bullet", "paragraph", "germandbls", "registered",
    "copyright", "trademark", "acute", "dieresis", "notequal", "AE", "Oslash", "infinity",
    "plusminus", "lessequal", "greaterequal", "yen", "mu", "partialdiff", "summation",
    "product", "pi", "integral", "ordfeminine", "ordmasculine", "Omega", "ae", "oslash",
    "questiondown", "exclamdown", "logicalnot", "radical", "florin", "approxequal", "Delta",
    "guillemotleft", "guillemotright", "ellipsis", "nonbreakingspace", "Agrave", "Atilde",
    "Otilde", "OE", "oe", "endash", "emdash", "quotedblleft", "quotedblright", "quoteleft",
    "quoteright", "divide", "lozenge", "ydieresis", "Ydieresis", "fraction", "currency",
    "guilsinglleft", "guilsinglright", "fi", "fl", "daggerdbl", "periodcentered",
    "quotesinglbase", "quotedblbase", "perthousand", "Acircumflex", "Ecircumflex", "Aacute",
    "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Oacute",
    "Ocircumflex", "apple", "Ograve", "Uacute", "Ucircumflex", "Ugrave", "dotlessi",
    "circumflex", "tilde", "macron", "breve", "dotaccent", "ring", "cedilla", "hungarumlaut",
    "ogonek", "caron", "Lslash", "lslash", "Scaron", "scaron", "Zcaron", "zcaron", "brokenbar",
    "Eth", "eth", "Yacute", "yacute", "Thorn", "thorn", "minus", "multiply", "onesuperior",
    "twosuperior", "threesuperior", "onehalf", "onequarter", "threequarters", "franc",
    "Gbreve", "gbreve", "Idotaccent", "Scedilla", "scedilla", "Cacute", "cacute", "Ccaron",
    "ccaron", "dcroat"};

// Unpacks a tag high byte first, so the four characters come out in file order.
std::string TagText(std::uint32_t Tag)
{
    std::string Text(4, ' ');
    for (int i = 0; i < 4; ++i)
    {
        Text[std::size_t(i)] = char((Tag >> (24 - 8 * i)) & 0xFF);
    }
    return Text;
}

// Packs up to four characters high byte first, padding short names with spaces; FindTable still
// matches only names of exactly four characters.
std::uint32_t TagValue(std::string_view Name)
{
    std::uint32_t Tag = 0;
    for (std::size_t i = 0; i < 4; ++i)
    {
        Tag = Tag << 8 | (i < Name.size() ? std::uint8_t(Name[i]) : 0x20);
    }
    return Tag;
}

} // namespace

// Big-endian reads over the font bytes; bytes past the end read as 0.
class TPDFTrueTypeParser::TReader
{
public:
    // Holds a reference to FData, so a reader must not outlive it or span a reassignment of it;
    // the position may be negative or past the end.
    TReader(const std::string& Data, std::int64_t Position) : FData(Data), FPosition(Position) {}

    std::uint8_t Byte()
    {
        // The position advances even past the end, so Position and Remaining keep counting what
        // was consumed.
        const std::int64_t At = FPosition++;
        return At >= 0 && At < std::int64_t(FData.size()) ? std::uint8_t(FData[std::size_t(At)])
                                                            : 0;
    }
    std::uint16_t UShort() { return std::uint16_t(Byte() << 8 | Byte()); }
    std::int16_t Short() { return std::int16_t(UShort()); }
    std::uint32_t ULong() { return std::uint32_t(UShort()) << 16 | UShort(); }
    // Signed 16.16 fixed point: 0x00010000 gives 1.0 and 0x00028000 gives 2.5.
    double Fixed() { return std::int32_t(ULong()) / 65536.0; }
    void Skip(std::int64_t Count) { FPosition += Count; }
    std::int64_t Position() const { return FPosition; }
    void Seek(std::int64_t Position) { FPosition = Position; }
    // Bytes from the position to the end of the data; 0 past it.
    std::int64_t Remaining() const
    {
        return std::max<std::int64_t>(0, std::int64_t(FData.size()) - FPosition);
    }

private:
    const std::string& FData;
    std::int64_t FPosition;
};

void TPDFTrueTypeParser::LoadFromStream(TStream& Stream, std::int32_t FontIndex)
{
    // The font may begin mid-stream: the whole stream is loaded, its position is restored, and
    // that position becomes the font's offset in FData.
    const std::int64_t Start = Stream.GetPosition();
    Stream.SetPosition(0);
    FData = Stream.ReadString(Stream.GetSize());
    Stream.SetPosition(Start);
    Load(Start, FontIndex);
}

void TPDFTrueTypeParser::LoadFromString(std::string Source)
{
    // The string is the whole font, starting at offset 0 and using the first font of a collection.
    FData = std::move(Source);
    Load(0, 0);
}

void TPDFTrueTypeParser::LoadTablesFromStream(TStream& Stream)
{
    // Stops Load right after the table directory, so no table is read.
    OnlyTables = true;
    LoadFromStream(Stream, 0);
}

void TPDFTrueTypeParser::Load(std::int64_t Start, std::int32_t FontIndex)
{
    // The version comes first, whatever the data.
    FHeadExtent = Start + 4;
    // With Start at or past the end, FHeadExtent still claims the four version bytes and nothing
    // is read.
    if (Start >= std::int64_t(FData.size()))
    {
        return;
    }
    TReader R(FData, Start);
    // Every read below goes forward from Start but the seek to a collection's font, so the
    // furthest position reached, with the counts taken as the font gives them, is what a
    // prefix must hold to read the same directory.
    const auto Reached = [this](std::int64_t End) { FHeadExtent = std::max(FHeadExtent, End); };
    std::uint32_t Version = R.ULong();
    FOffsetTable.snftVersion = std::int32_t(Version) / 65536.0;
    if (TagText(Version) == "ttcf")
    {
        // A collection header: its version, font count and offsets come before the chosen font's
        // own offset table.
        FttcfTable.tag = Version;
        FttcfTable.version = R.Fixed();
        // Every offset takes four bytes of the font: a count beyond them is damage. (The
        // count is read before the bytes after it are measured.)
        const std::int64_t Fonts = R.ULong();
        // The extent grows by the full claimed count, e.g. three fonts after a header ending at 12
        // reach 24, even when the data is shorter.
        Reached(R.Position() + 4 * Fonts);
        // Clamped so a damaged count cannot size the offsets beyond what the data holds.
        FttcfTable.numFonts = std::uint32_t(std::min<std::int64_t>(Fonts, R.Remaining() / 4));
        FttcfTable.offsets.resize(FttcfTable.numFonts);
        for (auto& Offset : FttcfTable.offsets)
        {
            Offset = R.ULong();
        }
        // Only a version 2.0 header carries the three signature fields.
        if (FttcfTable.version == 2.0)
        {
            FttcfTable.ulDsigTag = R.ULong();
            FttcfTable.ulDsigLength = R.ULong();
            FttcfTable.ulDsigOffset = R.ULong();
        }
        // numFonts is unsigned; the count kept here stays within int32.
        FFontCollectionCount = std::int32_t(std::min<std::uint32_t>(FttcfTable.numFonts, INT32_MAX));
        // An index out of range selects the first font.
        if (FontIndex < 0 || std::uint32_t(FontIndex) >= FttcfTable.numFonts)
        {
            FontIndex = 0;
        }
        // With no fonts, reading goes on right after the header.
        if (FttcfTable.numFonts > 0)
        {
            // Collection offsets are absolute positions in FData, not relative to Start.
            R.Seek(FttcfTable.offsets[std::size_t(FontIndex)]);
        }
        Reached(R.Position());
        Version = R.ULong();
        FOffsetTable.snftVersion = std::int32_t(Version) / 65536.0;
    }
    Reached(R.Position());
    const std::string Tag = TagText(Version);
    // Only these four versions continue; any other leaves the directory unread.
    if (Version != 0x00010000 && Tag != "true" && Tag != "typ1" && Tag != "OTTO")
    {
        return;
    }
    FOffsetTable.numTables = R.UShort();
    FOffsetTable.searchRange = R.UShort();
    FOffsetTable.entrySelector = R.UShort();
    FOffsetTable.rangeShift = R.UShort();
    // The extent takes the full claimed directory before the count is clamped below.
    Reached(R.Position() + 16 * std::int64_t(FOffsetTable.numTables));
    // A directory entry takes 16 bytes.
    const std::int64_t Tables = std::min<std::int64_t>(FOffsetTable.numTables, R.Remaining() / 16);
    FTableDirectory.resize(std::size_t(Tables));
    for (auto& Entry : FTableDirectory)
    {
        Entry.tag = R.ULong();
        Entry.tagName = TagText(Entry.tag);
        Entry.checkSum = R.ULong();
        // readPosition records where the offset field sits in the data.
        Entry.readPosition = R.Position();
        Entry.offset = R.ULong() - TableOffset;
        Entry.length = R.ULong();
    }
    if (OnlyTables)
    {
        return;
    }
    const std::int32_t Head = FindTable("head");
    if (Head >= 0)
    {
        // The head table's 54 bytes count toward the extent, measured from its stated offset.
        Reached(std::int64_t(FTableDirectory[std::size_t(Head)].offset) + HeadTableBytes);
    }
    // head comes first because hhea and hmtx divide by its unitsPerEm, and ReadHead throws when
    // that is 0.
    ReadHead();
    if (HeadOnly)
    {
        return;
    }
    // maxp comes before post and cmap, which size the glyph name list by numGlyphs.
    ReadMaxp();
    ReadPost();
    ReadCmap();
    ReadHhea();
    ReadHmtx();
    ReadOS2();
}

std::int32_t TPDFTrueTypeParser::FindTable(std::string_view TagName) const
{
    // Returns the first directory entry with the tag; a name not four characters long never
    // matches, so callers pass padded names such as "CFF ".
    const std::uint32_t Tag = TagValue(TagName);
    for (std::size_t i = 0; i < FTableDirectory.size(); ++i)
    {
        if (FTableDirectory[i].tag == Tag && TagName.size() == 4)
        {
            return std::int32_t(i);
        }
    }
    return -1;
}

std::int64_t TPDFTrueTypeParser::TableStart(std::string_view TagName, std::uint32_t* Length) const
{
    const std::int32_t Index = FindTable(TagName);
    // A table whose offset lies past the data counts as missing.
    if (Index < 0 || FTableDirectory[std::size_t(Index)].offset >= FData.size())
    {
        return -1;
    }
    const TPDFTTDirectoryEntry& Entry = FTableDirectory[std::size_t(Index)];
    // Length is clamped to the bytes left: offset 900, length 200 and 1000 bytes of data give 100.
    if (Length)
    {
        *Length = std::uint32_t(std::min<std::uint64_t>(Entry.length, FData.size() - Entry.offset));
    }
    return Entry.offset;
}

std::string TPDFTrueTypeParser::ReadTableRaw(std::string_view TagName) const
{
    std::uint32_t Length = 0;
    const std::int64_t Start = TableStart(TagName, &Length);
    // A copy of the clamped table bytes, or empty when the table is missing.
    return Start < 0 ? std::string() : FData.substr(std::size_t(Start), Length);
}

void TPDFTrueTypeParser::ReadHead()
{
    const std::int64_t Start = TableStart("head");
    if (Start < 0)
    {
        return;
    }
    TReader R(FData, Start);
    // The fields read below span these 54 bytes, which Load adds to head's offset when it measures
    // FHeadExtent.
    static_assert(HeadTableBytes == 54, "the fields read below");
    FheadTable.version = R.Fixed();
    FheadTable.fontRevision = R.Fixed();
    R.Skip(8); // checkSumAdjustment, magicNumber
    FheadTable.flags = R.UShort();
    FheadTable.unitsPerEm = R.UShort();
    // Two 32-bit halves joined high half first into one signed 64-bit value.
    FheadTable.created = std::int64_t(std::uint64_t(R.ULong()) << 32 | R.ULong());
    FheadTable.modified = std::int64_t(std::uint64_t(R.ULong()) << 32 | R.ULong());
    for (auto& Bound : FheadTable.Bounds)
    {
        Bound = R.Short();
    }
    FheadTable.macStyle = R.UShort();
    FheadTable.lowestRecPPEM = R.UShort();
    FheadTable.fontDirectionHint = R.Short();
    FheadTable.indexToLocFormat = R.Short();
    FheadTable.glyphDataFormat = R.Short();
    // Every scaled metric divides by it.
    if (FheadTable.unitsPerEm == 0)
    {
        // The fields above are already stored when this is thrown.
        throw EPDFFontError("Font error: unitsPerEm is 0");
    }
}

// Reads only the version and the glyph count.
void TPDFTrueTypeParser::ReadMaxp()
{
    const std::int64_t Start = TableStart("maxp");
    if (Start < 0)
    {
        return;
    }
    TReader R(FData, Start);
    FmaxpTable.version = R.Fixed();
    FmaxpTable.numGlyphs = R.UShort();
}

void TPDFTrueTypeParser::ReadPost()
{
    const std::int64_t Start = TableStart("post");
    // The name list is first sized to numGlyphs, even with no post table, so later lookups can
    // index it.
    const std::size_t Glyphs = FmaxpTable.numGlyphs;
    FpostTable.GlyphNames.assign(Glyphs, std::string());
    if (Start < 0)
    {
        return;
    }
    TReader R(FData, Start);
    FpostTable.version = R.Fixed();
    FpostTable.italicAngle = R.Fixed();
    FpostTable.underlinePosition = R.Short();
    FpostTable.underlineThickness = R.Short();
    FpostTable.isFixedPitch = R.ULong();
    // Skips the four 32-bit memory usage fields to reach the version 2.0 and 2.5 data.
    R.Skip(16);
    if (SkipGlyphs)
    {
        return;
    }
    auto& Names = FpostTable.GlyphNames;
    if (FpostTable.version == 1.0)
    {
        // Version 1.0 names glyphs in the standard order, at most 258 of them.
        for (std::size_t i = 0; i < std::min<std::size_t>(Glyphs, 258); ++i)
        {
            Names[i] = MacGlyphNames[i];
        }
    }
    else if (FpostTable.version == 2.0)
    {
        // Version 2.0: a glyph count, one name index per glyph, then Pascal strings for indices
        // 258 and up.
        const std::size_t Count = R.UShort();
        std::vector<std::uint16_t> Indices(Count);
        std::size_t Strings = 0;
        for (std::size_t i = 0; i < Count; ++i)
        {
            Indices[i] = R.UShort();
            // Only indices of glyphs below numGlyphs decide how many strings to read: index 260
            // needs three.
            if (i < Glyphs && Indices[i] >= 258)
            {
                Strings = std::max<std::size_t>(Strings, Indices[i] - 258 + 1);
            }
        }
        // At most 65278 strings, each a length byte and its bytes, cut at the data's end.
        std::vector<std::string> Extra;
        Extra.reserve(Strings);
        for (std::size_t i = 0; i < Strings && R.Remaining() > 0; ++i)
        {
            // A length byte, then that many bytes cut where the data ends; the skip uses the full
            // length so the next string starts in place.
            const std::size_t Length = R.Byte();
            const std::size_t Take = std::size_t(std::min<std::int64_t>(Length, R.Remaining()));
            Extra.push_back(FData.substr(std::size_t(R.Position()), Take));
            R.Skip(std::int64_t(Length));
        }
        for (std::size_t i = 0; i < std::min(Count, Glyphs); ++i)
        {
            const std::size_t Index = Indices[i];
            // Indices whose string was never read leave the name empty.
            if (Index < 258)
            {
                Names[i] = MacGlyphNames[Index];
            }
            else if (Index - 258 < Extra.size())
            {
                Names[i] = Extra[Index - 258];
            }
        }
    }
    else if (FpostTable.version == 2.5)
    {
        const std::size_t Count = R.UShort();
        for (std::size_t i = 0; i < std::min(Count, Glyphs); ++i)
        {
            // Version 2.5 stores a signed byte offset from each glyph's own index: glyph 5 with
            // offset -2 gets standard name 3, and results outside 1 to 257 leave the name empty.
            const std::int64_t k = std::int64_t(i) + std::int8_t(R.Byte());
            if (k > 0 && k <= 257)
            {
                Names[i] = MacGlyphNames[k];
            }
        }
    }
    else if (FpostTable.version == 3.0)
    {
        // Version 3.0 has no names; the list is emptied here and ReadCmap refills it with empty
        // strings.
        Names.clear();
    }
}

void TPDFTrueTypeParser::ReadCmap()
{
    const std::int64_t Start = TableStart("cmap");
    // Restores the numGlyphs-sized list that post version 3.0 emptied.
    if (FpostTable.GlyphNames.empty())
    {
        FpostTable.GlyphNames.assign(FmaxpTable.numGlyphs, std::string());
    }
    if (Start < 0)
    {
        return;
    }
    TReader R(FData, Start);
    FcmapTable.version = R.UShort();
    FcmapTable.numTables = R.UShort();
    // An encoding record takes 8 bytes.
    const std::int64_t Records = std::min<std::int64_t>(FcmapTable.numTables, R.Remaining() / 8);
    FcmapTable.encodingRecords.resize(std::size_t(Records));
    for (auto& Record : FcmapTable.encodingRecords)
    {
        Record.platformID = R.UShort();
        Record.encodingID = R.UShort();
        Record.offset = R.ULong();
    }
    // Overlapping format 4 segments could list the same codes again and again.
    std::int64_t CodesLeft = ReaderLimits::MaxFontCmapCodes;
    // Many records pointing at one large subtable would walk it once per record.
    std::int64_t RangesLeft = ReaderLimits::MaxFontCmapRanges;
    for (auto& Record : FcmapTable.encodingRecords)
    {
        // Subtable offsets are relative to the start of the cmap table.
        R.Seek(Start + Record.offset);
        Record.format = R.UShort();
        std::int64_t Length = 0;
        // Formats above 6, such as 12, have a reserved word and then a 32-bit length and language;
        // the language keeps 16 bits.
        if (Record.format > 6)
        {
            R.Skip(2);
            Length = R.ULong();
            Record.language = std::uint16_t(R.ULong());
        }
        else
        {
            Length = R.UShort();
            Record.language = R.UShort();
        }
        // Add spends the code budget shared by all records and cuts codes and glyphs to 16 bits;
        // it returns false once the budget is gone, which ends the current subtable.
        const auto Add = [&](std::uint32_t Code, std::uint32_t Glyph) {
            if (CodesLeft <= 0)
            {
                return false;
            }
            --CodesLeft;
            Record.Codes.push_back(std::uint16_t(Code));
            Record.GlyfID.push_back(std::uint16_t(Glyph));
            return true;
        };
        if (Record.format == 0)
        {
            // Format 0: 256 one-byte glyph ids for the codes 0 to 255.
            for (std::uint32_t Code = 0; Code < 256; ++Code)
            {
                if (!Add(Code, R.Byte()))
                {
                    break;
                }
            }
        }
        else if (Record.format == 4)
        {
            // The arrays are read in place: copying them for every record would cost a
            // subtable's size again for each of thousands of records pointing at it.
            const std::int64_t Segments = R.UShort() / 2;
            // Skips searchRange, entrySelector and rangeShift; then come endCode, a pad word,
            // startCode, idDelta, idRangeOffset and glyphIdArray.
            R.Skip(6);
            const std::int64_t EndAt = R.Position();
            const std::int64_t StartAt = EndAt + 2 * Segments + 2;
            const std::int64_t DeltaAt = StartAt + 2 * Segments;
            const std::int64_t RangeAt = DeltaAt + 2 * Segments;
            const std::int64_t GlyphsAt = RangeAt + 2 * Segments;
            R.Seek(GlyphsAt);
            // Words is the glyphIdArray length the subtable's length allows, capped by the data:
            // Length 56 with 2 segments gives (56-16-16)/2+1 = 13.
            const std::int64_t Words = std::min<std::int64_t>(
                std::max<std::int64_t>(0, (Length - 16 - 8 * Segments) / 2 + 1), R.Remaining() / 2);
            const auto Word = [this](std::int64_t Array, std::int64_t k) {
                return TReader(FData, Array + 2 * k).UShort();
            };
            // All records share RangesLeft, so many records pointing at one subtable stop walking
            // once it is spent.
            const std::int64_t Walk = std::min(Segments, RangesLeft);
            RangesLeft -= Walk;
            bool Full = false;
            for (std::int64_t k = 0; k < Walk && !Full; ++k)
            {
                const std::uint32_t EndCode = Word(EndAt, k);
                const std::uint32_t StartCode = Word(StartAt, k);
                // The final 0xFFFF segment and inverted segments add no codes.
                if (EndCode == 0xFFFF || EndCode < StartCode)
                {
                    continue;
                }
                // idDelta is sign-extended, so 0xFFFD acts as -3: code 0x41 then maps to glyph
                // 0x3E after the 16-bit mask.
                const std::uint32_t Delta = std::uint32_t(std::int32_t(std::int16_t(Word(DeltaAt, k))));
                const std::uint32_t RangeOffset = Word(RangeAt, k);
                for (std::uint32_t c = StartCode; c <= EndCode; ++c)
                {
                    std::uint32_t Glyph = 0;
                    if (RangeOffset == 0)
                    {
                        Glyph = (c + Delta) & 0xFFFF;
                    }
                    else
                    {
                        // Finds the glyphIdArray slot from this segment's idRangeOffset word: with
                        // 2 segments, k 0, RangeOffset 4 and c one past StartCode, Index is
                        // 4/2+1-2 = 1.
                        const std::int64_t Index =
                            RangeOffset / 2 + std::int64_t(c - StartCode) - (Segments - k);
                        // A slot outside the array reads as glyph 0, and an id of 0 stays 0
                        // without the delta.
                        const std::uint32_t Id = Index >= 0 && Index < Words ? Word(GlyphsAt, Index) : 0;
                        if (Id != 0)
                        {
                            Glyph = (Id + Delta) & 0xFFFF;
                        }
                    }
                    if (!Add(c, Glyph))
                    {
                        // Full ends this record's walk; later records find the budget spent at
                        // their first Add.
                        Full = true;
                        break;
                    }
                }
            }
        }
        else if (Record.format == 6)
        {
            // Format 6: a first code and a count of consecutive 16-bit glyph ids, stopping at the
            // end of the data.
            const std::uint32_t First = R.UShort();
            const std::uint32_t Count = R.UShort();
            for (std::uint32_t j = 0; j < Count && R.Remaining() > 0; ++j)
            {
                if (!Add(First + j, R.UShort()))
                {
                    break;
                }
            }
        }
        else if (Record.format == 12)
        {
            // A group takes 12 bytes.
            const std::int64_t Claimed = R.ULong();
            // Groups are capped by the claim, by the bytes left and by the shared range budget.
            const std::int64_t Groups = std::min({Claimed, R.Remaining() / 12, RangesLeft});
            RangesLeft -= Groups;
            Record.Format12Records.resize(std::size_t(Groups));
            for (auto& Group : Record.Format12Records)
            {
                Group.startCharCode = R.ULong();
                Group.endCharCode = R.ULong();
                Group.startGlyphID = R.ULong();
            }
        }
    }
}

void TPDFTrueTypeParser::ReadHhea()
{
    const std::int64_t Start = TableStart("hhea");
    if (Start < 0)
    {
        return;
    }
    TReader R(FData, Start);
    // Only hhea version 1.0 is read; otherwise its fields keep their previous values.
    if (R.Fixed() != 1.0)
    {
        return;
    }
    const std::int32_t Units = FheadTable.unitsPerEm;
    // Scales font units to 1000 per em with truncating integer division: 1638 at 2048 units per em
    // gives 799.
    const auto Scaled = [Units](std::int32_t V) { return std::int32_t(std::int64_t(V) * 1000 / Units); };
    FhheaTable.Ascender = Scaled(R.Short());
    FhheaTable.Descender = Scaled(R.Short());
    FhheaTable.LineGap = Scaled(R.Short());
    FhheaTable.advanceWidthMax = Scaled(R.UShort());
    FhheaTable.minLeftSideBearing = Scaled(R.Short());
    FhheaTable.minRightSideBearing = Scaled(R.Short());
    FhheaTable.xMaxExtent = Scaled(R.Short());
    // The caret fields are ratios and offsets kept in font units, unscaled.
    FhheaTable.caretSlopeRise = R.Short();
    FhheaTable.caretSlopeRun = R.Short();
    FhheaTable.caretOffset = R.Short();
    // Skips the reserved words and metricDataFormat.
    R.Skip(10);
    // Read as signed, so counts above 32767 turn negative and ReadHmtx then reads nothing.
    FhheaTable.numberOfHMetrics = R.Short();
}

void TPDFTrueTypeParser::ReadHmtx()
{
    const std::int64_t Start = TableStart("hmtx");
    if (Start < 0 || FhheaTable.numberOfHMetrics <= 0)
    {
        return;
    }
    TReader R(FData, Start);
    // A metric takes 4 bytes; at most 32767 by the field's width.
    const std::int64_t Count =
        std::min<std::int64_t>(FhheaTable.numberOfHMetrics, (R.Remaining() + 3) / 4);
    const std::int64_t Units = FheadTable.unitsPerEm;
    // Rounding the remaining bytes up counts a final partial metric, whose missing bytes read as
    // 0.
    FhmtxTable.Widths.resize(std::size_t(Count));
    for (auto& Width : FhmtxTable.Widths)
    {
        // Each advance width is scaled to 1000 per em, e.g. 1229 at 2048 gives 600, and the 2-byte
        // side bearing is skipped.
        Width = std::uint16_t(std::int64_t(R.UShort()) * 1000 / Units);
        R.Skip(2);
    }
}

void TPDFTrueTypeParser::ReadOS2()
{
    const std::int64_t Start = TableStart("OS/2");
    if (Start < 0)
    {
        return;
    }
    TReader R(FData, Start);
    auto& T = FOS2Table;
    T.version = R.UShort();
    T.xAvgCharWidth = R.Short();
    T.usWeightClass = R.UShort();
    T.usWidthClass = R.UShort();
    T.fsType = R.UShort();
    R.Skip(22); // subscript, superscript, strikeout and family class fields
    for (auto& Byte : T.panose)
    {
        Byte = R.Byte();
    }
    R.Skip(20); // unicode ranges, vendor
    T.fsSelection = R.UShort();
    T.usFirstCharIndex = R.UShort();
    T.usLastCharIndex = R.UShort();
    T.sTypoAscender = R.Short();
    T.sTypoDescender = R.Short();
    T.sTypoLineGap = R.Short();
    T.usWinAscent = R.UShort();
    T.usWinDescent = R.UShort();
    // Code page ranges exist from version 1, x-height and cap height from version 2.
    if (T.version > 0)
    {
        T.ulCodePageRange1 = R.ULong();
        T.ulCodePageRange2 = R.ULong();
    }
    if (T.version >= 2)
    {
        T.sxHeight = R.Short();
        T.sCapHeight = R.Short();
    }
}

std::int32_t TPDFTrueTypeParser::HasPostName(std::string_view CharName) const
{
    // The name index is built on the first call only, so it reflects GlyphNames at that moment; a
    // name listed twice maps to its last glyph, and empty names are indexed too.
    if (!FPostIndexed)
    {
        const auto& Names = FpostTable.GlyphNames;
        for (std::size_t i = 0; i < Names.size(); ++i)
        {
            FPostIndex[Names[i]] = std::int32_t(i);
        }
        FPostIndexed = true;
    }
    const auto It = FPostIndex.find(std::string(CharName));
    return It == FPostIndex.end() ? -1 : It->second;
}

std::int32_t TPDFTrueTypeParser::GetWidth(std::int32_t Index) const
{
    const auto& Widths = FhmtxTable.Widths;
    // 750 is given for a negative index or when no widths were read; an index past the list takes
    // the last width.
    if (Index < 0 || Widths.empty())
    {
        return 750;
    }
    return std::size_t(Index) < Widths.size() ? Widths[std::size_t(Index)] : Widths.back();
}

std::int64_t TPDFTrueTypeParser::GetCFFDataPosition() const
{
    const std::int32_t Index = FindTable("CFF ");
    // 0 when there is no CFF table; the stored offset is returned without the bounds check that
    // GetCFFData applies.
    return Index < 0 ? 0 : FTableDirectory[std::size_t(Index)].offset;
}

std::string TPDFTrueTypeParser::GetCFFData() const
{
    return ReadTableRaw("CFF ");
}

std::int32_t TPDFTrueTypeParser::Findcmap(std::uint16_t PlatformID, std::uint16_t EncodingID) const
{
    const auto& Records = FcmapTable.encodingRecords;
    // Searches from the last record, so when several match, the later one is returned.
    for (std::size_t i = Records.size(); i-- > 0;)
    {
        if (Records[i].platformID == PlatformID && Records[i].encodingID == EncodingID)
        {
            return std::int32_t(i);
        }
    }
    return -1;
}

std::int32_t TPDFTrueTypeParser::FindUnicodecmap() const
{
    const auto& Records = FcmapTable.encodingRecords;
    for (std::size_t i = Records.size(); i-- > 0;)
    {
        // Any platform 0 record counts, whatever its encoding ID.
        if (Records[i].platformID == 0)
        {
            return std::int32_t(i);
        }
    }
    return -1;
}

TPDFTTEncodingRecord TPDFTrueTypeParser::Getcmap(std::int32_t Index) const
{
    const auto& Records = FcmapTable.encodingRecords;
    // A copy of the record, or a default record for an index out of range.
    return Index >= 0 && std::size_t(Index) < Records.size() ? Records[std::size_t(Index)]
                                                             : TPDFTTEncodingRecord();
}
