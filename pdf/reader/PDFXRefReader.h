#pragma once
// Reads the cross-reference sections of a PDF file straight from the file: the offset after
// the last "startxref", classic tables and cross-reference streams, and the /XRefStm and
// /Prev chain behind them. Entries and trailers go to the owner through callbacks; the reader
// keeps none of them. It is tolerant: keywords are searched for in small windows of bytes,
// and a few common faults are repaired on the way.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class TStream;

// One entry: 'n' in use (N offset, G generation), 'c' compressed (N object stream, G index),
// 'f' free (N next free object, G generation), ' ' another type of a stream entry (N, G 0).
// O is wider than an object number so the owner sees numbers that leave 32 bits.
using TPDFXRefItemEvent =
    std::function<void(std::int64_t O, std::int64_t N, std::int32_t G, char T)>;
// A trailer dictionary (for a cross-reference stream, its dictionary) as PDF text.
using TPDFXRefTrailerEvent = std::function<void(const std::string& Trailer)>;
// A section's offset when it is started; the negated offset when it fails.
using TPDFXRefReadEvent = std::function<void(std::int64_t Pos)>;

class TPDFXRefReader
{
public:
    explicit TPDFXRefReader(TStream& Stream);

    // Offset given after the last "startxref", 0 when none is found.
    std::int64_t FindXRefPos();
    // The section at Start and the chain behind it; false when the chain failed somewhere
    // (the entries reported so far stay reported).
    bool ReadXRef(std::int64_t Start);
    // Up to Count bytes at Pos + FOffset (a negative position counts as 0).
    void ReadString(std::int64_t Count, std::string& S, std::int64_t Pos);

    bool HasXRefStream() const { return FHasXRefStream; }
    bool Hybrid() const { return FHybrid; }
    // A cross-reference stream read held fewer entries than it declares, damaged data, or
    // widths (/W) or sections (/Index) that give no entries to read: the objects of the
    // entries lost cannot be found.
    bool EntriesLost() const { return FEntriesLost; }

    TPDFXRefItemEvent FOnXRefItem;
    TPDFXRefTrailerEvent FOnXRefTrailer;
    TPDFXRefReadEvent FOnXRefRead;
    // Added to every position before it is read (a file whose offsets count from its header).
    std::int64_t FOffset = 0;

private:
    struct TSectionStep;
    enum class TSectionState
    {
        Reading,
        Read,
        Failed
    };
    // Outcome of reading one section's own data, before its chain is followed.
    struct TSectionRead
    {
        bool Read = false;
        std::int64_t XRefStm = -1; // a table's /XRefStm offset, -1 when none
        bool HasPrev = false;
        std::int64_t Prev = 0;
    };

    bool FindSubStart(std::int64_t& Pos, std::int64_t& First, std::int64_t& Count);
    void ReadTableEntries(std::int64_t& Pos);
    std::int64_t SkipComments(std::int64_t Pos);
    TSectionRead ReadTableTrailer(std::int64_t Pos, int Attempt);
    TSectionRead ReadXRefStream(std::int64_t Pos);
    bool LocateSection(std::int64_t Start, bool& IsTable, std::int64_t& KeywordEnd,
                       std::int64_t& WindowStart);
    std::int64_t SearchBackward(std::string_view Key, std::int64_t From, std::int64_t Overlap,
                                std::int64_t Floor);

    TStream& FStream;
    std::int64_t FSize;
    bool FHasXRefStream = false;
    bool FHybrid = false;
    bool FEntriesLost = false;
    std::int64_t FLastStartPos = -1;
    // Every offset at which a section was started, with its chain's result once that is known.
    // A chain that comes back to a section still being read is a loop and ends there; a
    // section reached again after it was read (an update's /XRefStm and /Prev naming the same
    // older section) gives its earlier result without being read twice.
    std::unordered_map<std::int64_t, TSectionState> FStarted;
};

// True when Text holds a whole cross-reference stream dictionary up to its "stream" keyword.
bool ValidXRefStreamDict(std::string_view Text);
