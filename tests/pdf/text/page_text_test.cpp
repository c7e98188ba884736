#include "OnePagePdf.h"
#include "SfntBytes.h"

#include "pdf/reader/ReaderLimits.h"
#include "support/Program.h"
#include "tests/pdf/reader/TestStreamData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

TEST(PageText, StandardFontShownOnce)
{
    TOnePage pdf;
    pdf.Content = "BT /F1 10 Tf 100 700 Td (Hello) Tj ET";
    const auto blocks = Extract(pdf.Bytes());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].Text, u"Hello");
    // Helvetica: H 722, e 556, l 222, l 222, o 556 = 2278 thousandths of 10 points.
    EXPECT_NEAR(blocks[0].Bounds[2], 122.78, 1e-9);
    EXPECT_EQ(blocks[0].Bounds[0], 100);
    EXPECT_LT(blocks[0].Bounds[1], 700) << "the lower edge is the descender line";
    EXPECT_GT(blocks[0].Bounds[5], 700);
}

TEST(PageText, SimpleFontPaths)
{
    struct TCase
    {
        std::string Font;
        std::string Content;
        std::u16string Text;
        double Right;
        const char* Why;
    };
    const TCase cases[] = {
        {"<< /Subtype /Type1 /BaseFont /Helvetica >>", "(AB) Tj", u"AB", 100 + 13.34,
         "standard font widths"},
        {"<< /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 66 /Widths [100 300] "
         ">>",
         "(AB) Tj", u"AB", 104, "/Widths override the standard widths"},
        {"<< /Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding "
         "/Differences [65 /B /A] >> >>",
         "(AB) Tj", u"BA", 100 + 13.34, "/Differences rename the codes"},
        {"<< /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
         "<FEFF00480069> Tj", u"Hi", 100 + 9.44,
         "UTF-16 with its mark in a one-byte font reads as text"},
        {"<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 -200 1000 800] "
         "/FirstChar 65 /LastChar 66 /Widths [500 700] /CharProcs << >> /Encoding << "
         "/Differences [65 /A /B] >> >>",
         "(AB) Tj", u"AB", 112, "Type 3 widths through the font matrix"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.Extra = {c.Font};
        pdf.Content = "BT /F1 10 Tf 100 700 Td " + c.Content + " ET";
        const auto blocks = Extract(pdf.Bytes());
        ASSERT_EQ(blocks.size(), 1u) << c.Why;
        EXPECT_EQ(blocks[0].Text, c.Text) << c.Why;
        EXPECT_NEAR(blocks[0].Bounds[2], c.Right, 1e-6) << c.Why;
    }
}

// Type0 fonts without program or ToUnicode map: the CID that the encoding CMap gives reads as
// text through the character collection's table; a font's own CID-to-GID map holds glyphs and
// leaves the code as the text.
TEST(PageText, CompositeFontPaths)
{
    std::string gids(2 * 0x42, '\0');
    gids[2 * 0x41 + 1] = 5;
    struct TCase
    {
        std::string Encoding;
        std::string Descendant;
        std::string Shown;
        std::u16string Text;
        double Right;
        const char* Why;
    };
    const std::string japan1 = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
                               "/Supplement 2 >> /FontDescriptor << /Flags 4 /Ascent 800 >>";
    const TCase cases[] = {
        {"/Identity-H", "/Subtype /CIDFontType0 " + japan1 + " /W [34 [500 600]]", "<00220023>",
         u"AB", 111, "CIDs 34 and 35 of Adobe-Japan1 are A and B; widths by CID"},
        {"/UniJIS-UCS2-H", "/Subtype /CIDFontType0 " + japan1, "<00410042>", u"AB", 120,
         "Unicode codes to CIDs and back to text; the default width 1000"},
        {"/Identity-H", "/Subtype /CIDFontType2 " + japan1 + " /CIDToGIDMap 6 0 R", "<0041>", u"A",
         110, "an own CID-to-GID map: the code itself, not its glyph 5"},
        {"/Identity-H",
         "/Subtype /CIDFontType0 /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
         "/Supplement 2 >> /FontDescriptor << /Flags 4 /Ascent 800 /FontFile3 6 0 R >> /W [34 "
         "[500 600]]",
         "<00220023>", u"AB", 111,
         "an embedded CID-keyed program: the collection's table still gives the text"},
        {"/Identity-H",
         "/Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) "
         "/Supplement 2 >>",
         "<00220023>", u"AB", 120, "no descriptor: the collection's table too"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.Extra = {"<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding " + c.Encoding +
                         " /DescendantFonts [<< /Type /Font /BaseFont /Mincho " + c.Descendant +
                         " >>] >>",
                     Stream(gids)};
        pdf.Content = "BT /F1 10 Tf 100 700 Td " + c.Shown + " Tj ET";
        const auto blocks = Extract(pdf.Bytes());
        ASSERT_EQ(blocks.size(), 1u) << c.Why;
        EXPECT_EQ(blocks[0].Text, c.Text) << c.Why;
        EXPECT_NEAR(blocks[0].Bounds[2], c.Right, 1e-6) << c.Why;
    }
}

// A CIDFontType2 without ToUnicode shows glyph ids: the embedded program's Unicode cmap, else
// its post names, tell which characters they are.
TEST(PageText, GlyphIdsReadThroughTheProgramsCmapAndNames)
{
    const std::string program = Sfnt({
        {"cmap", UnicodeCmap({{'T', 1}, {'h', 2}, {'i', 3}, {'s', 4}})},
        {"head", Head(1000)},
        {"maxp", Maxp(6)},
        {"post", Post2({0, 0, 0, 0, 0, 258}, {"uni00E9"})},
    });
    const std::string descendant =
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+Test /CIDSystemInfo << "
        "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor << /Type "
        "/FontDescriptor /FontName /AAAAAA+Test /Flags 4 /Ascent 800 /Descent -200 /FontFile2 "
        "6 0 R >> /DW 500 /CIDToGIDMap /Identity >>";
    struct TCase
    {
        std::string ToUnicode;
        std::u16string Text;
        const char* Why;
    };
    const TCase cases[] = {
        {"", u"This\u00E9", "the cmap gives T, h, i and s, the post name uni00E9 the last"},
        {" /ToUnicode 7 0 R", u"ABCDE", "a ToUnicode map still decides"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.Extra = {"<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Test /Encoding /Identity-H "
                     "/DescendantFonts [" +
                         descendant + "]" + c.ToUnicode + " >>",
                     Stream(program),
                     Stream("/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                            "1 begincodespacerange <0000> <FFFF> endcodespacerange "
                            "1 beginbfrange <0001> <0005> <0041> endbfrange endcmap")};
        pdf.Content = "BT /F1 10 Tf 100 700 Td <00010002000300040005> Tj ET";
        EXPECT_EQ(Texts(Extract(pdf.Bytes())), TTexts{c.Text}) << c.Why;
    }
}

// Fonts of one page that read glyph texts from full cmaps stop reading them at the page's
// bound: a page of thousands of such fonts naming one program would take minutes and
// gigabytes.
TEST(PageText, GlyphTextsOfOnePageAreBounded)
{
    // One format 4 segment maps codes 0x20 to 0xFFFE each to the glyph of the next number:
    // glyph 0x42 reads "A" through the program, "B" without it.
    const std::string segment = U16(4) + U16(32) + U16(0) + U16(4) + U16(0) + U16(0) + U16(0) +
                                U16(0xFFFE) + U16(0xFFFF) + U16(0) + U16(0x20) + U16(0xFFFF) +
                                U16(1) + U16(1) + U16(0) + U16(0);
    const std::int64_t perFont = 0xFFFE - 0x20 + 1;
    const std::string program = Sfnt({
        {"cmap", U16(0) + U16(1) + U16(3) + U16(1) + U32(12) + segment},
        {"head", Head(1000)},
        {"maxp", Maxp(6)},
    });
    const int fonts = 40;
    TOnePage pdf;
    pdf.Extra = {Stream(program),
                 "<< /Type /Font /Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) "
                 "/Ordering (Identity) /Supplement 0 >> /FontDescriptor << /Type "
                 "/FontDescriptor /Flags 4 /FontFile2 5 0 R >> /DW 500 >>"};
    pdf.Resources = "<< /Font <<";
    for (int f = 0; f < fonts; ++f) {
        pdf.Resources += " /F" + std::to_string(f) + " " + std::to_string(7 + f) + " 0 R";
        pdf.Extra.push_back("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H "
                            "/DescendantFonts [6 0 R] >>");
        pdf.Content += "BT /F" + std::to_string(f) + " 10 Tf 100 " + std::to_string(750 - 15 * f) +
                       " Td <0042> Tj ET ";
    }
    pdf.Resources += " >> >>";
    const auto blocks = Extract(pdf.Bytes());
    const auto read =
        std::count_if(blocks.begin(), blocks.end(), [](const TBlock& b) { return b.Text == u"A"; });
    // The font that reaches the bound still reads its texts.
    EXPECT_EQ(read, (ReaderLimits::MaxPageGlyphTexts + perFont - 1) / perFont);
    EXPECT_LT(read, fonts);
}

// Text reads as the page is shown: on a page turned by /Rotate, text drawn turned the other
// way is upright, at its place on the shown page (612 wide and 792 high, or turned).
TEST(PageText, TurnedPagesReadAsShown)
{
    struct TCase
    {
        const char* Rotate;
        const char* Matrix;
        double X;
        double Y;
    };
    const TCase cases[] = {
        {"90", "0 1 -1 0 300 100", 100, 312},   {"-270", "0 1 -1 0 300 100", 100, 312},
        {"180", "-1 0 0 -1 500 400", 112, 392}, {"270", "0 -1 1 0 300 500", 292, 300},
        {"0", "1 0 0 1 300 500", 300, 500},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.PageEntries = std::string(" /Rotate ") + c.Rotate;
        pdf.Content = std::string("BT /F1 10 Tf ") + c.Matrix + " Tm (AB) Tj ET";
        const auto blocks = Extract(pdf.Bytes());
        ASSERT_EQ(Texts(blocks), TTexts{u"AB"}) << c.Rotate;
        const auto& b = blocks[0].Bounds;
        EXPECT_NEAR(b[0], c.X, 1e-6) << c.Rotate << ": the start";
        EXPECT_NEAR(b[6], b[0], 1e-6) << c.Rotate << ": upright";
        EXPECT_GT(b[2], b[0]) << c.Rotate << ": left to right";
        EXPECT_LT(b[1], c.Y) << c.Rotate << ": the descender line below the baseline";
        EXPECT_GT(b[1], c.Y - 5) << c.Rotate;
    }
    // Text turned on the shown page is text all the same, its corners turned with it (the
    // statement engine leaves it out of table lines).
    for (const char* matrix : {"0.7071 0.7071 -0.7071 0.7071 300 500", "0.7071 -0.7071 0.7071 "
                                                                       "0.7071 300 500"}) {
        TOnePage pdf;
        pdf.Content = std::string("BT /F1 10 Tf ") + matrix + " Tm (AB) Tj ET";
        const auto blocks = Extract(pdf.Bytes());
        ASSERT_EQ(Texts(blocks), TTexts{u"AB"}) << matrix;
        EXPECT_GT(std::fabs(blocks[0].Bounds[6] - blocks[0].Bounds[0]), 1) << matrix;
    }
}

// Text wholly outside the clip (a clipping path's box, a form's /BBox) is not shown; text
// that reaches into it is.
TEST(PageText, ClippedTextIsNotText)
{
    struct TCase
    {
        std::string Content;
        TTexts Expected;
        const char* Why;
    };
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 200 50] /Resources "
                             "<< /Font << /F1 5 0 R >> >> /Matrix [1 0 0 1 100 600]";
    const TCase cases[] = {
        {"q 0 0 300 300 re W n BT /F1 10 Tf 100 700 Td (AB) Tj ET Q BT /F1 10 Tf 100 500 Td "
         "(CD) Tj ET",
         {u"CD"},
         "above the clip; after Q nothing clips"},
        {"q 0 0 300 300 re W n BT /F1 10 Tf 100 298 Td (AB) Tj ET Q",
         {u"AB"},
         "reaching into the clip"},
        {"q 0 0 300 300 re W* n 0 0 100 100 re W n BT /F1 10 Tf 150 150 Td (AB) Tj ET Q",
         {},
         "clips narrow one another"},
        {"q 10 0 0 10 0 0 cm 0 0 m 30 0 l 30 30 l h W n 0.1 0 0 0.1 0 0 cm BT /F1 10 Tf 100 "
         "700 Td (AB) Tj ET Q",
         {},
         "a path's box in page space"},
        {"q 0 0 300 300 re W BT /F1 10 Tf 100 700 Td (AB) Tj ET Q",
         {u"AB"},
         "W takes effect only when the path ends"},
        {"/X1 Do", {u"AB"}, "inside the form's box"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.Resources = "<< /Font << /F1 5 0 R >> /XObject << /X1 6 0 R >> >>";
        pdf.Extra.push_back(
            Stream("BT /F1 10 Tf 10 10 Td (AB) Tj ET BT /F1 10 Tf 10 -2200 Td (CD) Tj ET",
                   form.substr(2, form.size() - 2)));
        pdf.Content = c.Content;
        EXPECT_EQ(Texts(Extract(pdf.Bytes())), c.Expected) << c.Why;
    }
}

// Optional content: group A is off in the document's default configuration, group B on; a
// membership dictionary's visibility expression or policy decides over them.
TEST(PageText, OptionalContentHiddenByMembershipDictionaries)
{
    struct TCase
    {
        std::string Membership;
        TTexts Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {"<< /Type /OCMD /OCGs [6 0 R 7 0 R] >>", {u"AB"}, "any on, the default policy"},
        {"<< /Type /OCMD /OCGs [6 0 R 7 0 R] /P /AllOn >>", {}, "not all on"},
        {"<< /Type /OCMD /OCGs [6 0 R] /P /AllOff >>", {u"AB"}, "all off"},
        {"<< /Type /OCMD /OCGs 7 0 R /P /AnyOff >>", {}, "none off"},
        {"<< /Type /OCMD /VE [/Not 6 0 R] /P /AllOn /OCGs [6 0 R] >>",
         {u"AB"},
         "the expression decides, not the policy"},
        {"<< /Type /OCMD /VE [/And 7 0 R [/Or 6 0 R [/Not 7 0 R]]] >>", {}, "nested: on and off"},
        {"<< /Type /OCMD /VE [/Or 6 0 R [/Not 6 0 R]] >>", {u"AB"}, "nested: off or not off"},
        {"<< /Type /OCMD >>", {u"AB"}, "no groups: no effect"},
        {"6 0 R", {}, "the group itself, off"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.CatalogEntries = " /OCProperties << /OCGs [6 0 R 7 0 R] /D << /OFF [6 0 R] >> >>";
        pdf.Resources = "<< /Font << /F1 5 0 R >> /Properties << /M1 8 0 R >> >>";
        pdf.Extra.push_back("<< /Type /OCG /Name (A) >>");
        pdf.Extra.push_back("<< /Type /OCG /Name (B) >>");
        pdf.Extra.push_back(c.Membership == "6 0 R" ? "<< /Type /OCG /Name (C) >>" : c.Membership);
        pdf.Content = "/OC /M1 BDC BT /F1 10 Tf 100 700 Td (AB) Tj ET EMC";
        if (c.Membership == "6 0 R") {
            pdf.Resources = "<< /Font << /F1 5 0 R >> /Properties << /M1 6 0 R >> >>";
        }
        EXPECT_EQ(Texts(Extract(pdf.Bytes())), c.Expected) << c.Why;
    }
    TOnePage loop;
    loop.Resources = "<< /Font << /F1 5 0 R >> /Properties << /M1 6 0 R >> >>";
    loop.Extra.push_back("<< /Type /OCMD /VE 7 0 R >>");
    loop.Extra.push_back("[/Not 7 0 R]");
    loop.Content = "/OC /M1 BDC BT /F1 10 Tf 100 700 Td (AB) Tj ET EMC";
    EXPECT_LE(Extract(loop.Bytes()).size(), 1u) << "an expression naming itself ends bounded";

    TOnePage base;
    base.CatalogEntries =
        " /OCProperties << /OCGs [6 0 R 7 0 R] /D << /BaseState /OFF /ON [7 0 R] >> >>";
    base.Resources = "<< /Font << /F1 5 0 R >> /Properties << /A 6 0 R /B 7 0 R >> >>";
    base.Extra.push_back("<< /Type /OCG /Name (A) >>");
    base.Extra.push_back("<< /Type /OCG /Name (B) >>");
    base.Content = "/OC /A BDC BT /F1 10 Tf 100 700 Td (AB) Tj ET EMC /OC /B BDC BT /F1 10 Tf "
                   "100 600 Td (CD) Tj ET EMC";
    EXPECT_EQ(Texts(Extract(base.Bytes())), TTexts{u"CD"}) << "base state off, B listed on";
}

// In an encrypted file the reader hands out a font's strings as stored; the character
// collection's name is read with the key of the object it belongs to: the descendant font's
// own object, or the collection dictionary's when that is an object of its own. RC4 keys
// differ per object, so a wrong one reads no collection.
TEST(PageText, EncryptedFileNamesItsCharacterCollection)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const std::string japan1 = "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>";
    const std::string descendant =
        "/Subtype /CIDFontType0 /BaseFont /Mincho /FontDescriptor << /Flags 4 /Ascent 800 >>";
    TOnePage pdf;
    pdf.Resources = "<< /Font << /F1 5 0 R /F2 6 0 R >> >>";
    pdf.Extra = {"<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-H "
                 "/DescendantFonts [<< /Type /Font " +
                     descendant + " /CIDSystemInfo " + japan1 + " >>] >>",
                 "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-H "
                 "/DescendantFonts [7 0 R] >>",
                 "<< /Type /Font " + descendant + " /CIDSystemInfo 8 0 R >>", japan1};
    pdf.Content = "BT /F1 10 Tf 100 700 Td <00220023> Tj /F2 10 Tf 0 -100 Td <00240025> Tj ET";
    const TTempPdf plain = WriteTempFile(pdf.Bytes());
    const TTempPdf encrypted = WriteTempFile("");
    const int code =
        RunProgram({"qpdf", "--allow-weak-crypto", "--object-streams=disable", "--encrypt", "",
                    "owner", "128", "--use-aes=n", "--", plain.Path(), encrypted.Path()})
            .ExitCode;
    ASSERT_TRUE(code == 0 || code == 3);
    std::ifstream in(encrypted.Path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Texts(Extract(bytes)), (TTexts{u"AB", u"CD"}));
}

TEST(PageText, TextStateMovesAndScalesRuns)
{
    struct TCase
    {
        std::string Content;
        std::array<double, 4> Box; // left, bottom, right, top of the one block
        const char* Why;
    };
    // "AB" in Helvetica at 10: widths 6.67 each; ascent 718, descent -207.
    const TCase cases[] = {
        {"100 700 Td (AB) Tj", {100, 697.93, 113.34, 707.18}, "plain"},
        {"2 0 0 2 100 700 Tm (AB) Tj", {100, 695.86, 126.68, 714.36}, "text matrix scales"},
        {"100 700 Td 5 Ts (AB) Tj", {100, 702.93, 113.34, 712.18}, "rise lifts the run"},
        {"100 700 Td 50 Tz (AB) Tj", {100, 697.93, 106.67, 707.18}, "horizontal scaling"},
        {"100 700 Td 0.5 Tc (AB) Tj",
         {100, 697.93, 113.84, 707.18},
         "character spacing after the first glyph (the run ends before the last spacing)"},
        {"2 0 0 2 0 0 cm 50 350 Td (AB) Tj", {100, 695.86, 126.68, 714.36}, "cm scales too"},
        {"q 2 0 0 2 0 0 cm Q 100 700 Td (AB) Tj",
         {100, 697.93, 113.34, 707.18},
         "Q restores the matrix"},
        {"100 700 Td [(A) -100 (B)] TJ",
         {100, 697.93, 114.34, 707.18},
         "a TJ adjustment moves the next glyph"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.Content = "BT /F1 10 Tf " + c.Content + " ET";
        const auto blocks = Extract(pdf.Bytes());
        ASSERT_EQ(blocks.size(), 1u) << c.Why;
        const auto& b = blocks[0].Bounds;
        EXPECT_NEAR(b[0], c.Box[0], 0.01) << c.Why;
        EXPECT_NEAR(b[1], c.Box[1], 0.01) << c.Why;
        EXPECT_NEAR(b[4], c.Box[2], 0.01) << c.Why;
        EXPECT_NEAR(b[5], c.Box[3], 0.01) << c.Why;
    }
}

TEST(PageText, GapsSpacingAndColoursDecideTheBlocks)
{
    struct TCase
    {
        std::string Content;
        TTexts Expected;
        const char* Why;
    };
    // (AB) at 10 points ends at x = 113.34.
    const TCase cases[] = {
        {"100 700 Td (AB) Tj 1 0 0 1 114.34 700 Tm (CD) Tj",
         {u"AB CD"},
         "a gap of a tenth of the text size inserts a blank"},
        {"100 700 Td (AB) Tj 1 0 0 1 114.24 700 Tm (CD) Tj",
         {u"ABCD"},
         "a smaller gap joins without one"},
        {"100 700 Td (AB) Tj 1 0 0 1 116.34 700 Tm (CD) Tj",
         {u"AB", u"CD"},
         "beyond 2/7 of the text size a new block"},
        {"100 700 Td [(AB) -150 (CD)] TJ", {u"AB CD"}, "a TJ gap of 1.5 points"},
        {"100 700 Td (AB) Tj 1 0 0 rg (CD) Tj",
         {u"ABCD"},
         "another colour inside a word continues it (a digit printed in a lighter grey)"},
        {"100 700 Td (AB) Tj 1 0 0 rg 1 0 0 1 114.34 700 Tm (CD) Tj",
         {u"AB", u"CD"},
         "another colour after a gap starts a block"},
        {"100 700 Td (AB) Tj 1 0 0 1 100.3 700 Tm (AB) Tj",
         {u"AB"},
         "a copy drawn over the text to thicken it is one text"},
        {"100 700 Td (AB) Tj 1 0 0 1 100.3 700 Tm (A) Tj", {u"AB"}, "also when it covers a part"},
        {"100 700 Td (AB) Tj 1 0 0 1 113.34 700 Tm (A) Tj",
         {u"ABA"},
         "the same letter again after the text is text of its own"},
        {"100 700 Td 3 Tw (AB CD) Tj", {u"AB", u"CD"}, "word spacing above 1 splits at spaces"},
        {"100 700 Td (AB  CD) Tj", {u"AB ", u"CD"}, "a double space splits"},
        {"100 700 Td 2 Tc (AB) Tj", {u"A B"}, "letter-spaced glyphs are runs of their own"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.Content = "BT /F1 10 Tf " + c.Content + " ET";
        EXPECT_EQ(Texts(Extract(pdf.Bytes())), c.Expected) << c.Why;
    }
}

// Replacement text of a marked-content span (/ActualText, written inline or named in the
// resources) is the text of the span's glyphs, as readers take it: its first glyph shows it,
// the others nothing, and a span inside it is part of it.
TEST(PageText, ActualTextReplacesTheTextOfItsSpan)
{
    struct TCase
    {
        std::string Content;
        TTexts Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {"/Span <</ActualText <feff884c> >> BDC (A) Tj EMC (BC) Tj",
         {u"\u884cBC"},
         "a Kangxi radical's glyph that stands for the unified ideograph"},
        {"/Span <</ActualText (fi)>> BDC (XY) Tj EMC", {u"fi"}, "over two glyphs"},
        {"/Span /P0 BDC (XY) Tj EMC", {u"ff"}, "named in the resources"},
        {"/Span <</ActualText (AB)>> BDC /Span <</ActualText (Q)>> BDC (X) Tj EMC (Y) Tj EMC",
         {u"AB"},
         "a span inside one is part of it"},
        {"/Span <</ActualText ()>> BDC (XY) Tj EMC (Z) Tj", {u"Z"}, "empty: no text"},
        {"/Span <</MCID 3>> BDC (XY) Tj EMC", {u"XY"}, "a span without replacement text"},
    };
    for (const TCase& c : cases) {
        TOnePage pdf;
        pdf.Resources = "<< /Font << /F1 5 0 R >> /Properties << /P0 << /ActualText (ff) >> >> >>";
        pdf.Content = "BT /F1 10 Tf 100 700 Td " + c.Content + " ET";
        EXPECT_EQ(Texts(Extract(pdf.Bytes())), c.Expected) << c.Why;
    }
}

// A Type 3 font without ascent and descent takes its box from its font box in glyph units and
// its size from its matrix: runs of two such fonts with other descents on one baseline ("2024",
// "-", "05" as a browser draws them, each glyph in a font of its own) are one block without
// blanks, as tall as the text size.
TEST(PageText, Type3FontsOfOtherBoxesOnOneBaseline)
{
    const std::string font = "<< /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 45 "
                             "/LastChar 53 /Widths [347 0 0 556 556 556 556 556 556] "
                             "/CharProcs << >> /Encoding << /Differences [45 /hyphen 48 /zero "
                             "/one /two /three /four /five] >> /FontBBox ";
    TOnePage pdf;
    pdf.Resources = "<< /Font << /F1 5 0 R /F2 6 0 R >> >>";
    pdf.Extra = {font + "[0 -120 1000 880] >>", font + "[0 -250 1000 880] >>"};
    pdf.Content = "BT /F1 10 Tf 100 700 Td (2024) Tj /F2 10 Tf (-) Tj /F1 10 Tf (05) Tj ET";
    const auto blocks = Extract(pdf.Bytes());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].Text, u"2024-05");
    EXPECT_NEAR(blocks[0].Bounds[5] - blocks[0].Bounds[1], 10, 1.5) << "top less bottom";
}

TEST(PageText, InlineImageBytesAreNotOperators)
{
    // Sixteen bytes of image data holding the words of a text operator.
    TOnePage pdf;
    pdf.Content = "BT /F1 10 Tf 100 700 Td BI /W 4 /H 4 /BPC 8 /CS /G ID (Bad) Tj (Ba) Tj "
                  "EI (Hello) Tj ET";
    EXPECT_EQ(Texts(Extract(pdf.Bytes())), TTexts{u"Hello"});
}

TEST(PageText, SplitWordsOption)
{
    TOnePage pdf;
    pdf.Content = "BT /F1 10 Tf 100 700 Td (AB) Tj 1 0 0 1 114.34 700 Tm (CD) Tj ET";
    EXPECT_EQ(Texts(Extract(pdf.Bytes(), 3)), TTexts{u"AB CD"});
    EXPECT_EQ(Texts(Extract(pdf.Bytes(), 4)), (TTexts{u"AB", u"CD"}));
}

TEST(PageText, HostileContentEndsBounded)
{
    TOnePage bomb;
    bomb.Content = "BT /F1 10 Tf 100 700 Td ";
    for (int i = 0; i < 20000; ++i) {
        bomb.Content += "q ";
    }
    bomb.Content += "(AB) Tj ";
    for (int i = 0; i < 20000; ++i) {
        bomb.Content += "Q ";
    }
    bomb.Content += "ET";
    EXPECT_EQ(Texts(Extract(bomb.Bytes())), TTexts{u"AB"});

    TOnePage numbers;
    numbers.Content = "BT /F1 10 Tf 100 700 Td ";
    while (numbers.Content.size() < (10u << 20)) {
        numbers.Content += "12345.678 ";
    }
    numbers.Content += "(AB) Tj ET";
    EXPECT_EQ(Texts(Extract(numbers.Bytes())), TTexts{u"AB"});
}

TEST(PageText, FacadeHandlesAndOptions)
{
    TOnePage pdf;
    pdf.Content = "BT /F1 10 Tf 100 700 Td (AB) Tj ET";
    TOnePage paths;
    paths.Content = "0 0 m 100 100 l S";
    TOnePage empty;
    empty.PageEntries = " /Contents []";
    // Content that cannot be read: a missing object, a stream without /Length or endstream
    // (its data cannot be found), and one such part beside a sound stream.
    TOnePage missing = pdf;
    missing.PageEntries = " /Contents 99 0 R";
    TOnePage cutShort = pdf;
    cutShort.Extra.push_back("<< >>\nstream\nBT /F1 10 Tf 100 700 Td (CD) Tj ET\n");
    cutShort.PageEntries = " /Contents 6 0 R";
    TOnePage partly = pdf;
    partly.PageEntries = " /Contents [4 0 R 99 0 R]";

    constexpr int Unreadable = TTamselText::ErrorPageContentUnreadable;
    struct TCase
    {
        std::string Bytes;
        int Options;
        bool Listed;
        int Count;
        int Error;
        const char* Why;
    };
    const TCase cases[] = {
        {pdf.Bytes(), 3, true, 1, 0, "a page of text"},
        {pdf.Bytes(), 2, false, 0, 0, "option 2 is no extraction"},
        {pdf.Bytes(), 5, false, 0, 0, "option 5 neither"},
        {paths.Bytes(), 3, true, 0, 0, "a page of paths gives an empty list"},
        {empty.Bytes(), 3, false, 0, 0, "an empty /Contents array gives none"},
        {missing.Bytes(), 3, false, 0, Unreadable, "content that is a missing object"},
        {cutShort.Bytes(), 3, false, 0, Unreadable, "a content stream without its end"},
        {partly.Bytes(), 3, true, 1, Unreadable, "what can be read is kept, and said to be less"},
    };
    for (const TCase& c : cases) {
        const TTempPdf file = WriteTempFile(c.Bytes);
        TPelmarPDFLibrary library;
        const auto handle =
            library.DAOpenFileReadOnly(std::u16string(file.Path().begin(), file.Path().end()), u"");
        const auto page = library.DAFindPage(handle, 1);
        const auto list = library.DAExtractPageTextBlocks(handle, page, c.Options);
        EXPECT_EQ(list != 0, c.Listed) << c.Why;
        EXPECT_EQ(library.DAGetTextBlockCount(list), c.Count) << c.Why;
        EXPECT_EQ(library.LastErrorCode(), c.Error) << c.Why;
    }

    const TTempPdf file = WriteTempFile(pdf.Bytes());
    TPelmarPDFLibrary library;
    const auto handle =
        library.DAOpenFileReadOnly(std::u16string(file.Path().begin(), file.Path().end()), u"");
    const auto page = library.DAFindPage(handle, 1);
    EXPECT_EQ(library.DAExtractPageTextBlocks(handle + 1, page, 3), 0) << "bad file handle";
    EXPECT_EQ(library.DAExtractPageTextBlocks(handle, handle, 3), 0) << "bad page handle";
    const auto list = library.DAExtractPageTextBlocks(handle, page, 3);
    ASSERT_EQ(library.DAGetTextBlockCount(list), 1);
    EXPECT_EQ(library.DAGetTextBlockText(list, 0), u"");
    EXPECT_EQ(library.DAGetTextBlockText(list, 2), u"");
    EXPECT_EQ(library.DAGetTextBlockBound(list, 2, 1), -1.0);
    EXPECT_EQ(library.DAGetTextBlockBound(list, 1, 9), -1.0);
    EXPECT_EQ(library.DAReleaseTextBlocks(list), 1);
    EXPECT_EQ(library.DAReleaseTextBlocks(list), 0) << "released twice";
    EXPECT_EQ(library.DAGetTextBlockCount(list), 0);
    EXPECT_EQ(library.DAGetTextBlockText(list, 1), u"");
    EXPECT_EQ(library.DAGetTextBlockBound(list, 1, 1), 0.0);
    EXPECT_EQ(library.DAGetTextBlockCount(12345), 0) << "never issued";
    // A list made after a release never answers to the released handle, wherever it lives.
    for (int k = 0; k < 3; ++k) {
        const auto again = library.DAExtractPageTextBlocks(handle, page, 3);
        EXPECT_NE(again, list);
        EXPECT_EQ(library.DAGetTextBlockCount(list), 0);
        library.DAReleaseTextBlocks(again);
    }
}

// A damaged page gives the text another reader finds, or says what it could not read: the
// façade's error and reason, which pdf_text and the statement engines pass on (PDFium's road
// has the page looked at without its text).
TEST(PageText, DamagedContentGivesWhatIsThereOrSaysWhy)
{
    const std::string ab = "BT /F1 10 Tf 100 700 Td (AB) Tj ET";
    const std::string ba = "BT /F1 10 Tf 100 600 Td (BA) Tj ET";
    TOnePage noLength;
    noLength.PageEntries = " /Contents 6 0 R";
    noLength.Extra.push_back("<< >>\nstream\n" + ab + "\nendstream");
    TOnePage damaged;
    damaged.PageEntries = " /Contents 6 0 R";
    damaged.Extra.push_back(Stream(DeflateThenDamage(ab + "\n"), " /Filter /FlateDecode"));
    const std::string forms = "<< /Font << /F1 5 0 R >> /XObject << /Fm0 6 0 R >> >>";
    TOnePage formNoLength;
    formNoLength.Content = "/Fm0 Do " + ba;
    formNoLength.Resources = forms;
    formNoLength.Extra.push_back("<< /Subtype /Form /BBox [0 0 612 792] >>\nstream\n" + ab +
                                 "\nendstream\nendobj\nendstream");
    // A form whose data cannot be found (its stream cut short), and one written without any.
    TOnePage formNoData = formNoLength;
    formNoData.Extra.back() = "<< /Subtype /Form /BBox [0 0 612 792] /Length 40 >>\nstream\n";
    TOnePage formWithout = formNoLength;
    formWithout.Extra.back() = "<< /Subtype /Form /BBox [0 0 612 792] >>";
    // Fonts the resources do not define: other readers show their text in a standard font.
    TOnePage undefinedFont;
    undefinedFont.Content = "BT /F2 10 Tf 100 700 Td (AB) Tj ET";
    TOnePage missingFont;
    missingFont.Resources = "<< /Font << /F1 99 0 R >> >>";
    missingFont.Content = ab;
    TOnePage damagedName;
    damagedName.Content = "BT /F\x01\xfe 10 Tf 100 700 Td (AB) Tj ET";
    TOnePage noResources;
    noResources.Resources = "<< >>";
    noResources.Content = ab;
    // A font dictionary damaged in the file, and an embedded program whose data is.
    TOnePage damagedFont;
    damagedFont.Content = ab;
    damagedFont.Extra[0] = "[ /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    TOnePage damagedProgram;
    damagedProgram.Content = ab;
    damagedProgram.Extra = {
        "<< /Type /Font /Subtype /TrueType /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
        "/FirstChar 65 /LastChar 66 /Widths [667 667] /FontDescriptor 6 0 R >>",
        "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontFile2 7 0 R >>",
        Stream(DeflateThenDamage(std::string(64, 'x')), " /Filter /FlateDecode")};

    struct TCase
    {
        std::string Bytes;
        TTexts Texts;
        std::u16string Problem;
        const char* Why;
    };
    const TCase cases[] = {
        {noLength.Bytes(), {u"AB"}, u"", "a content stream without /Length reads to endstream"},
        {damaged.Bytes(),
         {u"AB"},
         u"compressed data in it is damaged",
         "damaged compressed content keeps the text before the damage"},
        {formNoLength.Bytes(), {u"AB", u"BA"}, u"", "a form without /Length reads to endstream"},
        {formNoData.Bytes(),
         {u"BA"},
         u"the data of a form in it cannot be found",
         "a form whose data cannot be found"},
        {formWithout.Bytes(), {u"BA"}, u"", "a form without data"},
        {undefinedFont.Bytes(), {u"AB"}, u"", "a font the resources do not name"},
        {missingFont.Bytes(),
         {u"AB"},
         u"a font it uses cannot be read",
         "a font whose object is missing reads in the standard font"},
        {damagedFont.Bytes(), {u"AB"}, u"a font it uses cannot be read", "a damaged font"},
        {damagedProgram.Bytes(),
         {u"AB"},
         u"a font it uses cannot be read",
         "a font whose program is damaged"},
        {damagedName.Bytes(), {u"AB"}, u"", "a damaged font name"},
        {noResources.Bytes(), {u"AB"}, u"", "a page without fonts"},
    };
    for (const TCase& c : cases) {
        const TTempPdf file = WriteTempFile(c.Bytes);
        TPelmarPDFLibrary library;
        const auto handle =
            library.DAOpenFileReadOnly(std::u16string(file.Path().begin(), file.Path().end()), u"");
        const auto list = library.DAExtractPageTextBlocks(handle, library.DAFindPage(handle, 1), 3);
        EXPECT_EQ(library.LastErrorCode(),
                  c.Problem.empty() ? 0 : TTamselText::ErrorPageContentUnreadable)
            << c.Why;
        EXPECT_EQ(library.DAGetPageTextProblem(), c.Problem) << c.Why;
        TTexts texts;
        for (int i = 1; i <= library.DAGetTextBlockCount(list); ++i) {
            texts.push_back(library.DAGetTextBlockText(list, i));
            // Helvetica's widths: A and B are 667 thousandths each.
            EXPECT_NEAR(library.DAGetTextBlockBound(list, i, 3), 113.34, 1e-6) << c.Why;
        }
        EXPECT_EQ(texts, c.Texts) << c.Why;
        // Looked at without its text, the page says the same.
        EXPECT_EQ(library.DACheckPageContent(handle, library.DAFindPage(handle, 1)), 1);
        EXPECT_EQ(library.DAGetPageTextProblem(), c.Problem) << c.Why << ", without its text";
    }
}

// An embedded font program whose compressed data come whole with a checksum that fails: the
// built-in engine reads the page's codes through the font's maps and says nothing; looked at
// for PDFium, which places such a font's glyphs otherwise or not at all, the page is said.
TEST(PageText, FontProgramWithAWrongChecksumIsSaidOnlyForPDFium)
{
    std::string program = Deflate(std::string(64, 'x'));
    program.back() ^= 0x01;
    TOnePage page;
    page.Content = "BT /F1 10 Tf 100 700 Td (AB) Tj ET";
    page.Extra = {
        "<< /Type /Font /Subtype /TrueType /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
        "/FirstChar 65 /LastChar 66 /Widths [667 667] /FontDescriptor 6 0 R >>",
        "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontFile2 7 0 R >>",
        Stream(program, " /Filter /FlateDecode")};
    const TTempPdf file = WriteTempFile(page.Bytes());
    TPelmarPDFLibrary library;
    const auto handle =
        library.DAOpenFileReadOnly(std::u16string(file.Path().begin(), file.Path().end()), u"");
    const auto list = library.DAExtractPageTextBlocks(handle, library.DAFindPage(handle, 1), 3);
    EXPECT_EQ(library.DAGetPageTextProblem(), u"");
    ASSERT_EQ(library.DAGetTextBlockCount(list), 1);
    EXPECT_EQ(library.DAGetTextBlockText(list, 1), u"AB");
    EXPECT_EQ(library.DACheckPageContent(handle, library.DAFindPage(handle, 1)), 1);
    EXPECT_EQ(library.DAGetPageTextProblem(), u"a font it uses cannot be read");
}

} // namespace
