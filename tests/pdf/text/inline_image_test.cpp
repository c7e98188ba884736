#include "pdf/text/InlineImage.h"

#include "OnePagePdf.h"

#include "pdf/reader/ReaderLimits.h"
#include "pdf/text/ContentTokenizer.h"
#include "tests/pdf/reader/TestBytes.h"
#include "tests/pdf/reader/TestStreamData.h"

#include <gtest/gtest.h>

namespace {

using TList = std::vector<std::string>;

struct TSkipped
{
    bool Result = false;
    TPDFInlineImage Image;
    // The tokens the interpreter reads after the image.
    TList Rest;
};

// Content holds one "BI"; the image after it is skipped and the rest tokenised.
TSkipped Skip(const std::string& Content, TPDFDictionary* Resources = nullptr,
              std::int64_t* Budget = nullptr)
{
    TSkipped s;
    std::int64_t pos = std::int64_t(Content.find("BI")) + 3;
    const std::int64_t before = pos;
    s.Result = DecodeInlineImage(Content, pos, s.Image, Resources, {}, Budget);
    EXPECT_GE(pos, before) << "never moves backwards";
    EXPECT_LE(pos, std::int64_t(Content.size()) + 1) << "never past the end";
    TPDFContentTokenizer t(Content);
    t.ContentPos = pos;
    for (std::string token = t.NextToken(); !token.empty(); token = t.NextToken()) {
        s.Rest.push_back(token);
    }
    return s;
}

// Content with one inline image and the tokens read after it.
struct TSkipCase
{
    std::string Content;
    TList Rest;
    const char* Why;
};

const TList HelloAfterEI = {"EI", "(Hello)", "Tj"};
const TList EarlyEnd = {"EI", "abcdefghij"};

TList First2(const TList& Tokens)
{
    return TList(Tokens.begin(), Tokens.begin() + std::min<std::ptrdiff_t>(2, Tokens.size()));
}

TEST(InlineImage, ReadsTheDictionary)
{
    const TSkipped s = Skip("BI /W 4 /Height 3 /BPC 8 /CS /RGB /F [/AHx /Fl] /DP [null <</K -1>>] "
                            "/D [1 0] /Intent /Perceptual /IM false ID 00>\nEI Q");
    EXPECT_TRUE(s.Result);
    EXPECT_EQ(s.Image.Width, 4);
    EXPECT_EQ(s.Image.Height, 3);
    EXPECT_EQ(s.Image.BitsPerComponent, 8);
    EXPECT_EQ(s.Image.ColorSpace, "DeviceRGB");
    EXPECT_EQ(s.Image.Filter, "[ /ASCIIHexDecode /FlateDecode ]");
    EXPECT_EQ(s.Image.DecodeParms, "[ null <</K -1>> ]");
    EXPECT_EQ(s.Image.Decode, "[ 1 0 ]");
    EXPECT_FALSE(s.Image.ImageMask);
    EXPECT_EQ(s.Rest, (TList{"EI", "Q"}));

    const TSkipped mask = Skip("BI /IM true /W 2 /H 2 /DP <</K -1>> ID \x80\xC0 EI Q");
    EXPECT_TRUE(mask.Image.ImageMask);
    EXPECT_EQ(mask.Image.ColorSpace, "/DeviceGray");
    EXPECT_EQ(mask.Image.BitsPerComponent, 1) << "a mask without /BPC has one bit";
    EXPECT_EQ(mask.Image.DecodeParms, "[ <</K -1>> ]");
}

TEST(InlineImage, UnfilteredDataIsSkippedByItsSize)
{
    const TSkipCase cases[] = {
        {"BI /W 4 /H 4 /BPC 8 /CS /G ID " +
             std::string("EI Tj(x)Tj\0\xff"
                         "BT ET Tf",
                         16) +
             "\nEI (Hello) Tj",
         HelloAfterEI, "sixteen bytes that look like operators"},
        {"BI /W 1 /H 3 /BPC 1 /CS /RGB ID EI EI (Hello) Tj", HelloAfterEI,
         "one-bit RGB rows of width 1 take one byte, not three"},
        {"BI /W 3 /H 1 /BPC 8 /CS /CMYK ID EIxEIxEIxEIx\nEI (Hello) Tj", HelloAfterEI,
         "four components"},
        {"BI /W 2 /H 2 /BPC 8 ID EIEIEI\x90 (Hello) Tj", TList{"EI\x90", "(Hello)", "Tj"},
         "no colour space: one component; the first EI after the data ends it, unchecked"},
        {"BI /W 100 /H 100 /BPC 8 ID EI (Hello) Tj", TList{},
         "an image larger than the rest of the content leaves nothing"},
        {"BI /W -5 /H 4 /BPC 8 ID EI (Hello) Tj", HelloAfterEI,
         "a negative width counts as no data"},
        {"BI /W 2147483647 /H 2147483647 /BPC 2147483647 /CS /CMYK ID EI (Hello) Tj", TList{},
         "a size past 64 bits stays at the end"},
    };
    for (const TSkipCase& c : cases) {
        EXPECT_EQ(Skip(c.Content).Rest, c.Rest) << c.Why;
    }
}

TEST(InlineImage, FilteredDataEndsAtAnEIFollowedByText)
{
    const TSkipCase cases[] = {
        {"BI /W 4 /H 4 /F /AHx ID 0102EI \x90\x91 0304>\nEI (Hello) Tj", HelloAfterEI,
         "a byte above 0x7A within ten bytes after EI: not the end"},
        {"BI /F /CCF ID \x01\x02EIx EI (Hello) Tj", HelloAfterEI,
         "EI followed by no white space: not the end"},
        {"BI /F /LZW ID \x01\x02 EI\n(Hello) Tj", HelloAfterEI, "the first checked EI"},
        {"BI /F /AHx ID 0102 EI\n", TList{"EI"},
         "an EI too close to the end passes on its white space alone"},
        {"BI /F [/DCT] ID \xff\xd8\xff\xd9 EI (Hello) Tj", HelloAfterEI,
         "a DCT filter in an array is searched like other filters"},
        {"BI /F /A85 ID 87cURD]i,\"Ebo80~>EI (Hello) Tj", TList{"~", ">", "EI", "(Hello)", "Tj"},
         "ASCII85 directly followed by EI: the reading goes on at ~ (the interpreter skips ~>)"},
        {"BI /F [/A85 /Fl] ID 87cURD]i,\"EI Ebo80~>\nEI (Hello) Tj", TList{"(Hello)", "Tj"},
         "ASCII85 then EI after white space: read past it"},
        {"BI /F /AHx ID 0102 no end here", TList{"re"},
         "no end: the search stops two bytes before the end"},
    };
    for (const TSkipCase& c : cases) {
        const TSkipped s = Skip(c.Content);
        EXPECT_TRUE(s.Result) << c.Why;
        EXPECT_EQ(s.Rest, c.Rest) << c.Why;
    }
}

TEST(InlineImage, JpegDataIsWalkedByItsMarkers)
{
    // Segments whose bytes hold EI followed by text, which only the marker walk passes over.
    const std::string app0 = Bytes({0xFF, 0xE0, 0x00, 0x08}) + "EI Tj\n";
    const std::string scan = Bytes({0xFF, 0xDA, 0x00, 0x04, 0x01, 0x02}) + "EI (no) Tj " +
                             Bytes({0xFF, 0x00}) + "x" + Bytes({0xFF, 0xD0}) + "EI Td ";
    const std::string jpeg = Bytes({0xFF, 0xD8}) + app0 + scan + Bytes({0xFF, 0xD9});
    struct TCase
    {
        std::string Data;
        TList Rest;
        const char* Why;
    };
    const TCase cases[] = {
        {jpeg + " EI (Hello) Tj", {"(Hello)", "Tj"}, "walked to FF D9, then past the EI"},
        {jpeg + "\n%junk EI (Hello) Tj", {"(Hello)", "Tj"}, "tokens after FF D9 up to EI"},
        {jpeg.substr(0, 12) + " EI (Hello) Tj", HelloAfterEI,
         "a byte that is no marker: searched from where the walk stopped"},
        {"no jpeg EI (Hello) Tj", HelloAfterEI, "no start of image: searched at once"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Skip("BI /W 8 /H 8 /F /DCT ID " + c.Data).Rest, c.Rest) << c.Why;
    }
    // Damaged walks stay inside the content (Skip checks the bounds).
    for (const std::string& data :
         {Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF}), Bytes({0xFF, 0xD8, 0xFF}),
          Bytes({0xFF, 0xD8}), Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF}),
          Bytes({0xFF, 0xD8, 0xFF, 0xD3, 0x00, 0xFF})}) {
        Skip("BI /F /DCT ID " + data);
    }
}

TEST(InlineImage, FlateDataEndsWhereItInflatesToTheImage)
{
    // Stored (level 0) data keeps an "EI" followed by text visible inside the compressed
    // bytes; only the size of what inflates decides whether it ends the image.
    const std::string pixels = std::string(40, 'a') + "EI abcdefghij " + std::string(45, 'b');
    const std::string stored = Deflate(pixels, 0);
    ASSERT_NE(stored.find("EI abcdefghij "), std::string::npos);
    const std::string after = "\nEI (Hello) Tj";
    // 100 pixels of one byte; the early EI sees 40 inflated bytes at most.
    EXPECT_EQ(Skip("BI /W 10 /H 10 /BPC 8 /F /Fl ID " + stored + after).Rest, HelloAfterEI);
    EXPECT_EQ(First2(Skip("BI /W 10 /H 4 /BPC 8 /F /Fl ID " + stored + after).Rest), EarlyEnd)
        << "an image of 40 bytes ends at the early EI";

    // Compressed data in earnest, and with a run-length stage.
    EXPECT_EQ(
        Skip("BI /W 30 /H 30 /CS /RGB /BPC 8 /F /Fl ID " + Deflate(std::string(2700, 'x')) + after)
            .Rest,
        HelloAfterEI);
    // Runs of 128 a, 128 b and one c, then a literal run of the 14 bytes "EI abcdefghij "
    // and two more runs of 128.
    const std::string runs = Bytes({0x81, 'a', 0x81, 'b', 0x00, 'c', 0x0D}) + "EI abcdefghij " +
                             Bytes({0x81, 'd', 0x81, 'e'});
    const std::string runsStored = Deflate(runs, 0);
    EXPECT_EQ(First2(Skip("BI /W 129 /H 2 /BPC 8 /F [/Fl /RL] ID " + runsStored + after).Rest),
              EarlyEnd)
        << "the run-length data gives 257 + 3 bytes up to the early EI";
    EXPECT_EQ(Skip("BI /W 129 /H 3 /BPC 8 /F [/Fl /RL] ID " + runsStored + after).Rest,
              HelloAfterEI);

    // Data that does not inflate never reaches the size: the search runs to the end.
    EXPECT_EQ(Skip("BI /W 10 /H 10 /BPC 8 /F /Fl ID garbage EI\n(Hello) Tj").Rest, (TList{"Tj"}));
    // An ICC-based resource counts three components for Flate data.
    TPDFStructure structure;
    auto* resources = PDFCast<TPDFDictionary>(
        structure.Decode("<< /ColorSpace << /CS0 [/ICCBased << /N 3 >>] >> >>"));
    const std::string rgb = std::string(70, 'a') + "EI abcdefghij " + std::string(70, 'b');
    EXPECT_EQ(
        Skip("BI /W 10 /H 5 /BPC 8 /CS /CS0 /F /Fl ID " + Deflate(rgb, 0) + after, resources).Rest,
        HelloAfterEI);
}

TEST(InlineImage, TrialInflationIsBoundedPerPage)
{
    // A thousand stored blocks, each holding an EI followed by text: every one is a
    // candidate, and each costs only the bytes after the one before.
    std::string pixels;
    for (int i = 0; i < 1000; ++i) {
        pixels += "EI abcdefghijkl" + std::string(1000, 'x');
    }
    const std::string content =
        "BI /W 100000 /H 100000 /BPC 8 /F /Fl ID " + Deflate(pixels, 0) + "\nEI (Hello) Tj";
    EXPECT_EQ(Skip(content).Rest, (TList{"Tj"})) << "never reaches the size";

    // A page whose trial budget is spent finds the end as for other filters.
    std::int64_t budget = 100;
    EXPECT_EQ(Skip(content, nullptr, &budget).Rest.front(), "EI");
    EXPECT_LE(budget, 0);
}

TEST(InlineImage, ColorSpaceResources)
{
    TPDFStructure structure;
    auto* resources = PDFCast<TPDFDictionary>(structure.Decode(
        "<< /ColorSpace << /Cal [/CalRGB << >>] /Sep [/Separation /Spot /DeviceCMYK 0] "
        "/Bad [/DeviceCMYK] >> >>"));
    struct TCase
    {
        const char* Space;
        std::string Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {"/Cal", "DeviceRGB", "CalRGB is read as DeviceRGB"},
        {"/Sep", "Separation", "the family name of the array"},
        {"/Bad", "/DeviceRGB", "an array of one item"},
        {"/None", "/DeviceRGB", "a name the resources do not hold"},
        {"/DeviceCMYK", "DeviceCMYK", "device spaces need no resources"},
    };
    for (const TCase& c : cases) {
        const TSkipped s = Skip(std::string("BI /CS ") + c.Space + " ID x EI", resources);
        EXPECT_EQ(s.Image.ColorSpace, c.Expected) << c.Why;
    }
    EXPECT_NE(Skip("BI /CS /Cal ID x EI", resources).Image.ColorSpaceObj, nullptr);
    EXPECT_EQ(Skip("BI /CS /Cal ID x EI").Image.ColorSpace, "") << "no resources";
    // A calibrated RGB space makes unfiltered rows three bytes a pixel.
    EXPECT_EQ(Skip("BI /W 1 /H 2 /BPC 8 /CS /Cal ID EIxEIx EI (Hello) Tj", resources).Rest,
              HelloAfterEI);
}

TEST(InlineImage, DamagedDictionariesEndTheContent)
{
    struct TCase
    {
        std::string Content;
        const char* Why;
    };
    const TCase cases[] = {
        {"BI /W 4 /H", "the content ends inside the dictionary"},
        {"BI /CS [/I /RGB 1 <00>", "the content ends inside an array value"},
        {"BI /W 4 /X (unterminated ID EI (Hello) Tj", "an unterminated string"},
        {"BI /W 4 /X (a\\", "a string ending in an escape"},
        {"BI /D <00", "an unterminated hexadecimal string"},
    };
    for (const TCase& c : cases) {
        const TSkipped s = Skip(c.Content);
        EXPECT_FALSE(s.Result) << c.Why;
        EXPECT_TRUE(s.Rest.empty()) << c.Why;
    }
    // ID as the last bytes: no data at all.
    const TSkipped s = Skip("BI /W 4 /H 4 ID");
    EXPECT_TRUE(s.Result);
    EXPECT_TRUE(s.Rest.empty());
}

TEST(InlineImage, PageTextAroundImages)
{
    // Image bytes that would show text if they were read as operators, on the page and in a
    // form; the text after each image is read.
    const std::string fake = "BT /F1 10 Tf 300 300 Td (Fake) Tj ET";
    const std::string flate = Deflate("EI " + fake, 0);
    TOnePage pdf;
    pdf.Content = "q BI /W " + std::to_string(fake.size()) + " /H 1 /BPC 8 /CS /G ID " + fake +
                  "\nEI Q BT /F1 10 Tf 100 700 Td (One) Tj ET BI /W 40 /H 1 /BPC 8 /F /Fl ID " + flate +
                  "\nEI BT /F1 10 Tf 100 600 Td (Two) Tj ET /Fm0 Do";
    pdf.Resources = "<< /Font << /F1 5 0 R >> /XObject << /Fm0 6 0 R >> >>";
    pdf.Extra.push_back(Stream("BI /W 2 /H 2 /F /A85 ID " + fake + " ~>\nEI BT /F1 10 Tf 100 500 "
                               "Td (Three) Tj ET",
                               " /Subtype /Form /BBox [0 0 612 792]"));
    EXPECT_EQ(Texts(Extract(pdf.Bytes())), (TTexts{u"One", u"Two", u"Three"}));
}

} // namespace
