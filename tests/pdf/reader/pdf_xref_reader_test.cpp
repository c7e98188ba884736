/*
 * Tests how TPDFXRefReader finds the offset after the last startxref and walks a chain of
 * cross-reference sections, both classic tables and streams. Each test file is built with
 * TPdfFileBuilder, whose Offsets, Pos and returned positions supply the expected numbers; the
 * bytes are then read from a TTamselMemoryStream. ReadChain installs the FOnXRefItem and
 * FOnXRefTrailer callbacks before calling ReadXRef, so every entry and trailer reported during the
 * walk lands in one TChain. Order keeps how entries and trailers interleave, and Hybrid and
 * HasXRefStream are read only after ReadXRef has returned.
 */
#include "pdf/reader/PDFXRefReader.h"

#include "PdfFileBuilder.h"
#include "pdf/reader/FileStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One reported entry, its fields in the callback's argument order; the defaulted operator== lets
// whole vectors be compared with EXPECT_EQ.
struct TReport
{
    std::int64_t O;
    std::int64_t N;
    std::int32_t G;
    char T;
    bool operator==(const TReport&) const = default;
};

// Everything one chain reports, in order: entries as TReport, trailers as their text.
struct TChain
{
    std::vector<TReport> Entries;
    std::vector<std::string> Trailers;
    std::vector<std::string> Order; // "e" for an entry, "t" for a trailer
    bool Result = false;
    bool Hybrid = false;
    bool HasXRefStream = false;
};

// A fresh stream and reader over the whole byte string, so each case is searched from its own end.
std::int64_t FindXRefPos(const std::string& Bytes)
{
    TTamselMemoryStream stream(Bytes);
    return TPDFXRefReader(stream).FindXRefPos();
}

TChain ReadChain(const std::string& Bytes, std::int64_t Start)
{
    TTamselMemoryStream stream(Bytes);
    TPDFXRefReader reader(stream);
    TChain chain;
    // Both lambdas capture chain by reference and run only inside ReadXRef, which returns before
    // chain is copied out.
    reader.FOnXRefItem = [&](std::int64_t O, std::int64_t N, std::int32_t G, char T) {
        chain.Entries.push_back({O, N, G, T});
        // Entries are tagged with their first value, so Order shows which numbers each section
        // gave, e.g. "e0", "e1", "e2".
        chain.Order.push_back("e" + std::to_string(O));
    };
    reader.FOnXRefTrailer = [&](const std::string& Trailer) {
        chain.Trailers.push_back(Trailer);
        chain.Order.push_back("t");
    };
    chain.Result = reader.ReadXRef(Start);
    // Queried only after ReadXRef has walked the chain.
    chain.Hybrid = reader.Hybrid();
    chain.HasXRefStream = reader.HasXRefStream();
    return chain;
}

// Three objects and a classic table: the usual small file.
TPdfFileBuilder SmallFile()
{
    TPdfFileBuilder f;
    // Object records each object's position in Offsets, which the tests later expect in the
    // entries; a table over 0 to 3 also counts the free entry 0.
    f.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    f.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    return f;
}

TEST(PDFXRefReader, FindsTheOffsetAfterTheLastStartxref)
{
    // The same 200-byte body sits before every tail, so the cases differ only in their endings.
    const std::string body(200, ' ');
    struct TCase
    {
        std::string Tail;
        std::int64_t Expected;
        const char* Why;
    };
    // An expected 0 means no offset is accepted: the number must be on the last line before %%EOF,
    // so a comment-only or blank line in between gives 0, as does a missing keyword.
    const TCase cases[] = {
        {"startxref\n123\n%%EOF\n", 123, "the usual ending"},
        {"startxref\r\n123\r\n%%EOF", 123, "CR LF and no final line break"},
        {"startxref\n123 % offset\n%%EOF\n", 123, "a comment on the number's line"},
        {"startxref\n123\n% note\n%%EOF\n", 0, "a comment line of its own is the last line"},
        {"startxref\n123\n\n%%EOF\n", 0, "a blank last line gives 0"},
        {"startxref\n77\n%%EOF\nstartxref\n123\n%%EOF\n", 123, "the last of two updates"},
        {"startxref\n123\n%%EO", 123, "a cut-off %%EOF marks the end with its %%E"},
        {"startxref\n123\n", 0, "no %%EOF"},
        {"123\n%%EOF\n", 0, "no startxref"},
    };
    for (const TCase& c : cases) {
        // The Why text is added to the failure message to name the failing case.
        EXPECT_EQ(FindXRefPos("%PDF-1.4\n" + body + c.Tail), c.Expected) << c.Why;
    }
}

TEST(PDFXRefReader, FindsKeywordsAcrossWindowBorders)
{
    // "%%EOF" starts 1026 bytes before the end, across the border of the last two windows.
    const std::string eofAcross =
        "%PDF-1.4\n" + std::string(3000, ' ') + "startxref\n99\n%%EOF" + std::string(1021, ' ');
    // The 5 bytes of %%EOF plus 1021 blanks make the 1026 bytes; the 3000 blanks before make the
    // file span several windows.
    EXPECT_EQ(FindXRefPos(eofAcross), 99);
    // "startxref" starts 1028 bytes before "%%EOF", across the border of the first two
    // windows of the search that starts there.
    const std::string startAcross = "%PDF-1.4\n" + std::string(3000, ' ') + "startxref\n99" +
                                    std::string(1015, ' ') + "\n%%EOF\n";
    // 9 + 1 + 2 + 1015 + 1 = 1028 bytes from the start of startxref to %%EOF.
    EXPECT_EQ(FindXRefPos(startAcross), 99);
}

TEST(PDFXRefReader, ReadsAClassicTableAndItsTrailer)
{
    TPdfFileBuilder f = SmallFile();
    // Table returns where the section starts; the same position goes to Trailer and to ReadXRef.
    const auto xref = f.Table({{0, 3}});
    f.Trailer("/Size 3 /Root 1 0 R", xref);
    const TChain chain = ReadChain(f.Text, xref);
    EXPECT_TRUE(chain.Result);
    const std::vector<TReport> expected = {
        {0, 0, 65535, 'f'}, {1, f.Offsets[1], 0, 'n'}, {2, f.Offsets[2], 0, 'n'}};
    EXPECT_EQ(chain.Entries, expected);
    ASSERT_EQ(chain.Trailers.size(), 1u);
    EXPECT_NE(chain.Trailers[0].find("/Root 1 0 R"), std::string::npos);
    // A classic table alone reports no cross-reference stream.
    EXPECT_FALSE(chain.HasXRefStream);
}

TEST(PDFXRefReader, RepairsCommonTableFaults)
{
    TPdfFileBuilder plain = SmallFile();
    const auto plainXRef = plain.Table({{0, 3}});
    plain.Trailer("/Size 3", plainXRef);
    // The plain file's entries are the reference that every repaired variant must reproduce
    // exactly.
    const auto reference = ReadChain(plain.Text, plainXRef).Entries;

    // NUL bytes where the offset points, before the keyword.
    TPdfFileBuilder nuls = SmallFile();
    // Pos is taken before the padding, so the offset points at the NULs rather than at the
    // keyword.
    const auto nulXRef = nuls.Pos();
    nuls.Raw(std::string(40, '\0'));
    nuls.Table({{0, 3}});
    nuls.Trailer("/Size 3", nulXRef);
    const TChain afterNuls = ReadChain(nuls.Text, nulXRef);
    EXPECT_TRUE(afterNuls.Result);
    EXPECT_EQ(afterNuls.Entries, reference);

    // Blank space padding a section that the offset points before (a linearized file).
    TPdfFileBuilder blanks = SmallFile();
    const auto blankXRef = blanks.Pos();
    blanks.Raw(std::string(40, ' ') + "\r\n");
    blanks.Table({{0, 3}});
    blanks.Trailer("/Size 3", blankXRef);
    EXPECT_EQ(ReadChain(blanks.Text, blankXRef).Entries, reference);

    // Entries of 19 bytes (LF only) read like those of 20.
    std::string short19 = plain.Text;
    // Every CR LF in the file is replaced, not only those in the table; resuming at the same
    // position works because the replacement holds no CR LF.
    for (auto at = short19.find("\r\n"); at != std::string::npos; at = short19.find("\r\n", at)) {
        short19.replace(at, 2, " \n");
    }
    EXPECT_EQ(ReadChain(short19, plainXRef).Entries, reference);
    // Entries of 21 bytes (a blank before CR LF): the last ones lie past 20 bytes an entry.
    std::string long21 = plain.Text;
    // The search resumes at at + 3, past the inserted " \r\n", otherwise it would find the same CR
    // LF again without end.
    for (auto at = long21.find("\r\n"); at != std::string::npos; at = long21.find("\r\n", at + 3)) {
        long21.replace(at, 2, " \r\n");
    }
    EXPECT_EQ(ReadChain(long21, plainXRef).Entries, reference);

    // A subsection numbered from 1 that starts with the free-list head starts at 0.
    TPdfFileBuilder misnumbered = SmallFile();
    const auto badXRef = misnumbered.Pos();
    // The entries are written by hand with Entry so the subsection header can disagree with them.
    misnumbered.Raw("xref\n1 3\n" + TPdfFileBuilder::Entry(0, 65535, 'f') +
                    TPdfFileBuilder::Entry(misnumbered.Offsets[1], 0, 'n') +
                    TPdfFileBuilder::Entry(misnumbered.Offsets[2], 0, 'n'));
    misnumbered.Trailer("/Size 3", badXRef);
    EXPECT_EQ(ReadChain(misnumbered.Text, badXRef).Entries, reference);

    // A comment between "xref" and the subsection: no entries, but the trailer is read.
    TPdfFileBuilder commented = SmallFile();
    const auto commentXRef = commented.Pos();
    commented.Raw("xref\n% made by hand\n0 1\n" + TPdfFileBuilder::Entry(0, 65535, 'f'));
    commented.Trailer("/Size 3", commentXRef);
    const TChain afterComment = ReadChain(commented.Text, commentXRef);
    EXPECT_TRUE(afterComment.Result);
    EXPECT_TRUE(afterComment.Entries.empty());
    EXPECT_EQ(afterComment.Trailers.size(), 1u);
}

TEST(PDFXRefReader, RefusesWhatIsNoSection)
{
    TPdfFileBuilder f = SmallFile();
    const auto xref = f.Table({{0, 3}});
    f.Trailer("/Size 3", xref);
    // rfind gives the position of the final startxref keyword, where no xref keyword stands.
    const auto startxref = std::int64_t(f.Text.rfind("startxref"));
    EXPECT_FALSE(ReadChain(f.Text, startxref).Result) << "\"startxref\" is no table";
    // Twenty bytes into object 1 is inside its dictionary.
    EXPECT_FALSE(ReadChain(f.Text, f.Offsets[1] + 20).Result) << "inside an object";
    // 1 << 20 lies far past the end of this short file.
    EXPECT_FALSE(ReadChain(f.Text, 1 << 20).Result) << "past the end";
}

TEST(PDFXRefReader, HybridFileReportsTableThenStreamThenPrevious)
{
    TPdfFileBuilder f;
    f.Object(1, "<< /Type /Catalog >>");
    const auto oldXRef = f.Table({{0, 2}});
    f.Trailer("/Size 2", oldXRef);
    f.Object(2, "<< /Type /Pages >>");
    const auto stream = f.XRefStream(3, 4, "");
    const auto table = f.Table({{0, 3}});
    // The newest trailer names the stream with /XRefStm and the older table with /Prev, which
    // makes the file hybrid.
    f.Trailer("/Size 4 /XRefStm " + std::to_string(stream) + " /Prev " + std::to_string(oldXRef),
              table);
    const TChain chain = ReadChain(f.Text, table);
    EXPECT_TRUE(chain.Result);
    EXPECT_TRUE(chain.Hybrid);
    EXPECT_TRUE(chain.HasXRefStream);
    // The newest table's three entries and trailer come first, then the stream named by /XRefStm
    // with four entries and its dictionary, and only then the section named by /Prev, whose table
    // covers objects 0 and 1.
    const std::vector<std::string> order = {"e0", "e1", "e2", "t",       // table
                                            "e0", "e1", "e2", "e3", "t", // stream
                                            "e0", "e1", "t"};            // /Prev
    EXPECT_EQ(chain.Order, order);
}

// An update (a filled-in form) whose classic table is empty and whose /XRefStm and trailer
// both name the original section with /Prev: that section is read once, and no loop is seen.
TEST(PDFXRefReader, UpdateWhoseStreamAndTableNameTheSameOlderSection)
{
    TPdfFileBuilder f;
    f.Object(1, "<< /Type /Catalog >>");
    const auto original = f.Table({{0, 2}});
    f.Trailer("/Size 2", original);
    f.Object(2, "<< /Type /Pages >>");
    // The stream names the original with /Prev too, so the original is reachable both through the
    // stream and through the trailer.
    const auto stream = f.XRefStream(3, 4, "/Prev " + std::to_string(original));
    const auto update = f.Pos();
    // The subsection "0 0" holds no entries, so Order starts with the trailer.
    f.Raw("xref\n0 0\n");
    f.Trailer("/Size 4 /XRefStm " + std::to_string(stream) + " /Prev " + std::to_string(original),
              update);
    const TChain chain = ReadChain(f.Text, update);
    EXPECT_TRUE(chain.Result);
    // The original's entries appear once; reaching it a second time is not reported again and,
    // unlike the loops in ChainsThatLoopEnd, leaves Result true.
    const std::vector<std::string> order = {"t",                         // the empty table
                                            "e0", "e1", "e2", "e3", "t", // its stream
                                            "e0", "e1", "t"};            // the original
    EXPECT_EQ(chain.Order, order);
}

TEST(PDFXRefReader, ReadsCrossReferenceStreams)
{
    TPdfFileBuilder f = SmallFile();
    const auto xref = f.XRefStream(3, 4, "", {{2, {7, 5}}});
    f.StartXRef(xref);
    const TChain chain = ReadChain(f.Text, xref);
    EXPECT_TRUE(chain.Result);
    // The override for object 2 makes it a 'c' entry carrying 7 and 5 as given, and object 3 is
    // the stream object itself at the section's position.
    const std::vector<TReport> expected = {
        {0, 0, 65535, 'f'}, {1, f.Offsets[1], 0, 'n'}, {2, 7, 5, 'c'}, {3, xref, 0, 'n'}};
    EXPECT_EQ(chain.Entries, expected);
    // For a stream, the reported trailer is its dictionary, which holds /Type /XRef.
    EXPECT_NE(chain.Trailers.at(0).find("/XRef"), std::string::npos);

    // /W [0 3 0]: every entry in use with generation 0; /Index picks the numbers.
    TPdfFileBuilder w = SmallFile();
    const auto wPos = w.Pos();
    const std::string data = std::string("\x00\x00\x09", 3) + std::string("\x00\x00\x30", 3);
    w.Raw("9 0 obj\n<< /Type /XRef /Size 12 /W [0 3 0] /Index [10 2] /Length 6 >>\nstream\n" +
          data + "\nendstream\nendobj\n");
    w.StartXRef(wPos);
    // The 6 data bytes are two 3-byte entries, matching /Length 6 and the count 2 in /Index.
    const std::vector<TReport> widths = {{10, 9, 0, 'n'}, {11, 48, 0, 'n'}};
    EXPECT_EQ(ReadChain(w.Text, wPos).Entries, widths);
}

TEST(PDFXRefReader, StreamWithoutUsableDataStillReportsAndFollowsPrev)
{
    TPdfFileBuilder f = SmallFile();
    const auto old = f.Table({{0, 3}});
    f.Trailer("/Size 3", old);
    const auto at = f.Pos();
    // /W [1 4 2] makes 7-byte entries, so 28 bytes would hold the four of /Size 4, but /Length is
    // a reference to object 4, which none of the calls here write; the test expects no entries
    // from this stream.
    f.Raw("3 0 obj\n<< /Type /XRef /Size 4 /W [1 4 2] /Prev " + std::to_string(old) +
          " /Length 4 0 R >>\nstream\n" + std::string(28, '\x01') + "\nendstream\nendobj\n");
    const auto zeroWidths = f.Pos();
    // With widths of 0 bytes per entry, the huge /Size must still yield no entries.
    f.Raw("5 0 obj\n<< /Type /XRef /Size 2000000000 /W [0 0 0] /Length 1 >>\nstream\nx"
          "\nendstream\nendobj\n");
    f.StartXRef(at);
    const TChain chain = ReadChain(f.Text, at);
    EXPECT_TRUE(chain.Result);
    EXPECT_EQ(chain.Trailers.size(), 2u) << "the stream's dictionary, then the table's trailer";
    EXPECT_EQ(chain.Entries.size(), 3u) << "only the table's entries";

    const TChain empty = ReadChain(f.Text, zeroWidths);
    EXPECT_TRUE(empty.Result);
    EXPECT_TRUE(empty.Entries.empty()) << "widths adding up to 0 read nothing";
}

TEST(PDFXRefReader, ChainsThatLoopEnd)
{
    // A table whose /Prev names itself.
    TPdfFileBuilder self = SmallFile();
    const auto selfXRef = self.Table({{0, 3}});
    self.Trailer("/Size 3 /Prev " + std::to_string(selfXRef), selfXRef);
    const TChain selfChain = ReadChain(self.Text, selfXRef);
    EXPECT_FALSE(selfChain.Result);
    // The bound allows the section to be reported a few times before the loop is seen, but not
    // without end.
    EXPECT_LE(selfChain.Trailers.size(), 5u);

    // Two sections naming each other: the first at A, the second at B.
    TPdfFileBuilder pair = SmallFile();
    const auto a = pair.Pos();
    pair.Table({{0, 3}});
    // Ten X characters hold the place of B's offset, which is known only once the second section
    // is written.
    pair.Raw("trailer\n<< /Size 3 /Prev XXXXXXXXXX >>\n");
    const auto b = pair.Table({{0, 3}});
    pair.Trailer("/Size 3 /Prev " + std::to_string(a), b);
    char number[16];
    // %010lld pads to exactly ten digits, so replace keeps the length and every later offset stays
    // valid.
    std::snprintf(number, sizeof number, "%010lld", static_cast<long long>(b));
    pair.Text.replace(pair.Text.find("XXXXXXXXXX"), 10, number);
    const TChain pairChain = ReadChain(pair.Text, b);
    EXPECT_FALSE(pairChain.Result);
    EXPECT_LE(pairChain.Trailers.size(), 10u);

    // Cross-reference streams whose /Prev values name each other.
    TPdfFileBuilder streams = SmallFile();
    const auto s1 = streams.Pos();
    streams.XRefStream(3, 4, "/Prev 0000000000");
    const auto s2 = streams.XRefStream(4, 5, "/Prev " + std::to_string(s1));
    std::snprintf(number, sizeof number, "%010lld", static_cast<long long>(s2));
    // The + 6 skips "/Prev " to land on the ten zeros.
    streams.Text.replace(streams.Text.find("/Prev 0000000000") + 6, 10, number);
    EXPECT_FALSE(ReadChain(streams.Text, s2).Result);
}

TEST(PDFXRefReader, ThousandsOfSectionsDoNotExhaustTheStack)
{
    TPdfFileBuilder f = SmallFile();
    std::int64_t prev = f.Table({{0, 3}});
    f.Raw("trailer\n<< /Size 3 >>\n");
    // 2500 sections, each naming the one before with /Prev; the first section is the full table.
    for (int k = 0; k < 2500; ++k) {
        const auto at = f.Pos();
        f.Raw("xref\n0 1\n" + TPdfFileBuilder::Entry(0, 65535, 'f') + "trailer\n<< /Prev " +
              std::to_string(prev) + " >>\n");
        prev = at;
    }
    f.StartXRef(prev);
    const TChain chain = ReadChain(f.Text, prev);
    EXPECT_TRUE(chain.Result);
    // 2500 added trailers plus the original one give 2501, so every section was reached.
    EXPECT_EQ(chain.Trailers.size(), 2501u);
}

} // namespace
