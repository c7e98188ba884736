#pragma once
// Reader of sfnt font programs (TrueType, OpenType with TrueType or CFF outlines, TrueType
// collections): the table directory and the tables text extraction reads: head, maxp, post
// (glyph names), cmap, hhea, hmtx (advance widths) and OS/2. Glyph outlines are never decoded:
// text needs names and widths only, and an embedded font of a megabyte is mostly outlines.
// Every count, offset and length read from the font is checked against the bytes there are;
// a read past the end gives 0, as for a short font.

#include "pdf/reader/FileStreams.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TPDFTTttcfTable
{
    std::uint32_t tag = 0;
    double version = 0;
    std::uint32_t numFonts = 0;
    std::vector<std::uint32_t> offsets;
    std::uint32_t ulDsigTag = 0;
    std::uint32_t ulDsigLength = 0;
    std::uint32_t ulDsigOffset = 0;
};

struct TPDFTTOffsetTable
{
    double snftVersion = 0;
    std::uint16_t numTables = 0;
    std::uint16_t searchRange = 0;
    std::uint16_t entrySelector = 0;
    std::uint16_t rangeShift = 0;
};

struct TPDFTTDirectoryEntry
{
    std::uint32_t tag = 0;
    std::string tagName;
    std::uint32_t checkSum = 0;
    // The table's position in the stream minus the parser's TableOffset.
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    // Stream position of this entry's offset field.
    std::int64_t readPosition = 0;
};

struct TPDFTTmaxpTable
{
    double version = 0;
    std::uint32_t numGlyphs = 0;
};

struct TPDFTTheadTable
{
    double version = 0;
    double fontRevision = 0;
    std::uint16_t flags = 0;
    std::uint16_t unitsPerEm = 2048;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::int32_t Bounds[4] = {0, 0, 0, 0}; // xMin, yMin, xMax, yMax in font units
    std::uint16_t macStyle = 0;
    std::uint16_t lowestRecPPEM = 0;
    std::int16_t fontDirectionHint = 0;
    std::int32_t indexToLocFormat = 0;
    std::int32_t glyphDataFormat = 0;
};

struct TPDFTTpostTable
{
    double version = 0;
    double italicAngle = 0;
    std::int32_t underlinePosition = 0;
    std::int32_t underlineThickness = 0;
    std::uint32_t isFixedPitch = 0;
    std::vector<std::string> GlyphNames;
};

struct TPDFTTEncodingFormat12Record
{
    std::uint32_t startCharCode = 0;
    std::uint32_t endCharCode = 0;
    std::uint32_t startGlyphID = 0;
};

struct TPDFTTEncodingRecord
{
    std::uint16_t platformID = 0;
    std::uint16_t encodingID = 0;
    std::uint32_t offset = 0;
    std::uint16_t language = 0;
    std::uint16_t format = 0;
    std::vector<std::uint16_t> Codes;
    std::vector<std::uint16_t> GlyfID; // parallel to Codes
    std::vector<TPDFTTEncodingFormat12Record> Format12Records;
};

struct TPDFTTcmapTable
{
    std::uint16_t version = 0;
    std::uint16_t numTables = 0;
    std::vector<TPDFTTEncodingRecord> encodingRecords;
};

// Values scaled to thousandths of an em where noted.
struct TPDFTThheaTable
{
    std::int32_t Ascender = 0; // thousandths
    std::int32_t Descender = 0; // thousandths
    std::int32_t LineGap = 0; // thousandths
    std::int32_t advanceWidthMax = 0; // thousandths
    std::int32_t minLeftSideBearing = 0; // thousandths
    std::int32_t minRightSideBearing = 0; // thousandths
    std::int32_t xMaxExtent = 0; // thousandths
    std::int32_t caretSlopeRise = 0;
    std::int32_t caretSlopeRun = 0;
    std::int32_t caretOffset = 0;
    std::int32_t numberOfHMetrics = 0;
};

struct TPDFTThmtxTable
{
    std::vector<std::uint16_t> Widths; // thousandths of an em
};

// The OS/2 fields the library reads; version 0xFFFF when the font has no OS/2 table.
struct TPDFTTOS2Table
{
    std::uint16_t version = 0xFFFF;
    std::int16_t xAvgCharWidth = 0;
    std::uint16_t usWeightClass = 0;
    std::uint16_t usWidthClass = 0;
    std::uint16_t fsType = 0;
    std::uint8_t panose[10] = {};
    std::uint16_t fsSelection = 0;
    std::uint16_t usFirstCharIndex = 0;
    std::uint16_t usLastCharIndex = 0;
    std::int16_t sTypoAscender = 0;
    std::int16_t sTypoDescender = 0;
    std::int16_t sTypoLineGap = 0;
    std::uint16_t usWinAscent = 0;
    std::uint16_t usWinDescent = 0;
    std::uint32_t ulCodePageRange1 = 0;
    std::uint32_t ulCodePageRange2 = 0;
    std::int16_t sxHeight = 0;
    std::int16_t sCapHeight = 0;
};

// A damaged font: unitsPerEm 0 (every scaled metric would divide by it).
class EPDFFontError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TPDFTrueTypeParser
{
public:
    TPDFTrueTypeParser() = default;

    // Reads the font at the stream's current position; FontIndex picks a font of a
    // collection (out of range: the first). Raises EPDFFontError for unitsPerEm 0.
    void LoadFromStream(TStream& Stream, std::int32_t FontIndex);
    // The bytes as a stream of their own, font 0.
    void LoadFromString(std::string Source);
    // The directory only.
    void LoadTablesFromStream(TStream& Stream);

    // Index of the first directory entry with exactly that tag, -1 when none.
    std::int32_t FindTable(std::string_view TagName) const;
    // The table's bytes; empty when the font lacks it.
    std::string ReadTableRaw(std::string_view TagName) const;
    // The LAST glyph whose post name equals CharName, -1 when none.
    std::int32_t HasPostName(std::string_view CharName) const;
    // Advance in thousandths of an em: the last long metric's beyond them, 750 for a
    // negative index or a font without widths.
    std::int32_t GetWidth(std::int32_t Index) const;
    std::int32_t PostCount() const { return std::int32_t(FpostTable.GlyphNames.size()); }
    std::int32_t GlyphCount() const { return std::int32_t(FmaxpTable.numGlyphs); }
    // Offset of the "CFF " table (from the stream's start), 0 when none.
    std::int64_t GetCFFDataPosition() const;
    std::string GetCFFData() const;
    // Index of the LAST record of that platform and encoding, -1 when none.
    std::int32_t Findcmap(std::uint16_t PlatformID, std::uint16_t EncodingID) const;
    std::int32_t FindUnicodecmap() const;
    TPDFTTEncodingRecord Getcmap(std::int32_t Index) const;
    const TPDFTTheadTable& GetHeadTable() const { return FheadTable; }
    const TPDFTThheaTable& GethheaTable() const { return FhheaTable; }
    const TPDFTTOS2Table& GetOS2Table() const { return FOS2Table; }
    const TPDFTTpostTable& GetpostTable() const { return FpostTable; }
    const std::vector<TPDFTTDirectoryEntry>& TableDirectory() const { return FTableDirectory; }
    std::int32_t FontCollectionCount() const { return FFontCollectionCount; }

    // Subtracted from every table offset.
    std::uint32_t TableOffset = 0;
    // Do not read post names.
    bool SkipGlyphs = false;
    bool OnlyTables = false;
    // Read the directory and the head table only: all that decides whether a program can be
    // used (unitsPerEm), for a reader that takes names and widths from elsewhere.
    bool HeadOnly = false;
    // Bytes from the start that the last load's directory and head table take, with the font's
    // own counts before they are held to the data. A load of any prefix at least this long
    // reads the same directory and head as a load of the whole program (the rest of the
    // tables aside); a shorter prefix may not.
    std::int64_t HeadExtent() const { return FHeadExtent; }

private:
    class TReader;
    void Load(std::int64_t Start, std::int32_t FontIndex);
    // Start of the table in FData, or -1 when absent or wholly outside the data.
    std::int64_t TableStart(std::string_view TagName, std::uint32_t* Length = nullptr) const;
    void ReadHead();
    void ReadMaxp();
    void ReadPost();
    void ReadCmap();
    void ReadHhea();
    void ReadHmtx();
    void ReadOS2();

    // Bytes of the head table's fields that ReadHead reads.
    static constexpr std::int64_t HeadTableBytes = 54;

    // The font bytes from the stream's start; queries that read raw tables use them.
    std::string FData;
    TPDFTTttcfTable FttcfTable;
    TPDFTTOffsetTable FOffsetTable;
    std::vector<TPDFTTDirectoryEntry> FTableDirectory;
    TPDFTTmaxpTable FmaxpTable;
    TPDFTTheadTable FheadTable;
    TPDFTTpostTable FpostTable;
    TPDFTTcmapTable FcmapTable;
    TPDFTThheaTable FhheaTable;
    TPDFTThmtxTable FhmtxTable;
    TPDFTTOS2Table FOS2Table;
    std::int32_t FFontCollectionCount = 0;
    std::int64_t FHeadExtent = 0;
    // Post name to its last glyph, built on the first HasPostName.
    mutable std::unordered_map<std::string, std::int32_t> FPostIndex;
    mutable bool FPostIndexed = false;
};
