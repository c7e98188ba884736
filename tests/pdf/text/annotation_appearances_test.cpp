// Text of annotation appearances: which annotations are shown, which appearance is chosen,
// where it is placed, and that one unreadable annotation costs only its own text.

#include "OnePagePdf.h"

#include "pdf/text/FontCollection.h"
#include "pdf/text/Renderer.h"
#include "pdf/text/TextList.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

const std::string Font = " /Resources << /Font << /F1 5 0 R >> >>";

// An appearance stream showing Text at (2, 5) in its own space.
std::string Appearance(const std::string& Text, const std::string& Entries = " /BBox [0 0 200 20]")
{
    return Stream("BT /F1 10 Tf 2 5 Td (" + Text + ") Tj ET", " /Type /XObject /Subtype /Form" +
                                                                  Entries + Font);
}

// A page with the content Content and the annotations Annots (the /Annots array's items),
// objects from 6 on.
TOnePage Annotated(const std::string& Content, const std::string& Annots,
                   const std::vector<std::string>& Objects)
{
    TOnePage pdf;
    pdf.Content = Content;
    pdf.PageEntries = " /Annots " + Annots;
    pdf.Extra.insert(pdf.Extra.end(), Objects.begin(), Objects.end());
    return pdf;
}

// Each case builds the same objects: 6 is the annotation, 7, 8 and 9 are forms showing "Value",
// "Down" and "Off", 10 is a plain dictionary, 11 is a form without /BBox, and 12 is a form whose
// box has zero height. Only the annotation's own entries change, so each expectation shows how one
// entry picks or rejects an appearance.
TEST(AnnotationAppearances, ChoosesTheNormalAppearance)
{
    // This rectangle is 200 by 20, the same as the default /BBox of Appearance, so a chosen
    // appearance lands unscaled at the rectangle's corner.
    const std::string rect = " /Rect [100 600 300 620]";
    struct TCase
    {
        std::string Annot;
        TTexts Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {"/Subtype /Widget /FT /Tx /AP << /N 7 0 R >>", {u"Value"}, "a filled-in text field"},
        {"/Subtype /FreeText /AP << /N 7 0 R /D 8 0 R >>", {u"Value"}, "a free-text note"},
        {"/Subtype /Widget /FT /Btn /AP << /N << /Yes 8 0 R /Off 9 0 R >> >> /AS /Off",
         {u"Off"}, "the state named by /AS"},
        {"/Subtype /Widget /FT /Btn /AP << /N << /Yes 8 0 R /Off 9 0 R >> >>", {},
         "states without /AS: nothing"},
        {"/Subtype /Widget /FT /Btn /AP << /N << /Yes 8 0 R >> >> /AS /Off", {},
         "/AS naming no state"},
        {"/Subtype /Widget /FT /Btn /AP << /N << /Yes 8 0 R >> >> /AS 9 0 R", {u"Off"},
         "/AS given as a reference is the appearance itself"},
        {"/Subtype /Text /AP << /D 7 0 R >>", {}, "no normal appearance"},
        {"/Subtype /Stamp /Name /Approved", {}, "a stamp without appearance draws paths only"},
        {"/Subtype /FreeText /F 2 /AP << /N 7 0 R >>", {}, "hidden"},
        {"/Subtype /FreeText /F 32 /AP << /N 7 0 R >>", {}, "not to be viewed"},
        {"/Subtype /FreeText /F 4 /AP << /N 7 0 R >>", {u"Value"}, "to be printed"},
        {"/Subtype /FreeText /AP << /N 10 0 R >>", {}, "an appearance that is no stream"},
        {"/Subtype /FreeText /AP << /N 11 0 R >>", {}, "an appearance without /BBox"},
        {"/Subtype /FreeText /AP << /N 12 0 R >>", {}, "a box without width"},
    };
    // The page content draws a path only, so every text block expected comes from the annotation.
    for (const TCase& c : cases) {
        const TOnePage pdf =
            Annotated("0 0 m 1 1 l S", "[6 0 R]",
                      {"<< /Type /Annot " + c.Annot + rect + " >>", Appearance("Value"),
                       Appearance("Down"), Appearance("Off"), "<< /BBox [0 0 200 20] >>",
                       Stream("BT /F1 10 Tf (Box) Tj ET", " /Subtype /Form" + Font),
                       Appearance("Flat", " /BBox [0 0 200 0]")});
        EXPECT_EQ(Texts(Extract(pdf.Bytes())), c.Expected) << c.Why;
    }

    // A page with no content of its own still shows its annotations.
    const TOnePage blank = Annotated(
        "", "[6 0 R]",
        {"<< /Subtype /Widget /FT /Tx /AP << /N 7 0 R >>" + rect + " >>", Appearance("Value")});
    EXPECT_EQ(Texts(Extract(blank.Bytes())), TTexts{u"Value"});

    // Written in place instead of through a reference: skipped.
    const TOnePage direct = Annotated(
        "0 0 m 1 1 l S", "[<< /Subtype /FreeText /AP << /N 6 0 R >>" + rect + " >>]",
        {Appearance("Value")});
    // The annotation dictionary sits inside the /Annots array itself rather than behind a
    // reference, and the test expects no text from it.
    EXPECT_EQ(Texts(Extract(direct.Bytes())), TTexts{});
}

// With the default box and this rectangle, the form's origin moves to (100, 600), so the text at
// (2, 5) starts at 102 with baseline 605. With box 100 by 20 in rectangle [50 50 250 90], both
// axes scale by 2: left 50 + 2 * 2 = 54, baseline 50 + 2 * 5 = 60, size 20.
TEST(AnnotationAppearances, PlacesTheBoxInTheRectangle)
{
    struct TCase
    {
        std::string Rect;
        std::string Entries;
        double Left;
        double Baseline;
        double Size;
        const char* Why;
    };
    // In the /Matrix case the box is shifted by -50 before it is fitted, and fitting undoes the
    // shift, so the text stays at 102. In the last case the matrix halves the 400 by 40 box to 200
    // by 20, scale 1: text at (1, 2.5) lands at (101, 602.5) with size 5, and the seventh number
    // is ignored.
    const TCase cases[] = {
        {"[100 600 300 620]", " /BBox [0 0 200 20]", 102, 605, 10, "same size: moved"},
        {"[300 620 100 600]", " /BBox [0 0 200 20]", 102, 605, 10, "corners in reverse"},
        {"[50 50 250 90]", " /BBox [0 0 100 20]", 54, 60, 20, "scaled by 2 and moved"},
        {"[100 600 300 620]", " /BBox [0 0 200 20] /Matrix [1 0 0 1 -50 0]", 102, 605, 10,
         "a matrix moving the box: the box still fills the rectangle"},
        {"[100 600 300 620]", " /BBox [0 0 400 40] /Matrix [0.5 0 0 0.5 0 0 7]", 101, 602.5, 5,
         "the first six numbers of a longer matrix"},
    };
    for (const TCase& c : cases) {
        const TOnePage pdf =
            Annotated("0 0 m 1 1 l S", "[6 0 R]",
                      {"<< /Subtype /FreeText /AP << /N 7 0 R >> /Rect " + c.Rect + " >>",
                       Appearance("Value", c.Entries)});
        const auto blocks = Extract(pdf.Bytes());
        ASSERT_EQ(Texts(blocks), TTexts{u"Value"}) << c.Why;
        // Bounds[0] is the left edge and Bounds[1] the bottom of the first block's box, which lies
        // below the baseline by the font's descender.
        EXPECT_NEAR(blocks[0].Bounds[0], c.Left, 1e-9) << c.Why;
        // Helvetica's descender lies 0.207 of the size below the baseline.
        EXPECT_NEAR(blocks[0].Bounds[1], c.Baseline - 0.207 * c.Size, 1e-9) << c.Why;
    }
}

// The rectangle and the default box put "AB" at (100, 700), so it ends where the page's "CD"
// starts. A highlight is rendered before the page content, so the runs come in reading order and
// join as "ABCD". A free-text note comes after, so "CD" is followed by an "AB" that starts to its
// left, and the two stay apart.
TEST(AnnotationAppearances, HighlightsComeBeforeThePageAndTheOthersAfter)
{
    // "AB" in Helvetica at 10 ends at 113.34, where the page's "CD" begins: joined in the
    // order the runs come.
    const std::string page = "BT /F1 10 Tf 113.34 700 Td (CD) Tj ET";
    for (const char* subtype : {"Highlight", "FreeText"}) {
        const TOnePage pdf = Annotated(
            page, "[6 0 R]",
            {std::string("<< /Subtype /") + subtype + " /Rect [98 695 298 715] /AP << /N 7 0 R >> >>",
             Appearance("AB")});
        const TTexts texts = Texts(Extract(pdf.Bytes()));
        if (std::string(subtype) == "Highlight") {
            EXPECT_EQ(texts, TTexts{u"ABCD"});
        } else {
            EXPECT_EQ(texts, (TTexts{u"CD", u"AB"}));
        }
    }
}

// A page rendered straight through the renderer, with objects by number and a look-up that
// fails for one of them, as a damaged file's reader may.
class TFailingPage
{
public:
    // FFonts is declared before FRenderer, so it is already constructed when its address is handed
    // to the renderer here.
    TFailingPage(const std::map<int, std::string>& Objects, int Failing) : FRenderer(&FFonts)
    {
        // A source holding "stream\n" is split into its dictionary, decoded alone, and its data.
        // Every other source is decoded as one object.
        for (const auto& [number, source] : Objects) {
            const auto stream = source.find("stream\n");
            if (stream == std::string::npos) {
                FObjects[number] = FStructure.Decode(source);
            } else {
                // The 7 skips "stream\n". The data ends before the last "\nendstream", so the line
                // break ahead of the keyword is not part of the data.
                const std::string data =
                    source.substr(stream + 7, source.rfind("\nendstream") - stream - 7);
                FObjects[number] = FStructure.NewStreamWithDict(
                    data, PDFCast<TPDFDictionary>(FStructure.Decode(source.substr(0, stream))));
            }
        }
        // Only the number Failing throws. A number missing from Objects gives nullptr, an ordinary
        // absent object, so the tests can tell a throw apart from a missing object.
        const auto lookup = [this, Failing](TPDFIndRef* Ref) -> TPDFObject* {
            if (Ref->ObjNum == Failing) {
                throw std::runtime_error("object cannot be read");
            }
            const auto found = FObjects.find(Ref->ObjNum);
            return found == FObjects.end() ? nullptr : found->second;
        };
        FFonts.FInstallFonts = true;
        FFonts.FUsingTextFunnel = true;
        // The font collection and the renderer share one look-up, so a failure inside a font
        // reached from an appearance fails the same way as one in the page.
        FFonts.FOnFindObject = lookup;
        FRenderer.FOnFindObject = lookup;
        FRenderer.FDestination = rdTextFunnel;
        // Object 3 must be in Objects and be the page dictionary; at throws when it is missing.
        FRenderer.FPageDict = PDFCast<TPDFDictionary>(FObjects.at(3));
        TPDFTextFunnel& funnel = FRenderer.TextFunnel();
        // The page is sized 612 by 792 points.
        funnel.FPageWidth = 612;
        funnel.FPageHeight = 792;
        funnel.FWordGap = 0.2;
    }

    // Renders the page, then collects each text item's string in the order of the text list.
    TTexts Texts()
    {
        FRenderer.Render();
        TTexts texts;
        const auto list = FRenderer.TextFunnel().GetTextList();
        for (const TPDFTextListItem& item : list->Texts()) {
            texts.push_back(item.Text);
        }
        return texts;
    }

private:
    TPDFStructure FStructure;
    std::map<int, TPDFObject*> FObjects;
    TPDFFontCollection FFonts;
    TPDFRenderer FRenderer;
};

// Object 11 is never defined and is the one whose look-up throws. Each variant places it at a
// different depth: the /AP dictionary, the annotation itself, the /Annots array, and a font inside
// an appearance.
TEST(AnnotationAppearances, AnUnreadableAnnotationCostsOnlyItsOwnText)
{
    const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    // Builds a free-text annotation whose 200 by 20 rectangle starts at height Y and whose normal
    // appearance is the object numbered Appearance.
    const auto note = [](int Appearance, int Y) {
        return "<< /Subtype /FreeText /Rect [100 " + std::to_string(Y) + " 300 " +
               std::to_string(Y + 20) + "] /AP << /N " + std::to_string(Appearance) + " 0 R >> >>";
    };
    std::map<int, std::string> objects = {
        {3, "<< /Type /Page /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
            "/Annots [6 0 R 7 0 R 8 0 R] >>"},
        {4, Stream("BT /F1 10 Tf 100 700 Td (Page) Tj ET")},
        {5, helvetica},
        {6, note(10, 600)},
        {7, "<< /Subtype /FreeText /Rect [100 500 300 520] /AP 11 0 R >>"},
        {8, note(12, 400)},
        {10, Appearance("First")},
        {12, Appearance("Third")},
    };
    EXPECT_EQ(TFailingPage(objects, 11).Texts(), (TTexts{u"Page", u"First", u"Third"}))
        << "the second annotation's appearance dictionary cannot be read";
    // The annotation slot itself now refers to 11, so reading the second annotation throws, not
    // just its /AP.
    objects[3] = "<< /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
                 "/Annots [6 0 R 11 0 R 8 0 R] >>";
    EXPECT_EQ(TFailingPage(objects, 11).Texts(), (TTexts{u"Page", u"First", u"Third"}))
        << "the second annotation cannot be read";
    // With /Annots itself unreadable, no annotation is reached, and the page's own text must still
    // come through.
    objects[3] = "<< /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> /Annots 11 0 R >>";
    EXPECT_EQ(TFailingPage(objects, 11).Texts(), TTexts{u"Page"}) << "/Annots cannot be read";
    objects[3] = "<< /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
                 "/Annots [6 0 R 7 0 R 8 0 R] >>";

    // A highlight whose appearance fails inside its own content: the other annotations are
    // still read after the page.
    objects[6] = "<< /Subtype /Highlight /Rect [100 600 300 620] /AP << /N 10 0 R >> >>";
    // The highlight's form selects font F9, whose object 11 throws while the form runs. "Lost" is
    // dropped, and "First" is gone because object 6 no longer shows it. The page and the later
    // annotation are still read, even though the highlight ran before the page.
    objects[10] = Stream("BT /F9 10 Tf (Lost) Tj ET",
                         " /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /F9 11 0 R >> >>");
    EXPECT_EQ(TFailingPage(objects, 11).Texts(), (TTexts{u"Page", u"Third"}));
}

} // namespace
