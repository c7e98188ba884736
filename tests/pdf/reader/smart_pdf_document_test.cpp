#include "pdf/reader/SmartPDFDocument.h"

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/reader/SmartPDFReader.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A document over a file made of object bodies (object n at index n - 1, 1 the catalog).
struct TOpenDocument
{
    explicit TOpenDocument(const std::vector<std::string>& Objects)
        : Stream(PdfFromObjects(Objects)), Reader(Stream), Doc(Reader)
    {
    }
    // The object number of the page found for Page, 0 when none.
    int PageNumber(int Page)
    {
        const TPDFIndRef* ref = Doc.FindPage(Page);
        return ref ? ref->ObjNum : 0;
    }
    TTamselMemoryStream Stream;
    TSmartPDFReader Reader;
    TSmartPDFDocument Doc;
};

std::string Page(const std::string& Parent, const std::string& Extra = "")
{
    return "<< /Type /Page /Parent " + Parent + " 0 R " + Extra + " >>";
}

TEST(SmartPDFDocument, WalksThePageTreeByCount)
{
    // Root 2: kids [3 6]; 3 is a Pages node of 2 pages (4, 5); 6 a page.
    TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 >>",
                     "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>", Page("3"),
                     Page("3"), Page("2")});
    EXPECT_EQ(d.Doc.PageCount(), 3);
    // Out of order first (tree walks), then in order (the sibling step), then past the end.
    EXPECT_EQ(d.PageNumber(3), 6);
    EXPECT_EQ(d.PageNumber(1), 4);
    EXPECT_EQ(d.PageNumber(2), 5);
    EXPECT_EQ(d.PageNumber(3), 6);
    EXPECT_EQ(d.PageNumber(4), 0);
    EXPECT_EQ(d.PageNumber(0), 0);
    EXPECT_NE(d.Doc.FindPage(1), d.Doc.FindPage(1)) << "a new reference every time";
}

TEST(SmartPDFDocument, CountsKidsOfEveryShape)
{
    // Kid 3: a Pages node of one page leads into it. Kid 5: no /Type, but /Contents: a page.
    // Kid 6: no /Type, a /Count of its own: a node.
    TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R] /Count 4 >>",
                     "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", Page("3"),
                     "<< /Parent 2 0 R /Contents 9 0 R >>", "<< /Kids [7 0 R 8 0 R] /Count 2 >>",
                     Page("6"), Page("6")});
    EXPECT_EQ(d.PageNumber(1), 4);
    EXPECT_EQ(d.PageNumber(2), 5);
    EXPECT_EQ(d.PageNumber(4), 8);
    EXPECT_EQ(d.PageNumber(3), 7);
}

TEST(SmartPDFDocument, ANegativeCountLeadsWhereAWalkOfTheKidsWould)
{
    // Root kids: page 3, node 4 of /Count -2 (damage), pages 5, 6 and 7. Counting along the
    // kids gives 1, -1, 0, 1, 2: page 1 is the first kid, page 2 the last, none is page 3.
    TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>", Page("2"),
                     "<< /Type /Pages /Kids [] /Count -2 >>", Page("2"), Page("2"), Page("2")});
    EXPECT_EQ(d.PageNumber(2), 7);
    EXPECT_EQ(d.PageNumber(3), 0);
    EXPECT_EQ(d.PageNumber(1), 3);
    EXPECT_EQ(d.PageNumber(2), 7) << "after the first kid, the next kid is no page";
}

TEST(SmartPDFDocument, APageTreeDeeperThanTheBoundEndsThere)
{
    // A chain of Pages nodes, each the only kid of the one above, with one page at the bottom
    // that inherits its /MediaBox from the root.
    auto chain = [](int Depth) {
        std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                                         "<< /Type /Pages /Kids [3 0 R] /Count 1 "
                                         "/MediaBox [0 0 300 400] >>"};
        for (int level = 1; level < Depth; ++level) {
            const int self = int(objects.size()) + 1;
            objects.push_back("<< /Type /Pages /Parent " + std::to_string(self - 1) +
                              " 0 R /Kids [" + std::to_string(self + 1) + " 0 R] /Count 1 >>");
        }
        objects.push_back(Page(std::to_string(objects.size())));
        return objects;
    };
    const int bound = ReaderLimits::MaxPageTreeDepth;
    TOpenDocument within(chain(bound - 1));
    TPDFIndRef* page = within.Doc.FindPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(within.Doc.GetPageHeight(page), 400);

    const std::vector<std::string> deep = chain(bound + 1);
    TOpenDocument beyond(deep);
    EXPECT_EQ(beyond.PageNumber(1), 0);
    TPDFStructure refs;
    TPDFIndRef* bottom = refs.NewIndirectRef(int(deep.size()), 0);
    ASSERT_TRUE(beyond.Doc.IsPage(bottom));
    EXPECT_EQ(beyond.Doc.GetPageHeight(bottom), 0) << "the root's box is too far up";
}

TEST(SmartPDFDocument, ARootThatIsItsOwnPage)
{
    TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Contents 3 0 R /MediaBox [0 0 200 100] >>",
                     "<< /Length 0 >>\nstream\n\nendstream"});
    EXPECT_EQ(d.Doc.PageCount(), 1) << "no /Count";
    TPDFIndRef* page = d.Doc.FindPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ObjNum, 2);
    EXPECT_EQ(d.Doc.GetPageWidth(page), 200);
    // The root was replaced in memory by a one-page tree; lookups walk it from now on.
    EXPECT_EQ(d.PageNumber(1), 2);
    EXPECT_EQ(d.PageNumber(2), 0);
}

TEST(SmartPDFDocument, LoopsInTheTreeEnd)
{
    // Node 3's kids lead back to the root; page 4's parent chain loops without /MediaBox.
    TOpenDocument d(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 3 0 R] /Count 5 >>",
         "<< /Type /Pages /Kids [2 0 R 4 0 R] /Count 5 >>", "<< /Type /Page /Parent 5 0 R >>",
         "<< /Type /Pages /Parent 4 0 R /Kids [4 0 R] /Count 1 >>"});
    EXPECT_EQ(d.PageNumber(3), 0);
    TPDFIndRef* page = d.Doc.FindPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(d.Doc.GetPageInheritedValue(page, "MediaBox"), nullptr);
    EXPECT_EQ(d.Doc.GetPageHeight(page), 0);
}

TEST(SmartPDFDocument, ALyingCountIsBoundedByTheObjects)
{
    TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R] /Count 2000000000 >>", Page("2")});
    EXPECT_EQ(d.Doc.PageCount(), 3);
    TOpenDocument negative(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count -5 >>"});
    EXPECT_EQ(negative.Doc.PageCount(), 0);
    TOpenDocument none({"<< /Type /Catalog >>"});
    EXPECT_EQ(none.Doc.PageCount(), 1) << "no page tree";
}

TEST(SmartPDFDocument, PageSizesComeFromTheInheritedMediaBox)
{
    struct TCase
    {
        std::string PageBox;
        std::string ParentBox;
        double Width;
        double Height;
        const char* Why;
    };
    const TCase cases[] = {
        {"/MediaBox [0 0 595 842]", "", 595, 842, "the page's own box"},
        {"", "/MediaBox [0 0 612 792]", 612, 792, "inherited from the parent"},
        {"/MediaBox [612 792 0 0]", "", 612, 792, "corners swapped"},
        {"/MediaBox [0 0 612]", "/MediaBox [0 0 1 1]", 0, 0, "three numbers: no box"},
        {"/MediaBox 5 0 R", "", 300, 400, "the page's box by reference"},
    };
    for (const TCase& c : cases) {
        TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R] /Count 1 " + c.ParentBox + " >>",
                         Page("2", c.PageBox), "<< >>", "[0 0 300 400]"});
        TPDFIndRef* page = d.Doc.FindPage(1);
        ASSERT_NE(page, nullptr) << c.Why;
        EXPECT_EQ(d.Doc.GetPageWidth(page), c.Width) << c.Why;
        EXPECT_EQ(d.Doc.GetPageHeight(page), c.Height) << c.Why;
    }
}

TEST(SmartPDFDocument, PageContentsJoinTheDecodedStreams)
{
    TOpenDocument d(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
         Page("2", "/Contents [4 0 R 5 0 R]"), "<< /Length 5 >>\nstream\nBT ET\nendstream",
         "<< /Length 10 /Filter /ASCIIHexDecode >>\nstream\n2071 2051>\nendstream",
         Page("2", "/Contents 7 0 R"), "(not a stream)"});
    EXPECT_EQ(d.Doc.GetPageContents(d.Doc.FindPage(1)), "BT ET q Q");
    EXPECT_EQ(d.Doc.GetPageContents(d.Doc.FindPage(2)), "");
    EXPECT_EQ(d.Doc.GetPageContents(nullptr), "");
    EXPECT_TRUE(d.Doc.IsPage(d.Doc.FindPage(2)));
    EXPECT_EQ(d.Doc.DirectFindObject(d.Doc.FindPage(1)), d.Doc.PageDictFromRef(d.Doc.FindPage(1)));
}

} // namespace
