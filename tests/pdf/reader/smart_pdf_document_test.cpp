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

TEST(SmartPDFDocument, ANodeCountThatCannotBeRightIsCountedAlongItsKids)
{
    // Root kids: page 3, node 4 of /Count -2 and no kids, node 5 of /Count 2^32 (no 32-bit
    // number) over pages 6 and 7, page 8. The root's own /Count 5 is believed.
    TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 8 0 R] /Count 5 >>", Page("2"),
                     "<< /Type /Pages /Kids [] /Count -2 >>",
                     "<< /Type /Pages /Kids [6 0 R 7 0 R] /Count 4294967296 >>", Page("5"),
                     Page("5"), Page("2")});
    EXPECT_EQ(d.Doc.PageCount(), 5);
    EXPECT_EQ(d.PageNumber(3), 7);
    EXPECT_EQ(d.PageNumber(1), 3);
    EXPECT_EQ(d.PageNumber(2), 6);
    EXPECT_EQ(d.PageNumber(4), 8);
    EXPECT_EQ(d.PageNumber(5), 0);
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

// A root /Count that cannot be right gives way to the pages its kids hold, counted down the
// tree the same way (nodes whose own /Count can be right are believed).
TEST(SmartPDFDocument, ARootCountThatCannotBeRightIsCountedAlongTheKids)
{
    struct TCase
    {
        std::string Count;
        int Pages;
    };
    const TCase cases[] = {
        {"/Count 4", 4},           {"/Count 4294967296", 5}, {"/Count 9223372036854775807", 5},
        {"/Count -2147483648", 5}, {"/Count 0", 5},          {"/Count 2000000000", 5},
        {"/Count 2 0 R", 5},       {"/Count (4)", 5},        {"", 5},
    };
    for (const TCase& c : cases) {
        // Root kids: page 3, node 4 (/Count 2, pages 5 and 6), node 7 without /Count over
        // node 8 (/Count 0) and pages 9 and 10.
        TOpenDocument d({"<< /Type /Catalog /Pages 2 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] " + c.Count + " >>", Page("2"),
                         "<< /Type /Pages /Kids [5 0 R 6 0 R] /Count 2 >>", Page("4"), Page("4"),
                         "<< /Type /Pages /Kids [8 0 R 9 0 R 10 0 R] >>",
                         "<< /Type /Pages /Kids [] /Count 0 >>", Page("7"), Page("7")});
        EXPECT_EQ(d.Doc.PageCount(), c.Pages) << c.Count;
        EXPECT_EQ(d.PageNumber(5), 10) << c.Count;
        EXPECT_EQ(d.PageNumber(4), 9) << c.Count;
        EXPECT_EQ(d.PageNumber(6), 0) << c.Count;
    }
    TOpenDocument empty(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count -5 >>"});
    EXPECT_EQ(empty.Doc.PageCount(), 0);
    TOpenDocument none({"<< /Type /Catalog >>"});
    EXPECT_EQ(none.Doc.PageCount(), 1) << "no page tree";
}

// Counting along the kids meets the loops and depths a lookup meets, and ends.
TEST(SmartPDFDocument, CountingAlongTheKidsIsBounded)
{
    // Node 3 holds the root and itself besides page 4.
    TOpenDocument loop({"<< /Type /Catalog /Pages 2 0 R >>",
                        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count -1 >>",
                        "<< /Type /Pages /Kids [2 0 R 3 0 R 4 0 R] >>", Page("2")});
    EXPECT_EQ(loop.Doc.PageCount(), 2) << "page 4 once under node 3, once under the root";
    EXPECT_EQ(loop.PageNumber(2), 4);
    EXPECT_EQ(loop.PageNumber(3), 0);

    // A chain of nodes without /Count deeper than a lookup descends, a page at its end.
    std::vector<std::string> chain{"<< /Type /Catalog /Pages 2 0 R >>"};
    const int depth = ReaderLimits::MaxPageTreeDepth + 10;
    for (int level = 0; level < depth; ++level) {
        const int self = int(chain.size()) + 1;
        chain.push_back("<< /Type /Pages /Kids [" + std::to_string(self + 1) + " 0 R] >>");
    }
    chain.push_back(Page(std::to_string(chain.size())));
    TOpenDocument deep(chain);
    EXPECT_EQ(deep.Doc.PageCount(), 0);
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
