/*
 * Checks TZarnBuffer's reads, scans, position rules and length changes. A parameterized fixture
 * loads the same bytes through each source kind: string, byte array, pointer and stream. Plain
 * tests then cover an empty buffer, changing the length, and a file source that is opened, closed
 * and then missing.
 */
#include "pdf/text/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The same bytes behind each kind of source, so every behaviour is checked on all of them.
class TBufferSources : public ::testing::TestWithParam<TZarnBufferSource>
{
protected:
    // FBytes and FStream are members, so the memory passed to the pointer and stream sources lives
    // as long as the fixture.
    void Use(const std::string& Bytes)
    {
        FBytes = Bytes;
        switch (GetParam())
        {
        case bsAnsiString:
            FBuffer.SetAnsiStringSource(FBytes);
            break;
        case bsByteArray:
            FBuffer.SetByteArraySource(TZarnByteArray(FBytes.begin(), FBytes.end()));
            break;
        case bsPointer:
            FBuffer.SetPointerSource(FBytes.data(), std::uint32_t(FBytes.size()));
            break;
        case bsStream:
            FStream = std::make_unique<TTamselMemoryStream>(FBytes);
            FBuffer.SetStreamSource(FStream.get());
            break;
        }
    }

    std::string FBytes;
    std::unique_ptr<TTamselMemoryStream> FStream;
    TZarnBuffer FBuffer;
};

// Multi-byte reads are little-endian: "ab" is 0x61 in the low byte and 0x62 in the high byte,
// giving 0x6261. A read that lacks bytes returns 0 but still moves to the end.
TEST_P(TBufferSources, ReadsLittleEndianAndStopsAtTheEnd)
{
    Use("ab");
    EXPECT_EQ(FBuffer.ReadWord(), 0x6261);
    EXPECT_EQ(FBuffer.Position(), 2);

    Use("a");
    EXPECT_EQ(FBuffer.ReadWord(), 0) << "one byte is too few, and is consumed all the same";
    EXPECT_EQ(FBuffer.Position(), 1);

    // The four bytes give 0x84030201. The fifth byte alone is too few for ReadInteger, which
    // returns 0 and moves past it to position 5.
    Use(std::string("\x01\x02\x03\x84\x05", 5));
    EXPECT_EQ(FBuffer.ReadCardinal(), 0x84030201u);
    EXPECT_EQ(FBuffer.ReadInteger(), 0) << "fewer than four bytes left";
    EXPECT_EQ(FBuffer.Position(), 5);

    Use("xyzabc");
    FBuffer.SetPosition(3);
    // Asking for 10 bytes at position 3 gives the 3 that are left. A negative count gives an empty
    // string and leaves the position where it was.
    EXPECT_EQ(FBuffer.ReadAnsiString(10), "abc");
    FBuffer.SetPosition(3);
    EXPECT_EQ(FBuffer.ReadAnsiString(-5), "");
    EXPECT_EQ(FBuffer.Position(), 3);
    EXPECT_EQ(FBuffer.ReadByteArray(2), (TZarnByteArray{'a', 'b'}));
    EXPECT_EQ(FBuffer.ReadByte(), 'c');
    EXPECT_EQ(FBuffer.ReadByte(), 0);
}

// Each Distance call counts from the current position to the first match and returns -1 when there
// is none. None of them moves the position.
TEST_P(TBufferSources, ScansWithoutMoving)
{
    Use("abc");
    struct TCase
    {
        std::int64_t Distance;
        std::int64_t Expected;
        const char* Why;
    };
    // The distances are taken when the array is built, all from position 0 in "abc".
    const TCase Cases[] = {
        {FBuffer.DistanceToByte('c'), 2, "byte found"},
        {FBuffer.DistanceToByte('z'), -1, "byte absent"},
        {FBuffer.DistanceToOtherByte('a'), 1, "first byte that differs"},
        {FBuffer.DistanceToAnyByte({'x', 'b'}), 1, "one of a set"},
        {FBuffer.DistanceToOtherBytes({'a', 'b', 'c'}), -1, "every byte is in the set"},
    };
    for (const TCase& Case : Cases)
    {
        EXPECT_EQ(Case.Distance, Case.Expected) << Case.Why;
    }
    EXPECT_EQ(FBuffer.Position(), 0);

    // Chunk borders are crossed (stream sources are read 1,024 bytes at a time).
    Use(std::string(3000, 'a') + "b" + std::string(10, 'a'));
    EXPECT_EQ(FBuffer.DistanceToByte('b'), 3000);
    EXPECT_EQ(FBuffer.DistanceToOtherByte('a'), 3000);
    EXPECT_EQ(FBuffer.DistanceToAnyByte({'b'}), 3000);
    EXPECT_EQ(FBuffer.DistanceToOtherBytes({'a'}), 3000);
    // From just past the only 'b', no 'b' remains, so the result is -1 and the position stays put.
    FBuffer.SetPosition(3001);
    EXPECT_EQ(FBuffer.DistanceToByte('b'), -1);
    EXPECT_EQ(FBuffer.Position(), 3001);
}

TEST_P(TBufferSources, PositionStaysWithinTheData)
{
    Use("abc");
    FBuffer.SetPosition(3);
    EXPECT_EQ(FBuffer.Position(), 3) << "the end itself is a position";
    // Positions past the end or below zero are ignored rather than clamped, so the position stays
    // 3.
    FBuffer.SetPosition(4);
    FBuffer.SetPosition(-1);
    EXPECT_EQ(FBuffer.Position(), 3);
    EXPECT_EQ(FBuffer.ReadByte(), 0);
    // With an empty set every byte is "other", yet at the end there is no byte left, so the result
    // is -1.
    EXPECT_EQ(FBuffer.DistanceToOtherBytes({}), -1);
}

// Every TEST_P above runs once for each of the four source kinds.
INSTANTIATE_TEST_SUITE_P(AllSources, TBufferSources,
                         ::testing::Values(bsAnsiString, bsByteArray, bsPointer, bsStream));

TEST(ByteBuffer, EmptyBufferGivesNothing)
{
    TZarnBuffer Buffer;
    // A new buffer reports a byte-array source with no data, so every read gives 0 or empty and
    // every scan gives -1.
    EXPECT_EQ(Buffer.SourceType(), bsByteArray);
    EXPECT_EQ(Buffer.ReadByte(), 0);
    EXPECT_EQ(Buffer.ReadCardinal(), 0u);
    EXPECT_TRUE(Buffer.ReadByteArray(4).empty());
    EXPECT_EQ(Buffer.DistanceToByte(0), -1);
    EXPECT_EQ(Buffer.DistanceToOtherByte(0), -1);
}

TEST(ByteBuffer, LengthChanges)
{
    TZarnBuffer Buffer;
    Buffer.SetAnsiStringSource("abcdef");
    // Shrinking the length to 2 leaves the position at 5, beyond the data, so reads there give
    // nothing. A negative length is ignored.
    Buffer.SetPosition(5);
    Buffer.SetBufferLength(2);
    EXPECT_EQ(Buffer.BufferLength(), 2);
    EXPECT_EQ(Buffer.Position(), 5) << "the position is not moved";
    EXPECT_TRUE(Buffer.ReadAnsiString(1).empty());
    Buffer.SetBufferLength(-1);
    EXPECT_EQ(Buffer.BufferLength(), 2);

    const char Block[] = "xyz";
    Buffer.SetPointerSource(Block, 3);
    // A pointer source keeps the block's own 3 bytes as its upper limit.
    Buffer.SetBufferLength(100);
    EXPECT_EQ(Buffer.BufferLength(), 3) << "a memory block cannot grow";
}

TEST(ByteBuffer, FileSource)
{
    const std::filesystem::path Path =
        std::filesystem::temp_directory_path() / "tallowby_byte_buffer_test.bin";
    // "file bytes" is 10 bytes, with the space at offset 4.
    std::ofstream(Path, std::ios::binary) << "file bytes";
    TZarnBuffer Buffer;
    Buffer.SetFileSource(Path.u16string());
    EXPECT_EQ(Buffer.SourceType(), bsStream);
    EXPECT_EQ(Buffer.BufferLength(), 10);
    EXPECT_EQ(Buffer.DistanceToByte(' '), 4);
    EXPECT_EQ(Buffer.ReadAnsiString(4), "file");
    // The file is closed before removing it, so the removal does not depend on how the platform
    // treats open files. Opening the removed path must then throw.
    Buffer.Reset(); // closes the file
    std::filesystem::remove(Path);

    EXPECT_ANY_THROW(Buffer.SetFileSource(Path.u16string()));
}

} // namespace
