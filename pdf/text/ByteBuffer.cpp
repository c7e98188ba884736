/*
 * Reads bytes from whichever single source the last setter installed, keeping one position and
 * length that every read advances and clips against. In-memory sources are served straight from
 * MemoryData, while a stream is seeked to the position and read into a new array on each call.
 * Every setter goes through Reset, so the previous source is dropped and a file the buffer opened
 * is released before the next takes over. Scans look ahead from the position and put it back, so
 * they mix freely with reads.
 */
#include "pdf/text/ByteBuffer.h"

#include "pdf/reader/LibraryHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Stream sources are scanned a chunk at a time, so that finding a token's end costs a few
// reads instead of one read per byte.
constexpr std::int64_t ScanChunk = 1024;
} // namespace

void TZarnBuffer::Reset()
{
    // Releasing the owned file here also covers the destructor, which calls Reset.
    FOwnedStream.reset();
    FSourceType = bsByteArray;
    FBufferLength = 0;
    FPosition = 0;
    FByteArraySource.clear();
    FAnsiStringSource.clear();
    FStreamSource = nullptr;
    FPointerSource = nullptr;
    FPointerMax = 0;
}

void TZarnBuffer::SetAnsiStringSource(std::string Source)
{
    Reset();
    FSourceType = bsAnsiString;
    FAnsiStringSource = std::move(Source);
    FBufferLength = std::int64_t(FAnsiStringSource.size());
}

void TZarnBuffer::SetByteArraySource(const TZarnByteArray& ByteArray)
{
    Reset();
    FSourceType = bsByteArray;
    FByteArraySource = ByteArray;
    FBufferLength = std::int64_t(FByteArraySource.size());
}

void TZarnBuffer::SetStreamSource(TStream* Stream)
{
    Reset();
    FSourceType = bsStream;
    FStreamSource = Stream;
    // A null stream gives length 0, so every read returns empty without touching it.
    FBufferLength = Stream ? Stream->GetSize() : 0;
}

void TZarnBuffer::SetPointerSource(const void* Data, std::uint32_t Length)
{
    Reset();
    FSourceType = bsPointer;
    FPointerSource = static_cast<const std::uint8_t*>(Data);
    // A null block gives length 0; FPointerMax keeps the given length as the ceiling for
    // SetBufferLength.
    FBufferLength = Data ? Length : 0;
    FPointerMax = FBufferLength;
}

void TZarnBuffer::SetFileSource(const std::u16string& FileName)
{
    Reset();
    std::unique_ptr<TStream> File = ZarnCreateFileStream(FileName, fmOpenRead | fmShareDenyWrite);
    FSourceType = bsStream;
    // The raw pointer is taken before the move; FOwnedStream then keeps the file alive until the
    // next Reset.
    FStreamSource = File.get();
    FOwnedStream = std::move(File);
    FBufferLength = FStreamSource->GetSize();
}

const std::uint8_t* TZarnBuffer::MemoryData() const
{
    switch (FSourceType)
    {
    case bsAnsiString:
        return reinterpret_cast<const std::uint8_t*>(FAnsiStringSource.data());
    case bsByteArray:
        return FByteArraySource.data();
    case bsPointer:
        return FPointerSource;
    case bsStream:
        break;
    }
    return nullptr;
}

TZarnByteArray TZarnBuffer::ReadByteArray(std::int64_t ByteCount)
{
    // The count is clipped to what remains: with length 10 and position 8, asking for 4 gives 2
    // bytes; a negative request or a position at the end gives an empty array.
    const std::int64_t Count = std::min(ByteCount, FBufferLength - FPosition);
    TZarnByteArray Result;
    if (Count <= 0)
    {
        return Result;
    }
    Result.resize(std::size_t(Count));
    if (FSourceType == bsStream)
    {
        // A stream that delivers less leaves zeros in the rest.
        FStreamSource->Seek(FPosition, soBeginning);
        FStreamSource->Read(Result.data(), Count);
    }
    else
    {
        std::memcpy(Result.data(), MemoryData() + FPosition, std::size_t(Count));
    }
    // The position moves by the full count even when the stream delivered fewer bytes.
    FPosition += Count;
    return Result;
}

std::uint8_t TZarnBuffer::ReadByte()
{
    // Parsers read byte by byte: in memory the byte is at hand without an array.
    if (FSourceType != bsStream)
    {
        // Out of range in either direction gives 0 and leaves the position as it is.
        if (FPosition >= FBufferLength || FPosition < 0)
        {
            return 0;
        }
        return MemoryData()[FPosition++];
    }
    const TZarnByteArray Bytes = ReadByteArray(1);
    return Bytes.empty() ? 0 : Bytes[0];
}

std::uint16_t TZarnBuffer::ReadWord()
{
    const TZarnByteArray Bytes = ReadByteArray(2);
    // Little-endian: bytes 34 12 give 0x1234; a single remaining byte gives 0 but is still
    // consumed.
    return Bytes.size() < 2 ? 0 : std::uint16_t(Bytes[0] | Bytes[1] << 8);
}

std::uint32_t TZarnBuffer::ReadCardinal()
{
    const TZarnByteArray Bytes = ReadByteArray(4);
    if (Bytes.size() < 4)
    {
        return 0;
    }
    // Bytes 78 56 34 12 give 0x12345678.
    return std::uint32_t(Bytes[0]) | std::uint32_t(Bytes[1]) << 8 |
           std::uint32_t(Bytes[2]) << 16 | std::uint32_t(Bytes[3]) << 24;
}

std::string TZarnBuffer::ReadAnsiString(std::int64_t StringLength)
{
    // A negative length is taken as 0, which returns an empty string.
    const std::int64_t Count = std::min(std::max<std::int64_t>(StringLength, 0),
                                        FBufferLength - FPosition);
    if (Count <= 0)
    {
        return {};
    }
    if (FSourceType != bsStream)
    {
        std::string Result(reinterpret_cast<const char*>(MemoryData() + FPosition),
                           std::size_t(Count));
        FPosition += Count;
        return Result;
    }
    const TZarnByteArray Bytes = ReadByteArray(Count);
    return {Bytes.begin(), Bytes.end()};
}

template <typename THit> std::int64_t TZarnBuffer::Scan(THit Hit)
{
    if (FSourceType != bsStream)
    {
        // In memory the bytes are at hand: the same answer without copying chunks.
        const std::uint8_t* Data = MemoryData();
        for (std::int64_t i = FPosition; i < FBufferLength; ++i)
        {
            if (Hit(Data[i]))
            {
                // The answer is relative to the position: position 5 with a hit at index 9 gives
                // 4.
                return i - FPosition;
            }
        }
        return -1;
    }
    const std::int64_t Saved = FPosition;
    std::int64_t Offset = 0;
    std::int64_t Result = -1;
    for (;;)
    {
        // Each ReadByteArray advances FPosition by the chunk, so successive chunks follow one
        // another; Offset counts the bytes before the current chunk.
        const TZarnByteArray Chunk = ReadByteArray(ScanChunk);
        for (std::size_t i = 0; i < Chunk.size(); ++i)
        {
            if (Hit(Chunk[i]))
            {
                // A hit at byte 10 of the third chunk gives 2048 + 10 = 2058.
                Result = Offset + std::int64_t(i);
                break;
            }
        }
        // A chunk shorter than ScanChunk means the end was reached.
        if (Result >= 0 || std::int64_t(Chunk.size()) < ScanChunk)
        {
            break;
        }
        Offset += ScanChunk;
    }
    FPosition = Saved;
    return Result;
}

std::int64_t TZarnBuffer::DistanceToByte(std::uint8_t Value)
{
    return Scan([Value](std::uint8_t B) { return B == Value; });
}

std::int64_t TZarnBuffer::DistanceToOtherByte(std::uint8_t Value)
{
    return Scan([Value](std::uint8_t B) { return B != Value; });
}

TZarnBuffer::TByteSet TZarnBuffer::MakeByteSet(const TZarnByteArray& Values)
{
    // Value-initialised to all false; repeated values just set the same entry again.
    TByteSet Set{};
    for (std::uint8_t V : Values)
    {
        Set[V] = true;
    }
    return Set;
}

std::int64_t TZarnBuffer::DistanceToAnyByte(const TZarnByteArray& Values)
{
    return DistanceToAnyInSet(MakeByteSet(Values));
}

std::int64_t TZarnBuffer::DistanceToOtherBytes(const TZarnByteArray& Values)
{
    return DistanceToNoneInSet(MakeByteSet(Values));
}

std::int64_t TZarnBuffer::DistanceToAnyInSet(const TByteSet& Values)
{
    return Scan([&Values](std::uint8_t B) { return Values[B]; });
}

std::int64_t TZarnBuffer::DistanceToNoneInSet(const TByteSet& Values)
{
    return Scan([&Values](std::uint8_t B) { return !Values[B]; });
}

void TZarnBuffer::SetPosition(std::int64_t Value)
{
    // The position may equal the length, meaning at the end.
    if (Value >= 0 && Value <= FBufferLength)
    {
        FPosition = Value;
    }
}

void TZarnBuffer::SetBufferLength(std::int64_t Value)
{
    if (Value < 0)
    {
        return;
    }
    switch (FSourceType)
    {
    case bsAnsiString:
        // Growing pads with zero bytes; shrinking drops the tail.
        FAnsiStringSource.resize(std::size_t(Value));
        break;
    case bsByteArray:
        FByteArraySource.resize(std::size_t(Value));
        break;
    case bsStream:
        // Without a stream the length stays as it was.
        if (!FStreamSource)
        {
            return;
        }
        FStreamSource->SetSize(Value);
        break;
    case bsPointer:
        // A block of 100 bytes asked to become 200 stays at 100; it may shrink and later grow back
        // up to 100.
        Value = std::min(Value, FPointerMax);
        break;
    }
    FBufferLength = Value;
}
