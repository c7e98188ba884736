/*
 * Tests stream decoding in two ways: through a stream's /Filter and /DecodeParms chain, and by
 * calling each decoder directly. The decoders covered are Flate, ASCII85, ASCIIHex, RunLength and
 * LZW, plus the PNG and TIFF predictors. Local helpers build the encoded inputs: PngEncode applies
 * PNG row filters, LzwEncode writes LZW codes at the widths the decoder reads, and RandomText
 * gives the same seeded text on every run. DecodeWith parses dictionary text into a fresh
 * TPDFStructure and decodes a stream built from it. The tests also check the flags that report
 * damaged, cut or badly checksummed data, and that a decoded prefix matches the start of the whole
 * decode.
 */
#include "pdf/reader/Ascii85.h"
#include "pdf/reader/Flate.h"
#include "pdf/reader/LZWDecompressor.h"
#include "pdf/reader/PDFObjects.h"

#include "TestBytes.h"
#include "TestStreamData.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// A stream with the dictionary given as PDF text and the stored bytes.
std::string DecodeWith(const std::string& Dictionary, const std::string& Stored,
                       const TPDFFindObjectEvent& Lookup = nullptr)
{
    TPDFStructure s;
    auto* dict = PDFCast<TPDFDictionary>(s.Decode(Dictionary));
    // Lookup defaults to nullptr, and then an indirect /Filter stays unresolved; the test at the
    // end of the chain test expects the stored bytes back in that case.
    return s.NewStreamWithDict(Stored, dict)->GetDecodedStreamWithLookup(Lookup);
}

// PNG filtering of rows of Length bytes, the encoder side of the predictor.
std::string PngEncode(const std::string& Raw, int Length, int Bpp, const std::vector<int>& Types)
{
    std::string out;
    // Neighbours above the first row or left of a row's start read as 0, which is the value a PNG
    // predictor uses for missing pixels.
    const auto at = [&](int row, int j) -> int {
        return row < 0 || j < 0 ? 0
                                : static_cast<unsigned char>(Raw[std::size_t(row * Length + j)]);
    };
    // One output row per Length input bytes, and each row is led by its filter type byte.
    for (int row = 0; row * Length < int(Raw.size()); ++row) {
        // Types are used in turn, row by row. With {0, 1, 2, 3, 4, 7}, row 6 takes type 0 again.
        // Type 7 falls to the default, so its bytes go out unpredicted, and the predictor test
        // expects them back unchanged.
        const int type = Types[std::size_t(row) % Types.size()];
        out += char(type);
        for (int j = 0; j < Length; ++j) {
            const int x = at(row, j);
            // a is the byte Bpp places to the left, which is the same byte of the previous pixel.
            // b is the byte directly above, and c is the byte above a.
            const int a = at(row, j - Bpp);
            const int b = at(row - 1, j);
            const int c = at(row - 1, j - Bpp);
            int predicted = 0;
            switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                // a and b are both 0 to 255, so integer division is the floor of their mean, as
                // the Average filter needs.
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = PaethPredictor(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c));
                break;
            default:
                break;
            }
            // The difference keeps only its low 8 bits. For example, x = 1 with predicted = 3 is
            // written as 0xFE.
            out += char(x - predicted);
        }
    }
    return out;
}

// LZW encoding with the code widths the PDF decoder expects; a clear code every 3800 codes.
std::string LzwEncode(std::string_view Data, bool Early)
{
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    // Codes are packed most significant bit first. For emit(256, 9), bits becomes 256 and count
    // becomes 9. The byte 256 >> 1 = 0x80 goes out, one bit stays, and the mask clears it to 0.
    // That is the leading 0x80 the LZW test's early-change input starts with.
    const auto emit = [&](std::uint32_t code, int width) {
        bits = bits << width | code;
        count += width;
        while (count >= 8) {
            out += char(bits >> (count - 8));
            count -= 8;
        }
        bits &= (1u << count) - 1;
    };
    std::map<std::string, std::uint32_t> table;
    // Codes 256 and 257 are the clear and end codes, so the first string added to the table gets
    // 258.
    std::uint32_t next = 258;
    int emitted = 0;
    const auto reset = [&] {
        table.clear();
        for (int i = 0; i < 256; ++i) {
            table[std::string(1, char(i))] = std::uint32_t(i);
        }
        next = 258;
        emitted = 0;
    };
    // The width starts at 9 and gains one bit for each threshold reached. With Early, 10 bits
    // start once emitted reaches 254 (256 + 254 = 510 = 511 - 1). Without Early, they start at
    // 255.
    const auto width = [&] {
        int w = 9;
        for (const int threshold : {511, 1023, 2047}) {
            w += 256 + emitted >= threshold - (Early ? 1 : 0);
        }
        return w;
    };
    reset();
    // The stream opens with a clear code at 9 bits, before any table entry exists.
    emit(256, 9);
    std::string w;
    for (const char c : Data) {
        // Greedy longest match: w grows while w + c is already in the table. w is never empty when
        // its code is emitted, because every single byte is in the table.
        if (table.count(w + c)) {
            w += c;
            continue;
        }
        // The code for w goes out at the current width, and only then is w + c added. This is the
        // order a decoder rebuilding the table one step behind can follow.
        emit(table[w], width());
        ++emitted;
        table[w + c] = next++;
        w = std::string(1, c);
        // A clear code after 3800 codes keeps the table at most 258 + 3800 = 4058 entries, below
        // the 4096 that 12-bit codes can address. The width then drops back to 9 through reset.
        if (emitted >= 3800) {
            emit(256, width());
            reset();
        }
    }
    // Empty Data leaves w empty, so only the clear and end codes are written.
    if (!w.empty()) {
        emit(table[w], width());
        ++emitted;
    }
    emit(257, width());
    // Leftover bits are padded with zero bits on the right to finish the last byte.
    if (count > 0) {
        out += char(bits << (8 - count));
    }
    return out;
}

// Letters counts consecutive characters from 'a'. The seed fixes the text, so each failure
// reproduces.
std::string RandomText(std::size_t Size, unsigned Seed, char Letters = 4)
{
    std::mt19937 random(Seed);
    std::string text(Size, ' ');
    for (char& c : text) {
        c = char('a' + random() % unsigned(Letters));
    }
    return text;
}

} // namespace

TEST(StreamFilters, TheChainFollowsFilterAndDecodeParms)
{
    const std::string text = "BT /F1 12 Tf (Hello) Tj ET";
    const std::string flate = Deflate(text);
    const std::string raw = "raw bytes";
    struct TCase
    {
        std::string Dictionary;
        std::string Stored;
        std::string Expected;
        const char* Why;
    };
    // Row one has type 0 and holds "abcd". Row two has type 2 (Up) with every delta 1, so it
    // decodes to "bcde", giving "abcdbcde".
    std::string rows; // two rows of 4 bytes, PNG Up on the second
    rows += std::string("\x00"
                        "abcd",
                        5);
    rows += std::string("\x02\x01\x01\x01\x01", 5);
    const TCase cases[] = {
        {"<<>>", raw, raw, "no /Filter"},
        {"<</Filter []>>", raw, raw, "an empty list"},
        {"<</Filter 5>>", raw, raw, "a number is no filter"},
        {"<</Filter /FlateDecode>>", flate, text, ""},
        {"<</Filter /Fl>>", flate, text, "short name"},
        {"<</Filter [/FlateDecode /DCTDecode]>>", flate, text, "image data stay encoded"},
        {"<</Filter /AHx>>", "616263", "616263", "AHx is not recognised"},
        {"<</Filter /ASCIIHexDecode>>", "61 62\n63>", "abc", "the end marker is skipped"},
        {"<</Filter /ASCIIHexDecode>>", "616", "a`", "an odd digit gets a 0"},
        {"<</Filter [/ASCIIHexDecode /FlateDecode]>>", ToHex(flate) + ">", text, "two filters"},
        {"<</Filter /RL>>",
         std::string("\x02"
                     "abc"
                     "\xFE"
                     "x"
                     "\x80"
                     "zz",
                     9),
         "abcxxx", "run length"},
        {"<</Filter /FlateDecode /DP <</Predictor 12 /Columns 4>>>>", Deflate(rows), "abcdbcde",
         "/DP when /DecodeParms is absent"},
        {"<</Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null <</Predictor 12 "
         "/Columns 4>>]>>",
         ToHex(Deflate(rows)), "abcdbcde", "parameters paired by position"},
        {"<</Filter [/Foo 7 /FlateDecode] /DecodeParms [null <</Predictor 12 /Columns 4>>]>>",
         Deflate(rows), "abcdbcde", "the number takes no place in the list"},
        {"<</Filter /FlateDecode /DecodeParms <</Predictor (12) /Columns 4>>>>", Deflate(rows),
         rows, "a malformed parameter takes its default (no predictor)"},
        {"<</Filter [/ASCII85Decode /FlateDecode]>>",
         "GhR3G;:'MC<%p.,#Y@tAn4:gGak'Jta\\m'e!<?)u#.=~>", text,
         "ASCII85 of zlib data (Python's zlib and base64)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeWith(c.Dictionary, c.Stored), c.Expected) << c.Dictionary << " " << c.Why;
        // A prefix is the decoded data cut, whichever way the chain gets there.
        TPDFStructure s;
        // A second stream from the same dictionary checks prefixes. Sizes 0, 1, 5, the full length
        // and one past it are tried, and substr caps the last one at the full length.
        TPDFStream* stream =
            s.NewStreamWithDict(c.Stored, PDFCast<TPDFDictionary>(s.Decode(c.Dictionary)));
        for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{5},
                                        c.Expected.size(), c.Expected.size() + 1}) {
            EXPECT_EQ(stream->GetDecodedPrefixWithLookup(nullptr, bytes),
                      c.Expected.substr(0, bytes))
                << c.Dictionary << " " << c.Why << ", prefix of " << bytes;
        }
    }
    // /A85 is taken as the short name for ASCII85Decode.
    EXPECT_EQ(DecodeWith("<</Filter /A85>>", "9jqo^BlbD-BleB1DJ+*+F(f,q~>"),
              "Man is distinguished");

    // An indirect /Filter and indirect items resolve through the caller's lookup.
    TPDFStructure names;
    // The name lives in a structure of its own, which outlives every lookup made below.
    TPDFName* flateName = names.NewName("FlateDecode");
    // Only object 9 resolves. In the list [9 0 R 8 0 R], 8 0 R answers nullptr, yet the data still
    // inflate, so the unresolved item adds no filter.
    const TPDFFindObjectEvent lookup = [flateName](TPDFIndRef* Ref) -> TPDFObject* {
        return Ref->ObjNum == 9 ? flateName : nullptr;
    };
    EXPECT_EQ(DecodeWith("<</Filter 9 0 R>>", flate, lookup), text);
    EXPECT_EQ(DecodeWith("<</Filter [9 0 R 8 0 R]>>", flate, lookup), text);
    EXPECT_EQ(DecodeWith("<</Filter 9 0 R>>", flate), flate) << "no lookup, no resolver";

    TPDFStructure s;
    // The leading FE FF marks UTF-16 big-endian text, so 04 16 comes back as the single character
    // U+0416.
    EXPECT_EQ(s.NewStreamWithDict("\xFE\xFF\x04\x16", s.NewDictionary())->GetDecodedTextStream(),
              u"\u0416");
}

TEST(StreamFilters, FlateKeepsWhatCameBeforeDamage)
{
    const std::string text = RandomText(100000, 1, 26);
    const std::string flate = Deflate(text);
    // Bytes after the end of the zlib data are ignored, whether a newline or other text.
    EXPECT_EQ(InflateStr(flate + "\n"), text) << "a newline after the data";
    EXPECT_EQ(InflateStr(flate + "garbage after the end"), text);
    // Half the compressed data must still give more than 10000 bytes, all of them a prefix of the
    // text.
    const std::string cut = InflateStr(flate.substr(0, flate.size() / 2));
    EXPECT_GT(cut.size(), 10000u);
    EXPECT_EQ(cut, text.substr(0, cut.size())) << "a stream cut in the middle";
    std::string damaged = flate;
    // Flipping bits in a middle byte damages the data. The decode must keep at least the first
    // 1000 bytes inflated before the damage.
    damaged[damaged.size() / 2] ^= 0x55;
    const std::string before = InflateStr(damaged);
    ASSERT_GT(before.size(), 1000u) << "damage keeps what was inflated before it";
    EXPECT_EQ(before.substr(0, 1000), text.substr(0, 1000));
    // A prefix of a damaged or cut stream is the same prefix of what a whole decode keeps.
    TPDFStructure s;
    TPDFStream* stream =
        s.NewStreamWithDict(flate.substr(0, flate.size() / 2),
                            PDFCast<TPDFDictionary>(s.Decode("<</Filter /FlateDecode>>")));
    // A 4096-byte prefix of the cut stream equals the start of the whole decode. A limit of 1 MiB
    // is larger than the cut output, so it returns all of it.
    EXPECT_EQ(stream->GetDecodedPrefixWithLookup(nullptr, 4096), cut.substr(0, 4096));
    EXPECT_EQ(stream->GetDecodedPrefixWithLookup(nullptr, 1u << 20), cut);
    EXPECT_EQ(InflateStr(""), "");
    EXPECT_EQ(InflateStr("not zlib at all"), "");
    // The fields are predictor, colours, bits, columns, as in the predictor tests. Input that is
    // not zlib stays empty even with predictor 12 asked for.
    EXPECT_EQ(InflateStrParms("not zlib", {12, 1, 8, 4, false, {}}), "");
}

// Damage is told apart from data that are merely cut short or carry a wrong checksum: those
// give all the bytes the file holds.
TEST(StreamFilters, FlateSaysWhenItsDataAreDamaged)
{
    const std::string text = RandomText(20000, 1, 26);
    const std::string flate = Deflate(text);
    std::string badChecksum = flate;
    // The last four bytes of zlib data are the Adler-32 checksum, so flipping a bit here only
    // breaks the checksum.
    badChecksum.back() ^= 0x01;
    std::string badHeader = flate;
    // The second zlib header byte holds the check bits of the header, so one flipped bit makes the
    // header invalid.
    badHeader[1] ^= 0x01;
    struct TCase
    {
        std::string Data;
        std::string Expected;
        bool Damaged;
        bool ChecksumWrong;
        const char* Why;
    };
    const TCase cases[] = {
        {flate, text, false, false, "whole"},
        {flate.substr(0, flate.size() - 4), text, false, false, "without its checksum"},
        {badChecksum, text, false, true, "a checksum that does not match"},
        {flate.substr(0, flate.size() / 2), "", false, false, "cut short"},
        {DeflateThenDamage(text), text, true, false, "a block of no type after the text"},
        {badHeader, "", true, false, "a damaged header"},
        {"not zlib at all", "", true, false, "no zlib data"},
    };
    for (const TCase& c : cases) {
        bool damaged = false;
        bool checksumWrong = false;
        const std::string inflated =
            InflateStr(c.Data, ReaderLimits::MaxDecodedStream, &damaged, &checksumWrong);
        // An empty Expected leaves the output unchecked, as for the cut-short case, where only the
        // flags are compared.
        if (!c.Expected.empty()) {
            EXPECT_EQ(inflated, c.Expected) << c.Why;
        }
        EXPECT_EQ(damaged, c.Damaged) << c.Why;
        EXPECT_EQ(checksumWrong, c.ChecksumWrong) << c.Why;
        // The same through a stream's filter chain, predictor or not.
        TPDFStructure s;
        // The damage and checksum flags must be reported the same with a TIFF predictor after
        // Flate as without one.
        for (const char* dict : {"<</Filter /FlateDecode>>",
                                 "<</Filter /FlateDecode /DecodeParms << /Predictor 2 >> >>"}) {
            bool chained = false;
            bool chainedChecksum = false;
            s.NewStreamWithDict(c.Data, PDFCast<TPDFDictionary>(s.Decode(dict)))
                ->GetDecodedStreamWithLookup(nullptr, &chained, &chainedChecksum);
            EXPECT_EQ(chained, c.Damaged) << c.Why << " " << dict;
            EXPECT_EQ(chainedChecksum, c.ChecksumWrong) << c.Why << " " << dict;
        }
    }
}

// The other filters say where their data stop on bad data, as Flate does: ASCII85 and
// ASCIIHex as encoded data, LZW and RunLength as compressed data; data that merely end without
// their end marker are no damage.
TEST(StreamFilters, EachFilterSaysWhereItsDataStop)
{
    // Nine-bit codes as LZW writes them: the clear code, "A", then code 300, which names a
    // string the table has not made yet (it would make 258 next), then the end code.
    std::string pastTheTable;
    std::uint32_t bits = 0;
    int count = 0;
    // The codes are clear, 'A', the out-of-table 300, 'B' and end, each packed at 9 bits most
    // significant bit first, as LzwEncode does.
    for (const std::uint32_t code : {256u, 65u, 300u, 66u, 257u}) {
        bits = bits << 9 | code;
        count += 9;
        while (count >= 8) {
            pastTheTable += char(bits >> (count - 8));
            count -= 8;
        }
    }
    // The remaining bits are shifted up to fill a final byte, with zero padding.
    pastTheTable += char(bits << (8 - count));
    struct TCase
    {
        std::string Dictionary;
        std::string Stored;
        std::string Expected;
        bool Compressed;
        bool Encoded;
        const char* Why;
    };
    const TCase cases[] = {
        {"<</Filter /ASCII85Decode>>", "87cURD]i,\"Ebo80~>", "Hello World!", false, false, "sound"},
        {"<</Filter /ASCII85Decode>>", "87cURD]i,\"Ebo80", "Hello World!", false, false,
         "no end marker"},
        {"<</Filter /ASCII85Decode>>", "87cUR ~\n>", "Hell", false, false,
         "a line break inside the end marker"},
        {"<</Filter /ASCII85Decode>>", "87cUR{D]i,\"Ebo80~>", "Hell", false, true,
         "a byte out of the digits' range"},
        {"<</Filter /ASCII85Decode>>", "87cUR~x", "Hell", false, true, "\"~\" without \">\""},
        {"<</Filter /ASCII85Decode>>", "87cz~>", std::string(4, '\0'), false, true,
         "\"z\" inside a group"},
        {"<</Filter /ASCII85Decode>>", "87cUR8~>", "Hell", false, true, "a group of one digit"},
        {"<</Filter /ASCIIHexDecode>>", "48 65 6c\n6C 6F>\n", "Hello", false, false, "sound"},
        {"<</Filter /ASCIIHexDecode>>", "48656C6C6F", "Hello", false, false, "no end marker"},
        {"<</Filter /ASCIIHexDecode>>", "4865G6C6F>", std::string("He\0\xC6\xF0", 5), false, true,
         "a byte no hexadecimal digit"},
        {"<</Filter /LZWDecode>>", LzwEncode("Hello World!", true), "Hello World!", false, false,
         "sound"},
        {"<</Filter /LZWDecode>>", pastTheTable, "AAAB", true, false, "a code past the table"},
        {"<</Filter /RunLengthDecode>>", std::string("\x04Hello\x80", 7), "Hello", false, false,
         "sound"},
        {"<</Filter /RunLengthDecode>>", std::string("\x01He\x80\x02llo\x80", 9), "He", true, false,
         "a length byte damaged into the end marker: the runs after it are lost"},
        {"<</Filter /RunLengthDecode>>", std::string("\x06Hello", 6), "Hello", true, false,
         "a length byte that promises more than the data hold"},
        // Each step makes 64 bytes of every two: the fourth fills the decoded-stream limit.
        {"<</Filter [/RL /RL /RL /RL /RL]>>", std::string(16, '\x81'), "", true, false,
         "expanding filters that fill the limit before the chain ends"},
    };
    for (const TCase& c : cases) {
        TPDFStructure s;
        auto* dict = PDFCast<TPDFDictionary>(s.Decode(c.Dictionary));
        bool compressed = false;
        bool encoded = false;
        const std::string decoded =
            s.NewStreamWithDict(c.Stored, dict)
                ->GetDecodedStreamWithLookup(nullptr, &compressed, nullptr, &encoded);
        EXPECT_EQ(decoded, c.Expected) << c.Why;
        EXPECT_EQ(compressed, c.Compressed) << c.Why;
        EXPECT_EQ(encoded, c.Encoded) << c.Why;
    }
}

TEST(StreamFilters, PngPredictorsUndoEveryRowType)
{
    struct TCase
    {
        int Colors;
        int Bits;
        int Columns;
        int Bpp;
    };
    const TCase cases[] = {
        {3, 8, 7, 3}, // RGB: 3 bytes a pixel
        {3, 4, 5, 2}, // 12-bit pixels round up to 2 bytes
        {1, 1, 20, 1}, {4, 16, 3, 8},
        {5, 2, 4, 2}, // 10-bit pixels: 2 bytes (the PNG rule rounds up)
    };
    for (const auto& c : cases) {
        // Row bytes round the row's bits up. For example, 3 colours × 4 bits × 5 columns is 60
        // bits, which makes 8 bytes, with Bpp 2.
        const int length = (c.Bits * c.Colors * c.Columns + 7) / 8;
        // Ten rows of random bytes, seeded by the row length so each case differs.
        const std::string raw = RandomText(std::size_t(length) * 10, unsigned(length), 100);
        const std::string encoded = PngEncode(raw, length, c.Bpp, {0, 1, 2, 3, 4, 7});
        // Predictor 12 names PNG prediction. The decoder must undo each row by its own type byte,
        // whatever the predictor number.
        const TPDFFlateParms parms{12, c.Colors, c.Bits, c.Columns, false, {}};
        EXPECT_EQ(InflateStrParms(Deflate(encoded), parms), raw)
            << c.Colors << " colours, " << c.Bits << " bits";
    }
    // A last row 3 bytes short comes out whole, the missing bytes zero.
    const std::string raw = RandomText(20, 3);
    const std::string encoded = PngEncode(raw, 5, 1, {1});
    const TPDFFlateParms parms{12, 1, 8, 5, false, {}};
    // The last encoded row loses its final 3 bytes before compression.
    const std::string decoded =
        InflateStrParms(Deflate(encoded.substr(0, encoded.size() - 3)), parms);
    ASSERT_EQ(decoded.size(), 20u);
    EXPECT_EQ(decoded.substr(0, 17), raw.substr(0, 17));
    // The missing deltas decode as zero, so with Sub and Bpp 1 each missing byte repeats byte 16.
    EXPECT_EQ(decoded.substr(17), std::string(3, decoded[16]))
        << "Sub adds the left neighbour to the zeros";
    // Columns 0 gives no row length, and the decode returns nothing at all rather than the raw
    // data.
    EXPECT_EQ(InflateStrParms(Deflate("abc"), {12, 1, 8, 0, false, {}}), "")
        << "no row length: nothing";
}

TEST(StreamFilters, TiffPredictorAddsAlongEachRow)
{
    struct TCase
    {
        int Colors;
        int Bits;
        int Columns;
        std::string Stored;
        std::string Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {3, 8, 2, "\x01\x02\x03\x01\x01\x01", "\x01\x02\x03\x02\x03\x04", "3 places before"},
        {1, 1, 8, "\x5A", "\x6C", "bit by bit, XOR along the row"},
        {1, 4, 4, "\x11\x1F", "\x12\x32", "nibbles modulo 16"},
        {1, 2, 4, "\x55", "\x6C", "two-bit samples: 1, 2, 3, 0"},
        {2, 16, 2, std::string("\x00\x01\xFF\xFF\x00\x02\x00\x02", 8),
         std::string("\x00\x01\xFF\xFF\x00\x03\x00\x01", 8), "16-bit samples, big-endian"},
        {1, 8, 3, "\x01\x01\x01\x05\x05", "\x01\x02\x03\x05\x0A\x0A",
         "rows start afresh; a short row is padded, then predicted"},
        {1, 3, 8, "\x12\x34\x56", "\x12\x34\x56", "no rule for 3 bits: unchanged"},
    };
    for (const auto& c : cases) {
        // Predictor 2 is TIFF prediction, where each sample adds the one before it in its row. For
        // 4-bit samples 1, 1, 1, F, the running sums modulo 16 are 1, 2, 3, 2, which pack as 0x12
        // 0x32.
        const TPDFFlateParms parms{2, c.Colors, c.Bits, c.Columns, false, {}};
        EXPECT_EQ(InflateStrParms(Deflate(c.Stored), parms), c.Expected) << c.Why;
    }
}

TEST(StreamFilters, Ascii85)
{
    struct TCase
    {
        std::string Source;
        std::string Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {"9jqo^BlbD-BleB1DJ+*+F(f,q", "Man is distinguished", "Python base64.a85encode"},
        {"!!`uK*$Zpf3'Tl,<*NgGE-HbbN0B^(W3<YC`66T^i90P$qu",
         std::string("\x00\x07\x0E\x15\x1C\x23\x2A\x31\x38\x3F\x46\x4D\x54\x5B\x62\x69\x70\x77"
                     "\x7E\x85\x8C\x93\x9A\xA1\xA8\xAF\xB6\xBD\xC4\xCB\xD2\xD9\xE0\xE7\xEE\xF5\xFC",
                     37),
         "binary bytes"},
        {"87cURD]i,\"Ebo80~>", "Hello World!", "five digits then the end marker"},
        {"87cUR~>", "Hell", ""},
        {"87cU~>", "Hel", "a final group of four digits"},
        {"z", std::string(4, '\0'), ""},
        {"!!", std::string(1, '\0'), "two digits give one byte"},
        {"!", "", "a single digit gives nothing"},
        {"87c\r\nUR", "Hell", "a line break inside a group"},
        {"~>87cUR", "", "starts with the end marker"},
        {"87cUR\f87cUR", "Hell", "a form feed stops the scan"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // The decoder is called directly, so no end-marker handling from the stream chain is
        // involved.
        EXPECT_EQ(Ascii85Decode(c.Source), c.Expected) << c.Source << " " << c.Why;
    }
}

TEST(StreamFilters, LzwDecodesWithAndWithoutEarlyChange)
{
    TPDFLZWDecompressor early;
    early.FEarlyChange = true;
    // The early-change decoder reads the same code widths LzwEncode writes with Early set. Its
    // first byte, 0x80, is the 9-bit clear code traced in LzwEncode.
    EXPECT_EQ(early.Decompress("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01"), "-----A---B");
    EXPECT_EQ(TPDFLZWDecompressor().Decompress("\x80\x0B"), "") << "fewer than three bytes";

    // Long enough for 10, 11 and 12-bit codes and clear codes.
    const std::string text = RandomText(60000, 5);
    for (const bool earlyChange : {true, false}) {
        TPDFLZWDecompressor decoder;
        decoder.FEarlyChange = earlyChange;
        EXPECT_EQ(decoder.Decompress(LzwEncode(text, earlyChange)), text) << earlyChange;
    }
    // Without /DecodeParms the decoder must apply early change, matching LzwEncode with Early
    // true.
    EXPECT_EQ(DecodeWith("<</Filter /LZWDecode>>", LzwEncode(text, true)), text)
        << "EarlyChange defaults to 1";
    EXPECT_EQ(DecodeWith("<</Filter /LZWDecode /DecodeParms <</EarlyChange 0>>>>",
                         LzwEncode(text, false)),
              text);
    // /LZW is not taken as a short name, so the stored byte comes back unchanged.
    EXPECT_EQ(DecodeWith("<</Filter /LZW>>", "x"), "x") << "LZW is not recognised";

    // Predictor 2 with 2 colours, 8 bits and 2 columns gives rows of 4 bytes. In 01 02 01 01,
    // bytes 3 and 4 add the pixel before them, giving 02 and 03. The fifth byte, 05, is an
    // incomplete row and is kept as it is.
    const TPDFLZWParms parms{2, 2, 8, 2, false, {}};
    EXPECT_EQ(TPDFLZWDecompressor().Decompress(LzwEncode("\x01\x02\x01\x01\x05", false), parms),
              "\x01\x02\x02\x03\x05")
        << "predictor 2 on 8-bit samples; the partial row stays";
}
