// The PDF library's two hot paths on hostile-free but realistic data: parsing object text
// (dictionaries, arrays, strings, names, numbers and references, as a file's objects hold
// them) and Flate decoding through a stream's filter chain against zlib's own inflate.
// Targets: at least 100 MB/s of object text on one core; the chain within 1.2x of inflate
// (the "ratio" counter of FlateChainVsZlib).

#include "pdf/reader/PDFObjects.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include <zlib.h>

namespace {

// Deterministic so that runs compare.
class TGenerator
{
public:
    std::uint32_t Next()
    {
        FState = FState * 1664525u + 1013904223u;
        return FState >> 8;
    }
    int Below(int n) { return int(Next() % std::uint32_t(n)); }

private:
    std::uint32_t FState = 12345u;
};

// About Size bytes of object bodies, one after another as a file holds them.
std::string ObjectText(std::size_t Size)
{
    static const char* const names[] = {"Type",   "Page",   "Parent",      "Resources", "MediaBox",
                                        "Font",   "F1",     "BaseFont",    "Helvetica", "Contents",
                                        "Length", "Filter", "FlateDecode", "Annots",    "Rect"};
    TGenerator random;
    const auto name = [&] { return std::string("/") + names[random.Below(15)]; };
    const auto number = [&] {
        return random.Below(2)
                   ? std::to_string(random.Below(100000))
                   : std::to_string(random.Below(1000)) + "." + std::to_string(random.Below(10000));
    };
    std::string text;
    int object = 1;
    while (text.size() < Size) {
        text += std::to_string(object++) + " 0 obj\n<< /Type /Page /Parent 3 0 R ";
        text += "/MediaBox [0 0 " + number() + " " + number() + "] ";
        text += "/Resources << /Font << /F1 " + std::to_string(random.Below(500)) + " 0 R >> ";
        text += "/ProcSet [/PDF /Text] >> ";
        text += "/Annots [";
        for (int i = random.Below(8); i > 0; --i) {
            text += std::to_string(random.Below(9000)) + " 0 R ";
        }
        text += "] /Title (Statement of account \\(page " + number() + "\\)) ";
        text += "/ID <" + std::string("1A2B3C4D5E6F708192A3B4C5D6E7F801") + "> ";
        text += name() + " " + number() + " " + name() + " " + name();
        text += " /Widths [";
        for (int i = 0; i < 12; ++i) {
            text += number() + " ";
        }
        text += "] >>\nendobj\n";
    }
    return text;
}

// Page content as statements hold it: text lines with positions.
std::string ContentText(std::size_t Size)
{
    TGenerator random;
    std::string text;
    while (text.size() < Size) {
        text += "BT /F1 9 Tf " + std::to_string(random.Below(600)) + " " +
                std::to_string(random.Below(800)) + " Td (01/" +
                std::to_string(10 + random.Below(18)) + " PAYMENT " +
                std::to_string(random.Below(100000)) + " " + std::to_string(random.Below(9999)) +
                "." + std::to_string(10 + random.Below(89)) + ") Tj ET\n";
    }
    return text;
}

std::string Deflate(const std::string& Data)
{
    uLongf size = compressBound(uLong(Data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(Data.data()), uLong(Data.size()),
              Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

void ParseObjectText(benchmark::State& state)
{
    const std::string text = ObjectText(4 << 20);
    for (auto _ : state) {
        TPDFStructure structure;
        std::int64_t position = 1;
        std::int64_t length = 0;
        while (position <= std::int64_t(text.size())) {
            // The reader hands the parser each body between "obj" and "endobj".
            const auto body = text.find("obj\n", std::size_t(position - 1));
            if (body == std::string::npos) {
                break;
            }
            benchmark::DoNotOptimize(
                structure.DecodeWithLength(text, length, std::int64_t(body) + 5));
            position = std::int64_t(body) + 5 + length;
        }
        benchmark::DoNotOptimize(structure.ObjectCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(ParseObjectText)->Unit(benchmark::kMillisecond);

// zlib's own inflate into a buffer of the known size: the best a Flate decoder can do.
std::string ZlibInflate(const std::string& Compressed, std::size_t Size)
{
    std::string out(Size, '\0');
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.data()));
    zs.avail_in = uInt(Compressed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    return out;
}

void FlateChainVsZlib(benchmark::State& state)
{
    const std::string content = ContentText(16 << 20);
    const std::string compressed = Deflate(content);
    TPDFStructure structure;
    auto* dict = PDFCast<TPDFDictionary>(structure.Decode("<</Filter /FlateDecode>>"));
    const TPDFStream* stream = structure.NewStreamWithDict(compressed, dict);
    if (stream->GetDecodedStream() != content) {
        state.SkipWithError("the chain decoded something else");
        return;
    }
    using TClock = std::chrono::steady_clock;
    std::chrono::duration<double> zlib{0};
    std::chrono::duration<double> chain{0};
    for (auto _ : state) {
        const auto start = TClock::now();
        benchmark::DoNotOptimize(ZlibInflate(compressed, content.size()));
        const auto middle = TClock::now();
        benchmark::DoNotOptimize(stream->GetDecodedStream());
        const auto end = TClock::now();
        zlib += middle - start;
        chain += end - middle;
    }
    state.counters["zlib_MBps"] =
        double(content.size()) * double(state.iterations()) / zlib.count() / 1e6;
    state.counters["chain_MBps"] =
        double(content.size()) * double(state.iterations()) / chain.count() / 1e6;
    state.counters["ratio"] = chain.count() / zlib.count();
}
BENCHMARK(FlateChainVsZlib)->Unit(benchmark::kMillisecond);

} // namespace
