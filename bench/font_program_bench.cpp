// A page's font with an embedded TrueType program of about 1 MB (2,700 generated glyph
// outlines, post names, a cmap and metrics for each): what font analysis costs against one
// plain pass that decodes every outline of the glyf table, which text never does. Target:
// the analysis costs less than the pass (the "ratio" counter, analysis over outlines, below
// 1). Argument 0 embeds the program as it is, 1 Flate-compressed (the pass then inflates it
// too, as drawing would).

#include "pdf/reader/PDFObjects.h"
#include "pdf/text/FontCollection.h"
#include "pdf/text/FontRasterizer.h"
#include "pdf/text/TrueTypeParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The one glyph count shared by loca, maxp, the hhea metric count, the post table and the end of
// the cmap's ideograph range (0x4E00 + 2700 - 97 maps by its delta to glyph 2699, the last one).
constexpr int GlyphCount = 2700;

// Deterministic so that runs compare.
class TGenerator
{
public:
    std::uint32_t Next(std::uint32_t Below)
    {
        // A linear congruential step with a fixed seed, so every run builds the same font byte for
        // byte.
        FState = FState * 1664525u + 1013904223u;
        // The low 8 bits are dropped because an LCG's low bits repeat with short periods; the
        // result lies in 0..Below-1, so Below must not be 0.
        return (FState >> 8) % Below;
    }

private:
    std::uint32_t FState = 12345;
};

// Big-endian, as every sfnt field is stored; only the low 16 bits of V are written.
void Put16(std::string& Data, std::uint32_t V)
{
    Data.push_back(char(V >> 8 & 0xFF));
    Data.push_back(char(V & 0xFF));
}

void Put32(std::string& Data, std::uint32_t V)
{
    Put16(Data, V >> 16);
    Put16(Data, V & 0xFFFF);
}

// One simple glyph: contours of 20 to 40 points, some instructions, flags and coordinates
// in every encoding the format has (short and long vectors, repeated flags, unchanged x).
std::string Glyph(TGenerator& Random)
{
    std::string Data;
    // 2 to 4 contours of 20 to 40 points each, so a glyph averages 3 × 30 = 90 points.
    const int Contours = 2 + int(Random.Next(3));
    std::vector<int> Ends;
    int Points = 0;
    for (int c = 0; c < Contours; ++c)
    {
        Points += 20 + int(Random.Next(21));
        // endPtsOfContours holds the index of each contour's last point, counted across the whole
        // glyph.
        Ends.push_back(Points - 1);
    }
    Put16(Data, std::uint32_t(Contours));
    for (int i = 0; i < 4; ++i)
    {
        // xMin and yMin are -50, xMax and yMax 900; the cast through int16_t makes Put16 keep the
        // two's-complement low 16 bits of the negative value.
        Put16(Data, std::uint32_t(std::int16_t(i < 2 ? -50 : 900)));
    }
    for (const int End : Ends)
    {
        Put16(Data, std::uint32_t(End));
    }
    const int Instructions = 10 + int(Random.Next(30));
    Put16(Data, std::uint32_t(Instructions));
    for (int i = 0; i < Instructions; ++i)
    {
        Data.push_back(char(Random.Next(256)));
    }
    std::vector<std::uint8_t> Flags;
    std::string Xs, Ys;
    for (int p = 0; p < Points; ++p)
    {
        // Bit 0x01 marks the point on the curve, true three times in four.
        std::uint8_t Flag = Random.Next(4) ? 0x01 : 0x00;
        switch (Random.Next(3))
        {
        // Short x (0x02) is one unsigned byte of 1..200, and 0x10 then gives it a positive sign;
        // 0x10 without 0x02 means x is unchanged and takes no bytes; otherwise a signed 16-bit
        // delta of -300..299 follows.
        case 0: Flag |= 0x02 | (Random.Next(2) ? 0x10 : 0); Xs.push_back(char(1 + Random.Next(200))); break;
        case 1: Flag |= 0x10; break;
        default: Put16(Xs, std::uint32_t(std::int16_t(int(Random.Next(600)) - 300))); break;
        }
        if (Random.Next(2))
        {
            // The same scheme for y, with 0x04 as the short bit and 0x20 as its sign or same bit.
            Flag |= 0x04 | (Random.Next(2) ? 0x20 : 0);
            Ys.push_back(char(1 + Random.Next(200)));
        }
        else
        {
            Put16(Ys, std::uint32_t(std::int16_t(int(Random.Next(600)) - 300)));
        }
        Flags.push_back(Flag);
    }
    // Runs of equal flags written once with a repeat count.
    for (std::size_t p = 0; p < Flags.size();)
    {
        std::size_t Run = 1;
        // A run stops at 255 so that its count byte, Run - 1, fits in a byte; five equal flags
        // become flag | 0x08 followed by 4.
        while (p + Run < Flags.size() && Flags[p + Run] == Flags[p] && Run < 255)
        {
            ++Run;
        }
        if (Run > 1)
        {
            Data.push_back(char(Flags[p] | 0x08));
            Data.push_back(char(Run - 1));
        }
        else
        {
            Data.push_back(char(Flags[p]));
        }
        p += Run;
    }
    Data += Xs + Ys;
    // Padding to a multiple of 4 (101 bytes become 104) keeps every glyph's loca offset aligned.
    Data.resize((Data.size() + 3) / 4 * 4, '\0');
    return Data;
}

std::string Sfnt(const std::vector<std::pair<std::string, std::string>>& Tables)
{
    std::string Font;
    // Version 1.0 and the table count; searchRange, entrySelector and rangeShift are left as six
    // zero bytes.
    Put32(Font, 0x10000);
    Put16(Font, std::uint32_t(Tables.size()));
    Font.append(6, '\0');
    std::string Body;
    // The body starts after the 12-byte header and one 16-byte record per table; the caller passes
    // the tables sorted by their four-character tags.
    const std::size_t Start = 12 + 16 * Tables.size();
    for (const auto& [Tag, Data] : Tables)
    {
        Font += Tag;
        // The checksum is left at 0. The recorded length is the unpadded size, while the body is
        // padded so that the next table's offset stays 4-aligned.
        Put32(Font, 0);
        Put32(Font, std::uint32_t(Start + Body.size()));
        Put32(Font, std::uint32_t(Data.size()));
        Body += Data;
        Body.resize((Body.size() + 3) / 4 * 4, '\0');
    }
    return Font + Body;
}

// Glyph 0 is .notdef, glyphs 1 to 95 the printable ASCII characters, the rest CJK ideographs
// from U+4E00; every glyph has its own advance and post name.
std::string TrueTypeFont()
{
    TGenerator Random;
    std::string Glyf, Loca;
    for (int g = 0; g < GlyphCount; ++g)
    {
        Put32(Loca, std::uint32_t(Glyf.size()));
        Glyf += Glyph(Random);
    }
    // One more loca entry than glyphs, so glyph g's length is loca[g+1] - loca[g].
    Put32(Loca, std::uint32_t(Glyf.size()));

    std::string Head;
    Put32(Head, 0x10000);
    Put32(Head, 0x10000);
    Put32(Head, 0);
    // After version, revision and a zero checkSumAdjustment comes the head magic number; the 16
    // zero bytes after unitsPerEm are the two timestamps.
    Put32(Head, 0x5F0F3CF5);
    Put16(Head, 0);
    Put16(Head, 1000); // unitsPerEm
    Head.append(16, '\0');
    for (const int Bound : {-50, -200, 1000, 900})
    {
        Put16(Head, std::uint32_t(std::int16_t(Bound)));
    }
    Put16(Head, 0);
    Put16(Head, 8);
    Put16(Head, 2);
    // indexToLocFormat sits at byte 50 of head (16 + 2 + 2 + 16 + 8 + 6), which is where
    // DecodeOutlines reads it.
    Put16(Head, 1); // long loca offsets
    Put16(Head, 0);

    std::string Maxp;
    // Version 0.5 of maxp holds only numGlyphs, at byte 4.
    Put32(Maxp, 0x5000);
    Put16(Maxp, GlyphCount);

    std::string Hhea;
    Put32(Hhea, 0x10000);
    Hhea.append(30, '\0');
    // numberOfHMetrics sits at byte 34, equal to the glyph count, so every glyph has a full hmtx
    // pair.
    Put16(Hhea, GlyphCount);

    std::string Hmtx, Post;
    // Post version 2.0: a 32-byte header, numGlyphs, one name index per glyph, then Pascal strings
    // for the indexes from 258 up.
    Put32(Post, 0x20000);
    Post.append(28, '\0');
    Put16(Post, GlyphCount);
    std::string Names;
    for (int g = 0; g < GlyphCount; ++g)
    {
        // The advance is 400 + g % 600 with a left side bearing of 20; glyph 34 ("A") thus
        // advances 434.
        Put16(Hmtx, 400 + std::uint32_t(g % 600));
        Put16(Hmtx, 20);
        if (g == 0)
        {
            Put16(Post, 0);
        }
        else if (g <= 95)
        {
            // Glyph 1 gets index 3, "space", so code c gets standard name c - 0x20 + 3 and "A"
            // (0x41) gets 36, matching glyph 34.
            Put16(Post, std::uint32_t(g + 2)); // standard Macintosh names from "space" on
        }
        else
        {
            Put16(Post, std::uint32_t(258 + g - 96));
            char Name[16];
            std::snprintf(Name, sizeof Name, "uni%04X", 0x4E00 + g - 96);
            // Length byte 7, since each "uniXXXX" name has seven characters.
            Names += char(7) + std::string(Name);
        }
    }
    Post += Names;

    // Format 4: 0x20..0x7E to glyphs 1..95 and the ideographs, both by idDelta.
    std::string Sub;
    const std::uint32_t Segments = 3;
    Put16(Sub, 4);
    // The length is 16 + 8 × 3 = 40: a 14-byte header, the reserved pad, and four 2-byte arrays
    // per segment. searchRange 4, entrySelector 1 and rangeShift 2 are the values for 3 segments.
    Put16(Sub, 16 + 8 * Segments);
    Put16(Sub, 0);
    Put16(Sub, 2 * Segments);
    Put16(Sub, 4);
    Put16(Sub, 1);
    Put16(Sub, 2);
    for (const std::uint32_t End : {0x7Eu, 0x4E00u + GlyphCount - 97u, 0xFFFFu})
    {
        Put16(Sub, End);
    }
    Put16(Sub, 0);
    for (const std::uint32_t Start : {0x20u, 0x4E00u, 0xFFFFu})
    {
        Put16(Sub, Start);
    }
    // Each glyph is code + idDelta modulo 65536: 0x41 + 1 - 0x20 = 34; 0x4E00 maps to 96; the
    // closing 0xFFFF segment maps to 0.
    for (const std::int32_t Delta : {1 - 0x20, 96 - 0x4E00, 1})
    {
        Put16(Sub, std::uint32_t(std::int16_t(Delta)));
    }
    // Three zero idRangeOffsets, so every segment maps by its delta alone.
    Sub.append(6, '\0');
    std::string Cmap;
    Put16(Cmap, 0);
    Put16(Cmap, 1);
    Put16(Cmap, 3);
    Put16(Cmap, 1);
    // Version 0, one encoding record (platform 3, encoding 1: Windows Unicode BMP), subtable at 4
    // + 8 = 12.
    Put32(Cmap, 12);
    Cmap += Sub;

    return Sfnt({{"cmap", Cmap}, {"glyf", Glyf}, {"head", Head}, {"hhea", Hhea},
                 {"hmtx", Hmtx}, {"loca", Loca}, {"maxp", Maxp}, {"post", Post}});
}

std::uint32_t At16(const std::string& Data, std::size_t Pos)
{
    // A read past the end gives 0 instead of reaching outside Data.
    return Pos + 2 <= Data.size() ? std::uint32_t(std::uint8_t(Data[Pos])) << 8 | std::uint8_t(Data[Pos + 1]) : 0;
}

std::uint32_t At32(const std::string& Data, std::size_t Pos)
{
    return At16(Data, Pos) << 16 | At16(Data, Pos + 2);
}

// The offset of the table with that tag, found by a linear scan of the directory; a missing table
// gives 0.
std::size_t TableAt(const std::string& Font, std::string_view Tag)
{
    const std::size_t Tables = At16(Font, 4);
    for (std::size_t t = 0; t < Tables; ++t)
    {
        if (Font.compare(12 + 16 * t, 4, Tag) == 0)
        {
            return At32(Font, 12 + 16 * t + 8);
        }
    }
    return 0;
}

struct TPoint
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool OnCurve = false;
};

// Every simple glyph's points in font units (composites are not generated here and are only
// counted); the reference for what decoding the outlines costs.
std::size_t DecodeOutlines(const std::string& Font, std::vector<TPoint>& Points)
{
    const std::size_t Glyf = TableAt(Font, "glyf");
    const std::size_t Loca = TableAt(Font, "loca");
    const bool Long = At16(Font, TableAt(Font, "head") + 50) == 1;
    const std::size_t Glyphs = At16(Font, TableAt(Font, "maxp") + 4);
    // Short loca entries store half the offset.
    const auto Offset = [&](std::size_t g) { return Long ? At32(Font, Loca + 4 * g) : 2 * At16(Font, Loca + 2 * g); };
    std::size_t Composites = 0;
    std::vector<std::uint8_t> Flags;
    for (std::size_t g = 0; g < Glyphs; ++g)
    {
        std::size_t Pos = Glyf + Offset(g);
        // A glyph whose next offset is not larger has no outline and adds no points.
        if (Offset(g + 1) <= Offset(g))
        {
            continue;
        }
        const std::int16_t Contours = std::int16_t(At16(Font, Pos));
        // Skips numberOfContours and the four bounding-box words (10 bytes).
        Pos += 10;
        if (Contours < 0)
        {
            ++Composites;
            continue;
        }
        const std::size_t Count = Contours ? At16(Font, Pos + 2 * (std::size_t(Contours) - 1)) + 1 : 0;
        Pos += 2 * std::size_t(Contours);
        // Skips instructionLength and the instructions.
        Pos += 2 + At16(Font, Pos);
        Flags.clear();
        while (Flags.size() < Count && Pos < Font.size())
        {
            const std::uint8_t Flag = std::uint8_t(Font[Pos++]);
            std::size_t Repeat = 1;
            if ((Flag & 0x08) && Pos < Font.size())
            {
                Repeat += std::uint8_t(Font[Pos++]);
            }
            // The min keeps a repeat count from adding more flags than the glyph has points.
            Flags.insert(Flags.end(), std::min(Repeat, Count - Flags.size()), Flag);
        }
        const std::size_t First = Points.size();
        Points.resize(First + Flags.size());
        // Values are running sums of the deltas, so the points hold absolute coordinates; the
        // member pointer lets one loop fill X and then Y.
        const auto Coordinates = [&](std::uint8_t Short, std::uint8_t Same, std::int32_t TPoint::*Field) {
            std::int32_t Value = 0;
            for (std::size_t p = 0; p < Flags.size(); ++p)
            {
                const std::uint8_t Flag = Flags[p];
                if (Flag & Short)
                {
                    const std::int32_t Delta = Pos < Font.size() ? std::uint8_t(Font[Pos]) : 0;
                    ++Pos;
                    Value += (Flag & Same) ? Delta : -Delta;
                }
                else if (!(Flag & Same))
                {
                    Value += std::int16_t(At16(Font, Pos));
                    Pos += 2;
                }
                Points[First + p].*Field = Value;
                Points[First + p].OnCurve = Flag & 0x01;
            }
        };
        // X must come first: all x data precedes the y data, and Pos carries on from one call to
        // the next.
        Coordinates(0x02, 0x10, &TPoint::X);
        Coordinates(0x04, 0x20, &TPoint::Y);
    }
    return Composites;
}

void FontAnalysisVsOutlines(benchmark::State& State)
{
    const bool Compressed = State.range(0) != 0;
    const std::string Program = TrueTypeFont();
    TPDFStructure Structure;
    TPDFStream* FontFile = Structure.NewStream(Program, Compressed);
    FontFile->Dictionary()->Add("Length1", Structure.NewNumeric(double(Program.size())));
    // Indexed by object number: slot 0 is unused, 1 is the font, 2 its descriptor and 3 the
    // FontFile2 stream that the descriptor references.
    std::vector<TPDFObject*> Objects = {
        nullptr,
        Structure.Decode("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Generated /Encoding "
                         "/WinAnsiEncoding /FontDescriptor 2 0 R >>"),
        Structure.Decode("<< /Type /FontDescriptor /FontName /ABCDEF+Generated /Flags 32 /Ascent 900 "
                         "/Descent -200 /CapHeight 700 /FontBBox [-50 -200 1000 900] /FontFile2 3 0 R >>"),
        FontFile};
    const auto Analyse = [&]() {
        TPDFFontCollection Fonts;
        Fonts.FInstallFonts = true;
        Fonts.FUsingTextFunnel = true;
        // Lookup uses only the object number; any number outside 1..3 resolves to nullptr.
        Fonts.FOnFindObject = [&Objects](TPDFIndRef* Ref) -> TPDFObject* {
            return Ref->ObjNum > 0 && std::size_t(Ref->ObjNum) < Objects.size() ? Objects[std::size_t(Ref->ObjNum)]
                                                                                : nullptr;
        };
        Fonts.GetFontData(Structure.NewIndirectRef(1, 0));
        // The program's post names and its advance of "A" (glyph 34: 434) show that it was read.
        const auto* Program = dynamic_cast<const TPDFTrueTypeRasterizer2*>(Fonts.FFoundFontData->Rasterizer.get());
        // Gives the advance of glyph "A" only when all 2,700 post names were read, otherwise 0, so
        // 434 proves the program was parsed.
        return Program && Program->FParser->PostCount() == GlyphCount
                   ? Program->FParser->GetWidth(Program->FParser->HasPostName("A"))
                   : 0;
    };
    if (Analyse() != 434)
    {
        State.SkipWithError("the analysis did not read the program");
        return;
    }
    std::vector<TPoint> Points;
    // 120 points per glyph is above the 90 average, so the timed pass seldom has to grow the
    // vector.
    Points.reserve(std::size_t(GlyphCount) * 120);
    using TClock = std::chrono::steady_clock;
    std::chrono::duration<double> Analysis{0};
    std::chrono::duration<double> Outlines{0};
    for (auto _ : State)
    {
        const auto Start = TClock::now();
        benchmark::DoNotOptimize(Analyse());
        const auto Middle = TClock::now();
        Points.clear();
        std::string Inflated;
        // With compression, the outline pass includes inflating the stream; Inflated holds the
        // result that Data refers to.
        const std::string& Data = Compressed ? (Inflated = FontFile->GetDecodedStream()) : Program;
        benchmark::DoNotOptimize(DecodeOutlines(Data, Points));
        benchmark::DoNotOptimize(Points.data());
        const auto End = TClock::now();
        Analysis += Middle - Start;
        Outlines += End - Middle;
    }
    // Both totals are divided by the iteration count, giving means per run.
    const double Runs = double(State.iterations());
    State.counters["font_MB"] = double(Program.size()) / 1e6;
    State.counters["points"] = double(Points.size());
    State.counters["analysis_ms"] = Analysis.count() * 1000 / Runs;
    State.counters["outlines_ms"] = Outlines.count() * 1000 / Runs;
    State.counters["ratio"] = Analysis.count() / Outlines.count();
}
BENCHMARK(FontAnalysisVsOutlines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
