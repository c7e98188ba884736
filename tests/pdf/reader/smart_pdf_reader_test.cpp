#include "pdf/reader/SmartPDFReader.h"

#include "PdfFileBuilder.h"
#include "pdf/reader/FileStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The reader keeps a reference to its stream: both live together.
struct TOpened
{
    explicit TOpened(std::string Bytes)
        : Stream(std::move(Bytes)), Reader(std::make_unique<TSmartPDFReader>(Stream))
    {
    }
    TTamselMemoryStream Stream;
    std::unique_ptr<TSmartPDFReader> Reader;
};

std::string Text(TPDFObject* Obj)
{
    return Obj ? Obj->Output() : "(nil)";
}

std::string Data(TPDFObject* Obj)
{
    const auto* stream = PDFCast<TPDFStream>(Obj);
    return stream ? stream->Stream() : "(no stream)";
}

TPdfFileBuilder ThreeObjects(const std::string& Header = "%PDF-1.4\n")
{
    TPdfFileBuilder f(Header);
    f.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    f.Object(2, "(second)");
    f.Stream(3, "/Kind /Data", "0123456789");
    return f;
}

TEST(SmartPDFReader, AnalysesAFileAndHandsOutItsObjects)
{
    TPdfFileBuilder f = ThreeObjects();
    const auto xref = f.Table({{0, 4}});
    f.Trailer("/Size 4 /Root 1 0 R", xref);
    TOpened file(f.Text);
    TSmartPDFReader& reader = *file.Reader;
    ASSERT_EQ(reader.ErrorCode(), ecNone);
    EXPECT_EQ(reader.Version(), "1.4");
    EXPECT_EQ(reader.GetObjectCount(), 3);
    EXPECT_EQ(reader.LastXRefPos(), xref);
    EXPECT_EQ(reader.GetObjectPosition(2), f.Offsets[2]);
    EXPECT_EQ(Text(reader.GetObject(2, nullptr)), "(second)");
    EXPECT_EQ(Data(reader.GetObject(3, nullptr)), "0123456789");
    EXPECT_EQ(reader.GetObject(0, nullptr), nullptr);
    EXPECT_EQ(reader.GetObject(9, nullptr), nullptr);
    EXPECT_EQ(reader.FindDictRef("Root")->ObjNum, 1);
    EXPECT_EQ(reader.FindDict("Root")->DictType(), "Catalog");
    EXPECT_FALSE(reader.IsEncrypted());

    // With a structure of its own the caller gets a fresh object; through the cache, one.
    TPDFStructure mine;
    TPDFObject* fresh = reader.GetObject(1, &mine);
    EXPECT_EQ(fresh->Owner(), &mine);
    EXPECT_EQ(reader.GetObject(1, nullptr), reader.GetObject(1, nullptr));
}

TEST(SmartPDFReader, RefusesFilesWithoutHeaderOrTrailer)
{
    struct TCase
    {
        std::string Bytes;
        TSmartPDFErrorCode Expected;
        const char* Why;
    };
    TPdfFileBuilder noStart = ThreeObjects();
    noStart.Table({{0, 4}});
    noStart.Raw("trailer\n<< /Size 4 >>\n%%EOF\n");
    TPdfFileBuilder noTrailer = ThreeObjects();
    const auto xref = noTrailer.Table({{0, 4}});
    noTrailer.StartXRef(xref);
    const TCase cases[] = {
        {"plain text, no PDF at all\n", ecBadHeader, "no header"},
        {"%PDF-x.y\n" + noStart.Text.substr(9), ecBadHeader, "a header without a version"},
        {noStart.Text, ecBadTrailer, "no startxref"},
        {noTrailer.Text, ecBadTrailer, "a table without a trailer"},
    };
    for (const TCase& c : cases) {
        TOpened file(c.Bytes);
        EXPECT_EQ(file.Reader->ErrorCode(), c.Expected) << c.Why;
    }
}

TEST(SmartPDFReader, ReadsShiftedAndPostScriptHeaders)
{
    // Junk before "%PDF-", offsets counted from the header: 20 bytes (the table is found
    // near its stated offset), 100 (found only by reading again from the header), and up to
    // the kilobyte readers look through for a header.
    TPdfFileBuilder shifted = ThreeObjects();
    const auto xref = shifted.Table({{0, 4}});
    shifted.Trailer("/Size 4", xref);
    EXPECT_EQ(TOpened(std::string(1025, '#') + shifted.Text).Reader->ErrorCode(), ecBadHeader)
        << "a header past the first kilobyte is none";
    for (const int junk : {20, 100, 1020, 1024}) {
        TOpened file(std::string(std::size_t(junk), '#') + shifted.Text);
        ASSERT_EQ(file.Reader->ErrorCode(), ecNone) << junk;
        EXPECT_TRUE(file.Reader->ShiftedHeader()) << junk;
        EXPECT_EQ(file.Reader->HeaderPosition(), junk);
        EXPECT_EQ(Text(file.Reader->GetObject(2, nullptr)), "(second)") << junk;
        EXPECT_EQ(Data(file.Reader->GetObject(3, nullptr)), "0123456789") << junk;
    }

    TPdfFileBuilder postScript = ThreeObjects("%!PS-Adobe-3.0 PDF-1.3\n");
    const auto psXRef = postScript.Table({{0, 4}});
    postScript.Trailer("/Size 4", psXRef);
    TOpened ps(postScript.Text);
    EXPECT_EQ(ps.Reader->ErrorCode(), ecNone);
    EXPECT_EQ(ps.Reader->Version(), "1.3");
}

TEST(SmartPDFReader, RepairsATableNumberedOneTooHigh)
{
    TPdfFileBuilder f = ThreeObjects();
    const auto xref = f.Pos();
    f.Raw("xref\n0 5\n" + TPdfFileBuilder::Entry(0, 0, 'f') +
          TPdfFileBuilder::Entry(0, 65535, 'f') + TPdfFileBuilder::Entry(f.Offsets[1], 0, 'n') +
          TPdfFileBuilder::Entry(f.Offsets[2], 0, 'n') +
          TPdfFileBuilder::Entry(f.Offsets[3], 0, 'n'));
    f.Trailer("/Size 5", xref);
    TOpened file(f.Text);
    ASSERT_EQ(file.Reader->ErrorCode(), ecNone);
    EXPECT_EQ(file.Reader->GetObjectPosition(1), f.Offsets[1]);
    EXPECT_EQ(Text(file.Reader->GetObject(2, nullptr)), "(second)");
    EXPECT_EQ(file.Reader->GetObject(4, nullptr), nullptr) << "the highest slot is emptied";
}

TEST(SmartPDFReader, NewestSectionWinsAndEveryOffsetBoundsTheText)
{
    TPdfFileBuilder f = ThreeObjects();
    const auto old = f.Table({{0, 4}});
    f.Trailer("/Size 4", old);
    const auto oldObject2 = f.Offsets[2];
    f.Object(2, "(newer)");
    const auto update = f.Table({{2, 1}});
    f.Trailer("/Size 4 /Prev " + std::to_string(old), update);
    TOpened file(f.Text);
    ASSERT_EQ(file.Reader->ErrorCode(), ecNone);
    EXPECT_EQ(Text(file.Reader->GetObject(2, nullptr)), "(newer)");
    EXPECT_EQ(file.Reader->PreviousTrailers().size(), 2u);
    // The old object 2 still ends object 1's text.
    EXPECT_EQ(file.Reader->GetObjectSource(1).find("(second)"), std::string::npos);
    EXPECT_NE(oldObject2, f.Offsets[2]);
}

TEST(SmartPDFReader, CutsObjectTextsTolerantly)
{
    TPdfFileBuilder f;
    f.Object(1, "<< /A 1 >>");
    f.Object(2, "(two)");
    const auto xref = f.Pos();
    // Object 2's offset points into the tail of object 1.
    f.Raw("xref\n0 3\n" + TPdfFileBuilder::Entry(0, 65535, 'f') +
          TPdfFileBuilder::Entry(f.Offsets[1], 0, 'n') +
          TPdfFileBuilder::Entry(f.Offsets[1] + 12, 0, 'n'));
    f.Trailer("/Size 3", xref);
    TOpened file(f.Text);
    EXPECT_EQ(Text(file.Reader->GetObject(2, nullptr)), "(two)");
}

TEST(SmartPDFReader, FindsStreamDataWhereLengthIsWrong)
{
    struct TCase
    {
        std::string Body;
        std::string Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {"<< /Length 5 >>\nstream\nabcdeXYZendstream", "abcdeXYZ",
         "endstream 3 bytes after the declared end: the data run up to it"},
        {"<< /Length 5 >>\nstream\nabcde\r\nendstream", "abcde", "a CR LF before endstream"},
        // Data that do not end where /Length says run to the first endstream, without the end
        // of line before it (an encrypted stream's data must keep their size), as qpdf
        // recovers them.
        {"<< /Length 3 >>\nstream\nabcdefgh\nendstream", "abcdefgh", "a length too short"},
        {"<< /Length 8 >>\nstream\nabcde\nendstream", "abcde", "a length into endstream"},
        {"<< /Length 500 >>\nstream\nabcde\nendstream", "abcde", "a length past the text"},
        {"<< /Length 2 0 R >>\nstream\nabc\nendstream", "abc", "/Length by reference"},
        // Without a length to go by, the data run to the first endstream, as other readers
        // take them.
        {"<< /Length 9 0 R >>\nstream\nabc\nendstream", "abc", "a /Length that names nothing"},
        {"<< >>\nstream\nab\nc\r\nendstream endobj endstream", "ab\nc", "no /Length"},
        {"<< /Length (5) >>\nstream\nendstream", "", "no data and a /Length that is no number"},
        {"<< >>\nstream\nabc endobj", "(no stream)", "no /Length and no endstream"},
    };
    for (const TCase& c : cases) {
        TPdfFileBuilder f;
        f.Object(1, c.Body);
        f.Object(2, "3");
        const auto xref = f.Table({{0, 3}});
        f.Trailer("/Size 3", xref);
        TOpened file(f.Text);
        EXPECT_EQ(Data(file.Reader->GetObject(1, nullptr)), c.Expected) << c.Why;
    }
}

// Objects 4 and 5 inside object stream 3; the trailer's /Encrypt only makes the reader call
// its decryption hook, which counts.
TPdfFileBuilder WithObjectStream(const std::string& Encrypt = "/Encrypt << /V 0 >>")
{
    TPdfFileBuilder f;
    f.Object(1, "<< /Type /Catalog >>");
    const std::string objects = "<< /Four 4 >> (five)";
    f.Stream(3, "/Type /ObjStm /N 2 /First 10", "4 0 5 14  " + objects);
    const auto xref = f.XRefStream(6, 7, Encrypt, {{4, {3, 0}}, {5, {3, 1}}});
    f.StartXRef(xref);
    return f;
}

TEST(SmartPDFReader, ReadsObjectStreamsOnce)
{
    TOpened file(WithObjectStream().Text);
    TSmartPDFReader& reader = *file.Reader;
    ASSERT_EQ(reader.ErrorCode(), ecNone);
    EXPECT_TRUE(reader.HasXRefStream());
    int decrypts = 0;
    reader.FOnObjStreamDecrypt = [&](std::int32_t ObjNum, TPDFStream*) {
        EXPECT_EQ(ObjNum, 3);
        ++decrypts;
    };
    EXPECT_TRUE(reader.IsCompact(4));
    EXPECT_EQ(Text(reader.GetObject(5, nullptr)), "(five)");
    const auto* four = PDFCast<TPDFDictionary>(reader.GetObject(4, nullptr));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->IntValue("Four", 0), 4);
    TPDFStructure mine;
    EXPECT_EQ(Text(reader.GetObject(5, &mine)), "(five)");
    EXPECT_EQ(decrypts, 1);
    EXPECT_TRUE(reader.IsLoadedObjectStream(3));
}

TEST(SmartPDFReader, LookupsThatReachThemselvesAnswerNothing)
{
    // A stream whose /Length names itself: no length, so its data run to endstream.
    TPdfFileBuilder self;
    self.Object(1, "<< /Length 1 0 R >>\nstream\nabc\nendstream");
    const auto selfXRef = self.Table({{0, 2}});
    self.Trailer("/Size 2", selfXRef);
    TOpened selfFile(self.Text);
    EXPECT_EQ(Data(selfFile.Reader->GetObject(1, nullptr)), "abc");
    EXPECT_NE(selfFile.Reader->GetObject(1, nullptr), nullptr);

    // An object stream listed inside itself, and two that contain each other.
    TPdfFileBuilder loop;
    loop.Object(1, "<< /Type /Catalog >>");
    const auto xref = loop.XRefStream(2, 6, "", {{3, {3, 0}}, {4, {5, 0}}, {5, {4, 0}}});
    loop.StartXRef(xref);
    TOpened loopFile(loop.Text);
    ASSERT_EQ(loopFile.Reader->ErrorCode(), ecNone);
    EXPECT_EQ(loopFile.Reader->GetObject(3, nullptr), nullptr);
    EXPECT_EQ(loopFile.Reader->GetObject(4, nullptr), nullptr);
    EXPECT_EQ(loopFile.Reader->GetObject(5, nullptr), nullptr);
}

TEST(SmartPDFReader, LengthChainsDeeperThanTheBoundEndAtTheKeyword)
{
    // Stream k's /Length is object k + 1, itself a stream, 2000 deep: past the bound a
    // length gives nothing, and the data run to endstream.
    TPdfFileBuilder f;
    const int depth = 2000;
    for (int k = 1; k <= depth; ++k) {
        f.Object(k, "<< /Length " + std::to_string(k + 1) + " 0 R >>\nstream\nab\nendstream");
    }
    f.Object(depth + 1, "2");
    const auto xref = f.Table({{0, depth + 2}});
    f.Trailer("/Size " + std::to_string(depth + 2), xref);
    TOpened file(f.Text);
    EXPECT_EQ(Data(file.Reader->GetObject(1, nullptr)), "ab");
    EXPECT_EQ(Data(file.Reader->GetObject(depth, nullptr)), "ab");
}

TEST(SmartPDFReader, ParsesEachObjectOnceWhileTheFileIsOpen)
{
    // Every parsed object stays in the reader's structure until the file is closed: an
    // object asked for again after hundreds of others must be the one already parsed, or
    // each request would parse and keep another copy.
    TPdfFileBuilder f;
    for (int k = 1; k <= 300; ++k) {
        f.Object(k, std::to_string(k));
    }
    const auto xref = f.Table({{0, 301}});
    f.Trailer("/Size 301", xref);
    TOpened file(f.Text);
    TPDFObject* first = file.Reader->GetObject(1, nullptr);
    for (int k = 2; k <= 300; ++k) {
        file.Reader->GetObject(k, nullptr);
    }
    EXPECT_EQ(file.Reader->GetObject(1, nullptr), first);
    EXPECT_EQ(Text(first), "1");
    TPDFStructure own;
    EXPECT_NE(file.Reader->GetObject(1, &own), first) << "a structure of the caller's";
}

TEST(SmartPDFReader, ObjectNumbersTheFileCannotHoldFailTheAnalysis)
{
    for (const int number : {8388608, 100000}) {
        TPdfFileBuilder f;
        f.Object(1, "<< /Type /Catalog >>");
        const auto xref = f.Pos();
        f.Raw("xref\n0 2\n" + TPdfFileBuilder::Entry(0, 65535, 'f') +
              TPdfFileBuilder::Entry(f.Offsets[1], 0, 'n') + std::to_string(number) + " 1\n" +
              TPdfFileBuilder::Entry(f.Offsets[1], 0, 'n'));
        f.Trailer("/Size 3", xref);
        TOpened file(f.Text);
        EXPECT_EQ(file.Reader->ErrorCode(), ecBadTrailer) << number;
    }
}

// A damaged index is told where it was read: entries of a stream that does not decode whole at
// once, an entry that leads to no header of its object (or cuts the object before it short)
// when that object is looked up; an entry that leads into the tail of the object before its
// own is read past, which is told apart.
TEST(SmartPDFReader, TellsWhereTheIndexIsDamaged)
{
    struct TCase
    {
        // Object 2's offset, from object 1's and object 2's.
        std::function<std::int64_t(std::int64_t, std::int64_t)> Entry;
        int LookedUp;
        bool Damaged;
        bool ReadPast;
        const char* Text;
        const char* Why;
    };
    const TCase cases[] = {
        {[](std::int64_t, std::int64_t Two) { return Two; }, 2, false, false, "(two)",
         "a sound index"},
        {[](std::int64_t One, std::int64_t) { return One + 19; }, 2, false, true, "(two)",
         "led to object 1's endobj: read past to object 2, nothing cut short"},
        {[](std::int64_t One, std::int64_t) { return One + 12; }, 1, true, false, "<<\n>>\n",
         "led into object 1: object 1 is cut short where object 2 is said to start"},
        {[](std::int64_t One, std::int64_t) { return One; }, 2, true, false, "<<\n/A 1\n>>\n",
         "led to object 1's header: read as it is, and told"},
        {[](std::int64_t, std::int64_t) { return 1000000; }, 2, true, false, "(nil)",
         "led past the end of the file"},
        {[](std::int64_t, std::int64_t Two) { return Two; }, 1, false, false, "<<\n/A 1\n>>\n",
         "a sound index, another object"},
    };
    for (const TCase& c : cases) {
        TPdfFileBuilder f;
        f.Object(1, "<< /A 1 >>");
        f.Object(2, "(two)");
        const auto xref = f.Pos();
        f.Raw("xref\n0 3\n" + TPdfFileBuilder::Entry(0, 65535, 'f') +
              TPdfFileBuilder::Entry(f.Offsets[1], 0, 'n') +
              TPdfFileBuilder::Entry(c.Entry(f.Offsets[1], f.Offsets[2]), 0, 'n'));
        f.Trailer("/Size 3", xref);
        TOpened file(f.Text);
        ASSERT_EQ(file.Reader->ErrorCode(), ecNone) << c.Why;
        EXPECT_FALSE(file.Reader->IndexDamaged()) << c.Why << ": nothing looked up yet";
        EXPECT_EQ(Text(file.Reader->GetObject(c.LookedUp, nullptr)), c.Text) << c.Why;
        EXPECT_EQ(file.Reader->IndexDamaged(), c.Damaged) << c.Why;
        EXPECT_EQ(file.Reader->IndexReadPast(), c.ReadPast) << c.Why;
    }

    // A stream of entries shorter than its /Size, or whose /W or /Index give no entries to
    // read: the objects of the lost entries cannot be found, which is told as soon as the file
    // is analysed.
    const struct
    {
        const char* Entries;
        bool Damaged;
        const char* Why;
    } streams[] = {
        {"/Size 2 /W [1 4 2]", false, "a sound stream"},
        {"/Size 2 /W [1 4 2] /Index [0 2]", false, "a sound stream with its sections"},
        {"/Size 5 /W [1 4 2]", true, "fewer entries than /Size"},
        {"/Size 2 /W [1 4]", true, "two widths"},
        {"/Size 2 /W 7", true, "widths that are no array"},
        {"/Size 2 /W [1 9 2]", true, "a width no entry has"},
        {"/Size 2 /W [1 4 2] /Index [0 2 7]", true, "a section without its count"},
        {"/Size 2 /W [1 4 2] /Index 0", true, "sections that are no array"},
    };
    for (const auto& c : streams) {
        TPdfFileBuilder f;
        f.Object(1, "<< /A 1 >>");
        const auto at = f.Pos();
        const std::string entries = TPdfFileBuilder::StreamEntry(0, 0, 65535) +
                                    TPdfFileBuilder::StreamEntry(1, std::uint32_t(f.Offsets[1]), 0);
        f.Raw("2 0 obj\n<< /Type /XRef " + std::string(c.Entries) + " /Length " +
              std::to_string(entries.size()) + " >>\nstream\n" + entries + "\nendstream\nendobj\n");
        f.StartXRef(at);
        TOpened file(f.Text);
        ASSERT_EQ(file.Reader->ErrorCode(), ecNone) << c.Why;
        EXPECT_EQ(file.Reader->IndexDamaged(), c.Damaged) << c.Why;
        if (!c.Damaged) {
            EXPECT_EQ(Text(file.Reader->GetObject(1, nullptr)), "<<\n/A 1\n>>\n") << c.Why;
        }
    }
}

} // namespace
