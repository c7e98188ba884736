#pragma once
// TZarnBuffer: a forward-reading cursor over bytes held in a byte string, a byte array, a
// memory block, a stream or a file, with little-endian reads and scans that measure the
// distance to the next byte in (or out of) a set without moving.

#include "pdf/reader/FileStreams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TZarnByteArray = std::vector<std::uint8_t>;

enum TZarnBufferSource
{
    bsAnsiString = 0,
    bsPointer = 1,
    bsByteArray = 2,
    bsStream = 3
};

class TZarnBuffer
{
public:
    TZarnBuffer() = default;
    ~TZarnBuffer() { Reset(); }
    TZarnBuffer(const TZarnBuffer&) = delete;
    TZarnBuffer& operator=(const TZarnBuffer&) = delete;

    // Each setter resets the buffer first; the position becomes 0, the length the source's.
    void SetAnsiStringSource(std::string Source);
    void SetByteArraySource(const TZarnByteArray& ByteArray);
    // The stream stays the caller's and must outlive the buffer's use of it.
    void SetStreamSource(TStream* Stream);
    // The block stays the caller's.
    void SetPointerSource(const void* Data, std::uint32_t Length);
    // Opens the file for reading (other writers denied); the buffer owns it. Raises the file
    // stream's error when the file cannot be opened.
    void SetFileSource(const std::u16string& FileName);

    // Reads past the end give 0, empty strings or empty arrays.
    TZarnByteArray ReadByteArray(std::int64_t ByteCount);
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadCardinal();
    std::int32_t ReadInteger() { return std::int32_t(ReadCardinal()); }
    std::string ReadAnsiString(std::int64_t StringLength);

    // Distance from the position to the first byte that is (or is not) Value, or one of (none
    // of) Values; -1 when there is none before the end. The position does not move.
    std::int64_t DistanceToByte(std::uint8_t Value);
    std::int64_t DistanceToOtherByte(std::uint8_t Value);
    std::int64_t DistanceToAnyByte(const TZarnByteArray& Values);
    std::int64_t DistanceToOtherBytes(const TZarnByteArray& Values);
    // The same with Values made into a set once, for a caller that scans for them often.
    using TByteSet = std::array<bool, 256>;
    static TByteSet MakeByteSet(const TZarnByteArray& Values);
    std::int64_t DistanceToAnyInSet(const TByteSet& Values);
    std::int64_t DistanceToNoneInSet(const TByteSet& Values);

    std::int64_t Position() const { return FPosition; }
    // Ignored outside 0 to BufferLength().
    void SetPosition(std::int64_t Value);
    std::int64_t BufferLength() const { return FBufferLength; }
    // Resizes the source (a memory block cannot grow past its length); negative is ignored.
    void SetBufferLength(std::int64_t Value);
    TZarnBufferSource SourceType() const { return FSourceType; }

    void Reset();

private:
    // Bytes at Offset of an in-memory source; nullptr for a stream.
    const std::uint8_t* MemoryData() const;
    // First distance from the position at which Hit(byte) holds, or -1.
    template <typename THit> std::int64_t Scan(THit Hit);

    std::int64_t FPosition = 0;
    std::int64_t FBufferLength = 0;
    TZarnBufferSource FSourceType = bsByteArray;
    std::string FAnsiStringSource;
    TZarnByteArray FByteArraySource;
    TStream* FStreamSource = nullptr;
    std::unique_ptr<TStream> FOwnedStream; // a file the buffer opened itself
    const std::uint8_t* FPointerSource = nullptr;
    std::int64_t FPointerMax = 0;
};
