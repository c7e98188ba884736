// Page boxes, affine matrices and the renderer's default settings.
#include "pdf/reader/GDIPlusSettings.h"
#include "pdf/reader/PDFMatrix.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/PDFRectangle.h"

#include <gtest/gtest.h>

// Each box is decoded into an array and read through a TPDFRectangle. The getters report the
// lower-left corner and a positive size whatever corner order the array uses, so "[10 792 600 0]"
// gives left 10, bottom 0, width 590 and height 792. Anything other than exactly four numbers is
// not a rectangle, and every getter then reads 0.
TEST(PDFRectangle, BoxesNormaliseWithoutChangingTheArray)
{
    struct TCase
    {
        const char* Box;
        bool Valid;
        double Left, Bottom, Width, Height;
        const char* Why;
    };
    const TCase cases[] = {
        {"[0 0 612 792]", true, 0, 0, 612, 792, "the usual box"},
        {"[612 792 0 0]", true, 0, 0, 612, 792, "corners given the other way round"},
        {"[10 792 600 0]", true, 10, 0, 590, 792, "only y swapped"},
        {"[-5.5 3 20 1]", true, -5.5, 1, 25.5, 2, "negative and fractional values"},
        {"[0 0 612]", false, 0, 0, 0, 0, "three numbers"},
        {"[0 0 612 792 1]", false, 0, 0, 0, 0, "five numbers"},
        {"[0 0 612 (x)]", false, 0, 0, 0, 0, "a string among the numbers"},
        {"[0 0 612 3 0 R]", false, 0, 0, 0, 0, "a reference is not a number"},
        {"[]", false, 0, 0, 0, 0, "empty"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TPDFStructure s;
        // PDFCast yields null when the decoded object is not an array, and the assertion then ends
        // this case.
        auto* array = PDFCast<TPDFArray>(s.Decode(c.Box));
        ASSERT_NE(array, nullptr);
        // The text before reading is kept to show that normalising happens only in the getters and
        // is never written back.
        const std::string before = array->Output();
        const TPDFRectangle box(array);
        EXPECT_EQ(box.IsRectangle(), c.Valid);
        EXPECT_EQ(box.GetLeft(), c.Left);
        EXPECT_EQ(box.GetBottom(), c.Bottom);
        EXPECT_EQ(box.GetWidth(), c.Width);
        EXPECT_EQ(box.GetHeight(), c.Height);
        // Right and top are derived as left plus width and bottom plus height, for example 0 + 612
        // = 612; an invalid box gives 0 + 0.
        EXPECT_EQ(box.GetDimension(pdRight), c.Left + c.Width);
        EXPECT_EQ(box.GetDimension(pdTop), c.Bottom + c.Height);
        // A value outside the named dimensions reads 0.
        EXPECT_EQ(box.GetDimension(TPDFDimension(17)), 0);
        EXPECT_EQ(array->Output(), before);
    }
    EXPECT_FALSE(TPDFRectangle(nullptr).IsRectangle());
}

// Setters write into whichever element currently holds that edge and do not normalise. In "[612
// 792 0 0]" the left x is element 2 and the top y is element 1.
TEST(PDFRectangle, SettersWriteThroughAndFixRestoresOrder)
{
    TPDFStructure s;
    auto* array = PDFCast<TPDFArray>(s.Decode("[612 792 0 0]"));
    TPDFRectangle box(array);
    box.SetLeft(700); // the lower-left x is element 2: now past the right edge
    box.SetTop(800);
    EXPECT_EQ(array->Output(), "[ 612 800 700 0 ]");
    // Width is element 0 (612) minus the new left (700), which is -88.
    EXPECT_EQ(box.GetWidth(), -88);
    box.Fix();
    // Fix swaps the x pair so that element 2 again holds the smaller x, as in the array's first
    // layout, and the width becomes 88.
    EXPECT_EQ(array->Output(), "[ 700 800 612 0 ]");
    EXPECT_EQ(box.GetLeft(), 612);
    EXPECT_EQ(box.GetRight(), 700);

    // On a three-number array neither the setter nor Fix makes it readable, so left still reads 0.
    TPDFRectangle invalid(PDFCast<TPDFArray>(s.Decode("[1 2 3]")));
    invalid.SetLeft(5);
    invalid.Fix();
    EXPECT_EQ(invalid.GetLeft(), 0);
}

namespace {

// Doubles are compared exactly, so the operands below are integers and binary fractions that
// multiply without rounding.
void ExpectMatrix(const TPDFXForm& Actual, const TPDFXForm& Expected)
{
    EXPECT_EQ(Actual.eM11, Expected.eM11);
    EXPECT_EQ(Actual.eM12, Expected.eM12);
    EXPECT_EQ(Actual.eM21, Expected.eM21);
    EXPECT_EQ(Actual.eM22, Expected.eM22);
    EXPECT_EQ(Actual.eDx, Expected.eDx);
    EXPECT_EQ(Actual.eDy, Expected.eDy);
}

TPDFDoublePoint Map(const TPDFXForm& M, double X, double Y)
{
    TPDFDoublePoint q;
    DoPDFXForm(M, {X, Y}, q);
    return q;
}

} // namespace

// CombinePDFXForm(r, first, second) maps a point as first followed by second. Translating then
// scaling sends (0,0) to (10,20) and then to (20,40). Scaling then translating sends it to (0,0)
// and then to (10,20).
TEST(PDFMatrix, ProductAppliesTheFirstMatrixFirst)
{
    // The identity leaves m unchanged on either side.
    const TPDFXForm identity;
    const TPDFXForm m{2, 3, -1, 0.5, 7, -9};
    TPDFXForm r;
    CombinePDFXForm(r, identity, m);
    ExpectMatrix(r, m);
    CombinePDFXForm(r, m, identity);
    ExpectMatrix(r, m);

    const TPDFXForm translate{1, 0, 0, 1, 10, 20};
    const TPDFXForm scale{2, 0, 0, 2, 0, 0};
    CombinePDFXForm(r, translate, scale);
    EXPECT_EQ(Map(r, 0, 0).X, 20);
    EXPECT_EQ(Map(r, 0, 0).Y, 40);
    CombinePDFXForm(r, scale, translate);
    EXPECT_EQ(Map(r, 0, 0).X, 10);
    EXPECT_EQ(Map(r, 0, 0).Y, 20);

    // A rotation and a shear: the product maps a point as the two maps in a row do.
    const TPDFXForm a{0, 1, -1, 0, 3, 4};
    // Point (5,-7) under a maps to (0*5 + -1*-7 + 3, 1*5 + 0*-7 + 4) = (10, 9). Under b that
    // becomes (10 + 0.25*9 - 2, 0.5*10 + 9 + 6) = (10.25, 20).
    const TPDFXForm b{1, 0.5, 0.25, 1, -2, 6};
    CombinePDFXForm(r, a, b);
    const TPDFDoublePoint once = Map(r, 5, -7);
    const TPDFDoublePoint first = Map(a, 5, -7);
    const TPDFDoublePoint twice = Map(b, first.X, first.Y);
    EXPECT_EQ(once.X, twice.X);
    EXPECT_EQ(once.Y, twice.Y);
}

// The result may alias either operand, and DoPDFXForm may write over its input point; each must
// give the unaliased answer.
TEST(PDFMatrix, ResultMayBeAnOperand)
{
    const TPDFXForm a{1, 2, 3, 4, 5, 6};
    const TPDFXForm b{-1, 0.5, 2, 3, 7, 8};
    TPDFXForm expected;
    CombinePDFXForm(expected, a, b);
    TPDFXForm left = a;
    CombinePDFXForm(left, left, b);
    ExpectMatrix(left, expected);
    TPDFXForm right = b;
    CombinePDFXForm(right, a, right);
    ExpectMatrix(right, expected);

    TPDFDoublePoint p{1, 1};
    DoPDFXForm(a, p, p);
    // X = m11*x + m21*y + dx and Y = m12*x + m22*y + dy, so (1,1) maps to (9, 12).
    EXPECT_EQ(p.X, 1 + 3 + 5);
    EXPECT_EQ(p.Y, 2 + 4 + 6);
}

// These are the five defaults of DefaultGDIPlusSettings that the test name says text extraction
// reads.
TEST(GDIPlusSettings, DefaultsTextExtractionReads)
{
    TGDIPlusSettings settings;
    DefaultGDIPlusSettings(settings);
    EXPECT_TRUE(settings.RenderAnnotations);
    EXPECT_TRUE(settings.RenderFormFields);
    EXPECT_TRUE(settings.UseGammaCorrection);
    EXPECT_FALSE(settings.RenderFormFieldsOnly);
    EXPECT_FALSE(settings.DirectFonts);
}
