// Text inside form XObjects, and optional content hiding forms.

#include "OnePagePdf.h"

#include <gtest/gtest.h>

namespace {

// Checks that text extraction follows page content into form XObjects invoked with Do, applying
// each form's /Matrix and its own resources, guarding against self-invocation and runaway nesting,
// and letting optional content hide what it covers. WithForms builds each test page from content
// plus a list of extra object sources and registers them as /Fm0, /Fm1 and so on. Form wraps data
// as a form stream with a page-sized bounding box. Each test extracts blocks from the built bytes
// and compares their texts, and for placement their Bounds. Hello draws at 100 700 with F1 size 10
// and serves as the reference text.
const std::string Hello = "BT /F1 10 Tf 100 700 Td (Hello) Tj ET";

// A page whose content is Content, with the given XObjects (source of objects 6, 7, ...)
// named /Fm0, /Fm1, ... and Properties entries added to its resources.
TOnePage WithForms(const std::string& Content, const std::vector<std::string>& Forms,
                   const std::string& Properties = "")
{
    TOnePage pdf;
    pdf.Content = Content;
    std::string names;
    for (std::size_t i = 0; i < Forms.size(); ++i) {
        // Names follow list order, so Forms[0] is /Fm0 for object 6; three entries give /Fm0 6 0 R
        // /Fm1 7 0 R /Fm2 8 0 R. Entries that are not forms, such as groups or fonts, still get a
        // name, and the tests rely on this to predict object numbers.
        names += " /Fm" + std::to_string(i) + " " + std::to_string(6 + i) + " 0 R";
        pdf.Extra.push_back(Forms[i]);
    }
    // Properties is inserted as raw text, so callers pass name and value pairs like "/MC0 8 0 R";
    // an empty string gives an empty dictionary.
    pdf.Resources = "<< /Font << /F1 5 0 R >> /XObject <<" + names + " >> /Properties << " +
                    Properties + " >> >>";
    return pdf;
}

std::string Form(const std::string& Data, const std::string& Entries = "")
{
    // Entries is appended after the fixed keys, which lets tests add /Matrix, /Resources or /OC.
    return Stream(Data, " /Type /XObject /Subtype /Form /BBox [0 0 612 792]" + Entries);
}

TEST(FormXObjects, TextOfAFormIsPlacedByItsMatrix)
{
    TOnePage direct;
    direct.Content = Hello;
    // Page text drawn directly gives the reference bounds that every form placement is compared
    // with.
    const std::vector<TBlock> expected = Extract(direct.Bytes());
    ASSERT_EQ(Texts(expected), TTexts{u"Hello"});

    struct TCase
    {
        std::string Entries;
        double Shift;
        const char* Why;
    };
    // Shift is the expected x offset. Only a six-number matrix moves the text; a reference inside
    // the array or a short array places it as if no matrix were given.
    const TCase cases[] = {
        {"", 0, "no matrix: placed like page text, with the page's fonts"},
        {" /Matrix [1 0 0 1 100 0]", 100, "a matrix moves the text"},
        {" /Matrix [1 0 0 1 100 6 0 R]", 0, "a reference among the numbers: no matrix"},
        {" /Matrix [1 0 0 1 100]", 0, "five numbers: no matrix"},
    };
    for (const TCase& c : cases) {
        const auto blocks = Extract(WithForms("q /Fm0 Do Q", {Form(Hello, c.Entries)}).Bytes());
        ASSERT_EQ(Texts(blocks), TTexts{u"Hello"}) << c.Why;
        // Bounds holds four x, y pairs, so even indices are x coordinates that move by Shift,
        // while odd indices stay put.
        for (int k = 0; k < 8; k += 2) {
            EXPECT_NEAR(blocks[0].Bounds[k], expected[0].Bounds[k] + c.Shift, 1e-9) << c.Why;
            EXPECT_NEAR(blocks[0].Bounds[k + 1], expected[0].Bounds[k + 1], 1e-9) << c.Why;
        }
    }

    // The form's matrix applies inside the form only; state set before Do carries in.
    const auto blocks =
        Extract(WithForms("BT /F1 20 Tf ET /Fm0 Do " + Hello,
                          {Form("BT 150 350 Td (Form) Tj ET", " /Matrix [2 0 0 2 0 0]")})
                    .Bytes());
    ASSERT_EQ(Texts(blocks), (TTexts{u"Form", u"Hello"}));
    // Td 150 scaled by the matrix factor 2 gives x 300.
    EXPECT_NEAR(blocks[0].Bounds[0], 300, 1e-9) << "doubled by the matrix";
    EXPECT_GT(blocks[0].Bounds[5] - blocks[0].Bounds[1], 30) << "20 points from the page, doubled";
    // After Do, the page's Hello still lands at x 100, so the form's matrix does not carry past
    // the form.
    EXPECT_NEAR(blocks[1].Bounds[0], 100, 1e-9);
}

TEST(FormXObjects, Type3FontInsideAForm)
{
    // The Type3 font is object 7 because it is the second extra. Only the form's own /Resources
    // name it, while the page resources know only F1.
    TOnePage pdf = WithForms(
        "/Fm0 Do", {Form("BT /T3 10 Tf 100 700 Td (AB) Tj ET",
                         " /Matrix [1 0 0 1 100 0] /Resources << /Font << /T3 7 0 R >> >>"),
                    "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox "
                    "[0 -200 1000 800] /FirstChar 65 /LastChar 66 /Widths [500 700] /CharProcs "
                    "<< >> /Encoding << /Differences [65 /A /B] >> >>"});
    const auto blocks = Extract(pdf.Bytes());
    ASSERT_EQ(Texts(blocks), TTexts{u"AB"});
    EXPECT_NEAR(blocks[0].Bounds[0], 200, 1e-9);
    // A has width 500, which times 0.001 times size 10 gives 5; B gives 7. The run starts at 100 +
    // 100 = 200 and so ends at 212.
    EXPECT_NEAR(blocks[0].Bounds[2], 212, 1e-9) << "widths through the font matrix";
}

TEST(FormXObjects, FormsInvokingThemselvesAreReadOnce)
{
    // Each pass would show its text 20 points lower than the one before.
    const std::string again = "BT /F1 10 Tf 100 700 Td (Again) Tj ET 1 0 0 1 0 -20 cm ";
    struct TCase
    {
        std::vector<std::string> Forms;
        TTexts Expected;
        const char* Why;
    };
    // Every case expects Again once, so a form already being interpreted is not entered again. In
    // the third case the second form is empty, so calling it twice in a row is no loop and adds
    // nothing.
    const TCase cases[] = {
        {{Form(again + "/Fm0 Do")}, {u"Again"}, "a form invoking itself"},
        {{Form(again + "/Fm1 Do"), Form("/Fm0 Do")}, {u"Again"}, "two forms invoking each other"},
        {{Form(again + "/Fm1 Do /Fm1 Do"), Form("")}, {u"Again"}, "one form twice is no loop"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Texts(Extract(WithForms("/Fm0 Do", c.Forms).Bytes())), c.Expected) << c.Why;
    }
}

TEST(FormXObjects, NestedInvocationsAreBounded)
{
    // Ten levels that each invoke the next ten times would be ten billion interpretations.
    std::vector<std::string> forms;
    for (int level = 0; level < 10; ++level) {
        std::string content;
        // The form at each level invokes the next level ten times; the empty form pushed after the
        // loop ends the tree.
        for (int call = 0; call < 10; ++call) {
            content += "/Fm" + std::to_string(level + 1) + " Do ";
        }
        forms.push_back(Form(content));
    }
    forms.push_back(Form(""));
    // The page's Hello after the tree must still appear, so extraction has to finish instead of
    // stalling.
    EXPECT_EQ(Texts(Extract(WithForms("/Fm0 Do " + Hello, forms).Bytes())), TTexts{u"Hello"});

    // A chain of forms deeper than the bound: the text at its far end is not reached, and
    // nothing breaks on the way.
    std::vector<std::string> chain;
    // A hundred forms each invoke the next, and the last one shows Hello. Only the page's own
    // Hello is expected, which shows that the depth bound is smaller than this chain.
    for (int level = 0; level < 100; ++level) {
        chain.push_back(Form("/Fm" + std::to_string(level + 1) + " Do"));
    }
    chain.push_back(Form(Hello));
    EXPECT_EQ(Texts(Extract(WithForms("/Fm0 Do " + Hello, chain).Bytes())), TTexts{u"Hello"});
}

TEST(FormXObjects, ImagesAndBrokenEntriesShowNothing)
{
    // In order: an image, an unknown subtype, a stream with no subtype, and a dictionary with no
    // stream.
    const std::vector<std::string> forms = {
        Stream("\xff\xd8\xff\xd9", " /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8"),
        Stream(Hello, " /Subtype /Foo"),
        Stream(Hello),
        "<< /Subtype /Form >>",
    };
    // /Fm9 names nothing, "Fm0 Do" lacks the slash and "5 Do" has a number operand; none of these
    // may stop the final Hello.
    EXPECT_EQ(Texts(Extract(
                  WithForms("/Fm0 Do /Fm1 Do /Fm2 Do /Fm3 Do /Fm9 Do Fm0 Do 5 Do " + Hello, forms)
                      .Bytes())),
              TTexts{u"Hello"});
}

TEST(FormXObjects, OptionalContentHidesForms)
{
    // Object 7: an optional-content group; 8 on: membership dictionaries named by their
    // policy in /Properties.
    struct TCase
    {
        std::string Membership;
        bool Shown;
        const char* Why;
    };
    // Objects are numbered form 6, group 7 and membership 8. The group counts as on, so AnyOn and
    // AllOn show the form while AnyOff and AllOff hide it.
    const TCase cases[] = {
        {"<< /Type /OCMD /OCGs 7 0 R >>", true, "AnyOn with a group that is on"},
        {"<< /Type /OCMD /OCGs [7 0 R 7 0 R] /P /AllOn >>", true, "all on"},
        {"<< /Type /OCMD /OCGs 7 0 R /P /AnyOff >>", false, "any off: none is"},
        {"<< /Type /OCMD /OCGs [7 0 R] /P /AllOff >>", false, "all off: none is"},
        {"<< /Type /OCMD /P /AllOff >>", true, "all off with no group"},
        {"<< /Type /OCMD >>", true, "no group: no effect"},
        {"<< /Type /OCMD /OCGs 7 0 R /P /anyon >>", false, "policies are case-sensitive"},
        {"<< /Type /OCMD /OCGs 7 0 R /P /AnyOn /VE [/Not 7 0 R] >>", false,
         "/VE decides over the policy"},
        {"<< /Type /OCG /Name (Layer) >>", true, "a group is on"},
        {"<< /Type /Other >>", true, "another type changes nothing"},
    };
    const std::string form = Form(Hello);
    const std::string group = "<< /Type /OCG /Name (Group) >>";
    for (const TCase& c : cases) {
        const TTexts expected = c.Shown ? TTexts{u"Hello"} : TTexts{};
        // Each membership is tried two ways: through marked content that names /MC0 in Properties,
        // and through the form's own /OC entry.
        const TOnePage section =
            WithForms("/OC /MC0 BDC /Fm0 Do EMC", {form, group, c.Membership}, "/MC0 8 0 R");
        EXPECT_EQ(Texts(Extract(section.Bytes())), expected) << "marked content: " << c.Why;
        const TOnePage own = WithForms("/Fm0 Do", {Form(Hello, " /OC 8 0 R"), group, c.Membership});
        EXPECT_EQ(Texts(Extract(own.Bytes())), expected) << "the form's /OC: " << c.Why;
    }

    const std::string hidden = "<< /Type /OCMD /OCGs 7 0 R /P /AnyOff >>";
    const std::string shown = "<< /Type /OCMD /OCGs 7 0 R >>";
    struct TSectionCase
    {
        std::string Content;
        std::string Properties;
        TTexts Expected;
        const char* Why;
    };
    // Hid is object 8 with AnyOff and Vis is object 9 with AnyOn. A section inside a hidden one
    // stays hidden, EMC closes only the innermost section, and an EMC with no open section changes
    // nothing.
    const TSectionCase sections[] = {
        {"/OC /Hid BDC " + Hello + " EMC", "", {}, "text shown directly in a hidden section"},
        {"/OC /Hid BDC /OC /Vis BDC /Fm0 Do EMC EMC", "", {}, "visible inside hidden"},
        {"/OC /Vis BDC /OC /Hid BDC EMC /Fm0 Do EMC", "", {u"Hello"}, "EMC ends the hidden one"},
        {"/OC /Hid BDC /Span BMC EMC /Fm0 Do EMC", "", {}, "BMC sections nest"},
        {"/OC /Hid BDC EMC EMC EMC /Fm0 Do", "", {u"Hello"}, "EMC without BDC: visible"},
        {"/OC << /Type /OCMD /P /AllOff /OCGs 7 0 R >> BDC /Fm0 Do EMC", "", {u"Hello"},
         "a dictionary written in place is ignored"},
        {"/OC /Direct BDC /Fm0 Do EMC", "/Direct << /Type /OCMD /OCGs 7 0 R /P /AnyOff >>",
         {u"Hello"}, "a property written in place is ignored"},
        {"/Artifact /Hid BDC /Fm0 Do EMC", "", {u"Hello"}, "only /OC sections hide"},
    };
    for (const TSectionCase& c : sections) {
        const TOnePage pdf = WithForms(c.Content, {Form(Hello), group, hidden, shown},
                                       "/Hid 8 0 R /Vis 9 0 R " + c.Properties);
        EXPECT_EQ(Texts(Extract(pdf.Bytes())), c.Expected) << c.Why;
    }
}

} // namespace
