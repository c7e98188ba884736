// Every PDF of the shared corpus (pdf/ and statements/) opens or fails with a clear reason,
// and every page of what opens is walked as a text engine would: no crash, hang or
// sanitizer report.

#include "PdfCorpus.h"
#include "QpdfOracle.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

namespace {

// Opens the file and walks every page as a text engine would; the link, or why not.
std::string OpenAndWalk(const std::string& Path, const std::u16string& Password)
{
    TSmartPDFLink link(Wide(Path), true, Password);
    if (!link.Okay()) {
        return link.OpenProblem().empty() ? "(no reason)" : link.OpenProblem();
    }
    TSmartPDFDocument& doc = *link.Doc();
    const int count = doc.PageCount();
    for (int page = 1; page <= count; ++page) {
        TPDFIndRef* ref = doc.FindPage(page);
        if (ref) {
            doc.GetPageWidth(ref);
            doc.GetPageHeight(ref);
            doc.GetPageContents(ref);
        }
    }
    return "open";
}

TEST(PdfCorpus, EveryFileOpensOrFailsWithAClearReason)
{
    const auto files = CorpusFiles({"pdf", "statements"});
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << Corpus;
    }
    int opened = 0;
    for (const std::string& file : files) {
        const std::string outcome = OpenAndWalk(file, u"");
        opened += outcome == "open";
        const bool known = outcome == "open" || outcome == "BadPassword" ||
                           outcome == "BadStructure" || outcome == "NotPDF" ||
                           outcome == "UnsupportedEncryption" || outcome == "PublicKeySecurity";
        EXPECT_TRUE(known) << file << ": " << outcome;
    }
    EXPECT_GT(opened, int(files.size()) * 3 / 4);
}

} // namespace
