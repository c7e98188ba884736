/*
 * Reads a .xls file's raw bytes to find each number on one named sheet together with its display
 * format string. TCompoundFile follows the compound file's FAT, directory and mini stream to the
 * Workbook or Book stream. TRecordReader then walks that stream's BIFF records. The globals supply
 * the custom FORMAT strings, the XF list that maps each cell style to a format id, and the wanted
 * sheet's offset. Next the sheet's NUMBER, RK, MULRK and FORMULA records are gathered and sorted
 * by cell, and Find looks a cell up by binary search. A part that cannot be read ends the reading
 * early, and whatever was gathered so far is returned.
 */
#include "app/XlsCellFormats.h"

#include "app/SpreadsheetNumberFormat.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint64_t WholeChain = UINT64_MAX; // a chain's size when it is told by its end only

// Reads little-endian. A read past the end gives 0 instead of failing, so callers can read short
// or truncated records without checking their length first.
uint16_t U16(std::string_view data, size_t at)
{
    if (at + 2 > data.size()) {
        return 0;
    }
    return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1])
                                                                      << 8);
}

uint32_t U32(std::string_view data, size_t at)
{
    return U16(data, at) | static_cast<uint32_t>(U16(data, at + 2)) << 16;
}

// The eight little-endian bytes are taken as the bit pattern of a double. memcpy copies the bits
// without reading the integer through a double pointer.
double F64(std::string_view data, size_t at)
{
    const uint64_t bits = U32(data, at) | static_cast<uint64_t>(U32(data, at + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- Compound file: the streams of a .xls file ---------------------------------------------

class TCompoundFile
{
public:
    explicit TCompoundFile(std::string_view file) : FFile(file) {}

    // The stream of the first directory entry named name (ASCII, any case).
    std::optional<std::string> Stream(std::u16string_view name)
    {
        // Each call reads the header again and rebuilds FFat from scratch, so a second Stream call
        // starts clean.
        if (!ReadHeader()) {
            return std::nullopt;
        }
        const std::optional<std::string> directory =
            Chain(FFat, FDirectoryStart, WholeChain, [this](uint32_t s) { return Sector(s); });
        if (!directory) {
            return std::nullopt;
        }
        std::string_view root;
        // Directory entries are 128 bytes each. The first type-5 entry is kept as the root, so
        // that a small type-2 stream found after it can be read from the root's mini stream.
        for (size_t at = 0; at + 128 <= directory->size(); at += 128) {
            const std::string_view entry(directory->data() + at, 128);
            const uint8_t type = static_cast<uint8_t>(entry[0x42]);
            if (type == 5 && root.empty()) {
                root = entry;
            }
            if (type == 2 && NameIs(entry, name)) {
                return EntryData(entry, root);
            }
        }
        return std::nullopt;
    }

private:
    bool ReadHeader()
    {
        FFat.clear();
        if (FFile.size() < 512 || FFile.substr(0, 8) != "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") {
            return false;
        }
        const uint16_t sectorShift = U16(FFile, 0x1E);
        // Only 512- or 4096-byte sectors (shift 9 or 12) are accepted, and only with a mini sector
        // shift of 6, which gives the 64-byte pieces used below.
        if ((sectorShift != 9 && sectorShift != 12) || U16(FFile, 0x20) != 6) {
            return false;
        }
        FSectorSize = size_t{1} << sectorShift;
        if (FFile.size() <= FSectorSize) {
            return false;
        }
        // The header fills the first sector's place; the last sector may be cut short.
        FSectorCount = (FFile.size() - 1) / FSectorSize;
        // Every later sector number is counted from the first sector after the header, so a
        // 2600-byte file with 512-byte sectors has (2599) / 512 = 5 sectors, the last one 40 bytes
        // short.
        FDirectoryStart = U32(FFile, 0x30);
        FMiniCutoff = U32(FFile, 0x38);
        FMiniFatStart = U32(FFile, 0x3C);

        // The FAT's sectors: 109 in the header, the rest in a chain of DIFAT sectors.
        std::vector<uint32_t> fatSectors;
        // Any value at or past FSectorCount is skipped, so fatSectors only ever names sectors
        // inside the file.
        for (size_t i = 0; i < 109; ++i) {
            const uint32_t s = U32(FFile, 0x4C + i * 4);
            if (s < FSectorCount) {
                fatSectors.push_back(s);
            }
        }
        uint32_t difat = U32(FFile, 0x44);
        // A DIFAT sector holds FSectorSize / 4 - 1 sector numbers and, in its last four bytes, the
        // next DIFAT sector: 127 numbers and one link with 512-byte sectors.
        const size_t perSector = FSectorSize / 4 - 1;
        // A DIFAT chain that loops would run forever; it cannot be longer than the file.
        for (size_t steps = 0; difat < FSectorCount && steps < FSectorCount; ++steps) {
            const std::string_view sector = Sector(difat);
            // fatSectors stops growing at about FSectorCount entries, because a file cannot need
            // more FAT sectors than it has sectors.
            for (size_t i = 0; i < perSector && fatSectors.size() <= FSectorCount; ++i) {
                const uint32_t s = U32(sector, i * 4);
                if (s < FSectorCount) {
                    fatSectors.push_back(s);
                }
            }
            difat = U32(sector, perSector * 4);
        }
        // Entries past the file's last sector could only point outside it.
        for (uint32_t s : fatSectors) {
            const std::string_view sector = Sector(s);
            for (size_t i = 0; i + 4 <= sector.size() && FFat.size() < FSectorCount; i += 4) {
                FFat.push_back(U32(sector, i));
            }
        }
        // A file none of whose FAT sectors could be read is not taken as a compound file.
        return !FFat.empty();
    }

    // Sector s starts one sector further in, after the header: with 512-byte sectors, sector 0 is
    // bytes 512 to 1023. Callers keep s below FSectorCount, which keeps the start inside the file,
    // and substr shortens only the last sector.
    std::string_view Sector(uint32_t s) const
    {
        return FFile.substr((static_cast<size_t>(s) + 1) * FSectorSize, FSectorSize);
    }

    // The units of a chain joined, cut to size (WholeChain: up to its end); nullopt when the
    // chain leaves the table, loops or ends too early.
    template <typename TUnit>
    static std::optional<std::string> Chain(const std::vector<uint32_t>& table, uint32_t start,
                                            uint64_t size, TUnit unit)
    {
        // Example: a 700-byte stream in 512-byte sectors joins two sectors (1024 bytes) and is cut
        // to 700. If the chain ends after one sector, 512 < 700 and nullopt is returned.
        std::string out;
        uint32_t s = start;
        for (size_t steps = 0; s != EndOfChain && out.size() < size; ++steps) {
            // steps counts the units read. More steps than the table has entries means some unit
            // came twice, so a looping chain ends here.
            if (s >= table.size() || steps >= table.size()) {
                return std::nullopt;
            }
            const std::string_view data = unit(s);
            if (data.empty()) {
                return std::nullopt;
            }
            out.append(data);
            s = table[s];
        }
        if (out.size() < size && size != WholeChain) {
            return std::nullopt;
        }
        if (out.size() > size) {
            out.resize(static_cast<size_t>(size));
        }
        return out;
    }

    static bool NameIs(std::string_view entry, std::u16string_view name)
    {
        // The stored length is in bytes and includes the closing zero character, so "Book" needs
        // (4 + 1) * 2 = 10. Only a to z are folded to upper case, on both sides.
        const size_t length = U16(entry, 0x40);
        if (length != (name.size() + 1) * 2) {
            return false;
        }
        for (size_t i = 0; i < name.size(); ++i) {
            char16_t c = U16(entry, i * 2);
            if (c >= u'a' && c <= u'z') {
                c = static_cast<char16_t>(c - 32);
            }
            char16_t n = name[i];
            if (n >= u'a' && n <= u'z') {
                n = static_cast<char16_t>(n - 32);
            }
            if (c != n) {
                return false;
            }
        }
        return true;
    }

    std::optional<std::string> EntryData(std::string_view entry, std::string_view root)
    {
        const uint32_t start = U32(entry, 0x74);
        const uint32_t size = U32(entry, 0x78);
        // A size larger than the whole file is refused before any chain is followed, so no chain
        // is read for a size that cannot fit in the file.
        if (size > FFile.size()) {
            return std::nullopt;
        }
        // Streams of FMiniCutoff bytes or more sit in ordinary sectors and are read directly
        // through the FAT.
        if (size >= FMiniCutoff) {
            return Chain(FFat, start, size, [this](uint32_t s) { return Sector(s); });
        }
        // Small streams live in 64-byte pieces of the mini stream, which the root entry holds.
        if (root.empty() || U32(root, 0x78) > FFile.size()) {
            return std::nullopt;
        }
        const std::optional<std::string> miniStream =
            Chain(FFat, U32(root, 0x74), U32(root, 0x78), [this](uint32_t s) { return Sector(s); });
        const std::optional<std::string> miniFatBytes =
            Chain(FFat, FMiniFatStart, WholeChain, [this](uint32_t s) { return Sector(s); });
        if (!miniStream || !miniFatBytes) {
            return std::nullopt;
        }
        // The mini FAT's bytes become a table of 32-bit links, which Chain follows the same way it
        // follows FFat.
        std::vector<uint32_t> miniFat;
        for (size_t i = 0; i + 4 <= miniFatBytes->size(); i += 4) {
            miniFat.push_back(U32(*miniFatBytes, i));
        }
        const std::string_view mini(*miniStream);
        return Chain(miniFat, start, size, [mini](uint32_t s) {
            // Mini sector s is bytes 64 * s to 64 * s + 63 of the mini stream. A start past its
            // end is clamped to the end, so substr gives an empty piece, which Chain rejects.
            return mini.substr(std::min<size_t>(s * size_t{64}, mini.size()), 64);
        });
    }

    // A view only: the bytes passed to the constructor must outlive the object.
    std::string_view FFile;
    size_t FSectorSize = 512;
    size_t FSectorCount = 0;
    uint32_t FDirectoryStart = EndOfChain;
    uint32_t FMiniCutoff = 4096;
    uint32_t FMiniFatStart = EndOfChain;
    std::vector<uint32_t> FFat;
};

// ---- Workbook stream: BIFF5 and BIFF8 records ----------------------------------------------

enum : uint16_t
{
    rtFormula = 0x0006,
    rtEof = 0x000A,
    rtFilePass = 0x002F,
    rtBoundSheet = 0x0085,
    rtMulRk = 0x00BD,
    rtXf = 0x00E0,
    rtNumber = 0x0203,
    rtRk = 0x027E,
    rtFormat = 0x041E,
    rtBof = 0x0809,
};

struct TRecordReader
{
    std::string_view Stream;
    size_t Position = 0;
    uint16_t Type = 0;
    std::string_view Data;

    // The next record, false at the stream's end or where a record would run past it.
    bool Next()
    {
        // A record is a 2-byte type and a 2-byte length followed by that many bytes. A record that
        // would run past the stream stops the reading instead of being cut short.
        if (Position + 4 > Stream.size()) {
            return false;
        }
        Type = U16(Stream, Position);
        const size_t length = U16(Stream, Position + 2);
        if (Position + 4 + length > Stream.size()) {
            return false;
        }
        Data = Stream.substr(Position + 4, length);
        Position += 4 + length;
        return true;
    }
};

// A string of count characters at data[at]: UTF-16 when wide, else one byte a character
// (Latin-1 in BIFF8; in BIFF5 the workbook's code page, of which only ASCII is relied on).
String Characters(std::string_view data, size_t at, size_t count, bool wide)
{
    // Stops at the end of data, so a count larger than the bytes present gives a shorter string.
    String out;
    for (size_t i = 0; i < count; ++i) {
        const size_t p = at + (wide ? i * 2 : i);
        if (p + (wide ? 2 : 1) > data.size()) {
            break;
        }
        out += wide ? static_cast<char16_t>(U16(data, p))
                    : static_cast<char16_t>(static_cast<uint8_t>(data[p]));
    }
    return out;
}

// The value of an RK number: a 30-bit integer or the high bits of a double, maybe / 100.
double RkValue(uint32_t rk)
{
    double value = 0;
    // With bit 1 set, the upper 30 bits are a signed integer shifted down keeping its sign;
    // otherwise they become the top bits of a double whose low 34 bits are zero. Example: rk 0x193
    // has both low bits set, 0x193 >> 2 = 100, and 100 / 100 = 1.0.
    if (rk & 2) {
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

} // namespace

TXlsCellFormats TXlsCellFormats::Read(std::string_view file, const std::string& sheetName,
                                      std::size_t maxCells)
{
    TXlsCellFormats result;
    TCompoundFile compound(file);
    // The stream is looked for as Workbook first, then as Book.
    std::optional<std::string> stream = compound.Stream(u"Workbook");
    if (!stream) {
        stream = compound.Stream(u"Book");
    }
    if (!stream) {
        return result;
    }

    // Globals: formats, extended formats, sheets.
    TRecordReader records{*stream, 0, 0, {}};
    if (!records.Next() || records.Type != rtBof) {
        return result;
    }
    // The first field of the BOF record is the BIFF version. Only BIFF5 and BIFF8 are read, and
    // any other version gives an empty result.
    const uint16_t version = U16(records.Data, 0);
    if (version != 0x0500 && version != 0x0600) {
        return result;
    }
    const bool biff8 = version == 0x0600;
    std::map<int, String> customFormats;
    std::vector<uint16_t> formatOfXf;
    const String wanted = FromUtf8(sheetName);
    std::optional<size_t> sheetStart;
    while (records.Next() && records.Type != rtEof) {
        const std::string_view d = records.Data;
        switch (records.Type) {
        case rtFilePass:
            return result; // what follows is encrypted
        case rtFormat:
            if (biff8) {
                // BIFF8 FORMAT layout: format id, character count, then a flags byte. Optional run
                // count and phonetic size fields may follow before the characters. Flag bit 0
                // marks 16-bit characters, so with flags 1 the text starts at offset 5 in UTF-16.
                const uint8_t flags = d.size() > 4 ? static_cast<uint8_t>(d[4]) : 0;
                size_t at = 5;
                at += flags & 8 ? 2 : 0; // rich-text run count
                at += flags & 4 ? 4 : 0; // phonetic block size
                customFormats[U16(d, 0)] = Characters(d, at, U16(d, 2), flags & 1);
            } else if (d.size() > 2) {
                // BIFF5 FORMAT layout: a one-byte length at offset 2, with one byte per character
                // from offset 3.
                customFormats[U16(d, 0)] = Characters(d, 3, static_cast<uint8_t>(d[2]), false);
            }
            break;
        case rtXf:
            // XF records are numbered in the order they appear, so the n-th one pushed is XF index
            // n. Its format id is at offset 2.
            formatOfXf.push_back(U16(d, 2));
            break;
        case rtBoundSheet: {
            // Only the first BOUNDSHEET with the wanted name counts. A record too short to hold
            // the name length is skipped.
            if (d.size() < 7 || sheetStart) {
                break;
            }
            const size_t length = static_cast<uint8_t>(d[6]);
            // In BIFF8 an option byte at offset 7 (bit 0: wide) precedes the name at offset 8; in
            // BIFF5 the name starts at offset 7.
            const String name = biff8 ? Characters(d, 8, length, d.size() > 7 && (d[7] & 1))
                                      : Characters(d, 7, length, false);
            if (name == wanted) {
                sheetStart = U32(d, 0);
            }
            break;
        }
        default:
            break;
        }
    }
    // Without the sheet, the formats are not resolved either, and the result stays empty.
    if (!sheetStart || *sheetStart >= stream->size()) {
        return result;
    }
    // Each XF's format id becomes a string now, and a custom FORMAT wins over the built-in format
    // with the same id.
    for (uint16_t id : formatOfXf) {
        const auto custom = customFormats.find(id);
        result.FFormatOfXf.push_back(custom != customFormats.end() ? custom->second
                                                                   : BuiltInNumberFormat(id));
    }

    // The sheet: numbers with their XF. Charts embedded in it bring BOF-EOF pairs of their own.
    records.Position = *sheetStart;
    if (!records.Next() || records.Type != rtBof) {
        return result;
    }
    // Cells past maxCells are dropped. The key holds the row in its high 16 bits and the column in
    // its low 16 bits, so sorting by key orders cells by row, then by column.
    const auto add = [&](uint16_t row, uint16_t column, uint16_t xf, double value) {
        if (result.FCells.size() < maxCells) {
            result.FCells.push_back({static_cast<uint32_t>(row) << 16 | column, xf, value});
        }
    };
    // Depth 1 is the sheet itself. Each BOF raises the depth and each EOF lowers it, so records
    // inside embedded substreams are skipped and the sheet's own EOF ends the loop.
    int depth = 1;
    while (depth > 0 && records.Next()) {
        const std::string_view d = records.Data;
        if (records.Type == rtBof) {
            ++depth;
        } else if (records.Type == rtEof) {
            --depth;
        } else if (depth > 1) {
            continue;
        } else if (records.Type == rtNumber && d.size() >= 14) {
            add(U16(d, 0), U16(d, 2), U16(d, 4), F64(d, 6));
        } else if (records.Type == rtRk && d.size() >= 10) {
            add(U16(d, 0), U16(d, 2), U16(d, 4), RkValue(U32(d, 6)));
        } else if (records.Type == rtMulRk && d.size() >= 12) {
            // MULRK layout: row, first column, then one 6-byte XF-and-RK pair per cell, and a
            // 2-byte last column at the end. Three cells make 4 + 18 + 2 = 24 bytes, and (24 - 6)
            // / 6 = 3.
            const size_t count = (d.size() - 6) / 6;
            for (size_t i = 0; i < count; ++i) {
                add(U16(d, 0), static_cast<uint16_t>(U16(d, 2) + i), U16(d, 4 + i * 6),
                    RkValue(U32(d, 6 + i * 6)));
            }
        } else if (records.Type == rtFormula && d.size() >= 14 && U16(d, 12) != 0xFFFF) {
            add(U16(d, 0), U16(d, 2), U16(d, 4), F64(d, 6)); // a number as the last result
        }
    }
    // A stable sort keeps records of the same cell in stream order, which Find needs in order to
    // take the latest one.
    std::stable_sort(result.FCells.begin(), result.FCells.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
    return result;
}

std::optional<TXlsNumberCell> TXlsCellFormats::Find(int row, int column) const
{
    // Row and column must each fit a 16-bit half of the key; anything larger is not found.
    if (row < 0 || row > 0xFFFF || column < 0 || column > 0xFFFF) {
        return std::nullopt;
    }
    const uint32_t key = static_cast<uint32_t>(row) << 16 | static_cast<uint32_t>(column);
    // The last record of a cell is the one that holds.
    const auto it = std::upper_bound(FCells.begin(), FCells.end(), key,
                                     [](uint32_t k, const TEntry& e) { return k < e.Key; });
    // upper_bound points just past the last entry with this key, so its predecessor is the cell's
    // latest record. When that predecessor has another key, the cell has no number.
    if (it == FCells.begin() || std::prev(it)->Key != key) {
        return std::nullopt;
    }
    const TEntry& entry = *std::prev(it);
    TXlsNumberCell cell;
    cell.Value = entry.Value;
    // An XF index past the list leaves Format at its default.
    if (entry.Xf < FFormatOfXf.size()) {
        cell.Format = FFormatOfXf[entry.Xf];
    }
    return cell;
}
