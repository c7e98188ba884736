// Encrypted corpus files open with each password the catalogue lists, refuse a wrong one
// (unless only their embedded files are encrypted), and decrypt their first page's contents
// as qpdf does.

#include "PdfCorpus.h"
#include "QpdfOracle.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfCorpus, EncryptedFilesOpenWithTheirPasswordsOnly)
{
    const auto entries = CatalogPasswords();
    if (entries.empty() || !QpdfAvailable()) {
        GTEST_SKIP() << "no corpus catalogue or no qpdf";
    }
    struct TSample
    {
        std::string File;
        std::string Password;
        int Object;
        std::string Ours;
    };
    std::vector<TSample> samples;
    int opened = 0;
    int openWithout = 0;
    for (const TProtected& entry : entries) {
        const std::string file = (Corpus / entry.File).string();
        for (const std::string& password : entry.Passwords) {
            TSmartPDFLink link(Wide(file), true, Utf16(password));
            if (!link.Okay()) {
                // Damaged beyond what this reader repairs; qpdf rebuilds these.
                EXPECT_EQ(link.OpenProblem(), "BadStructure") << entry.File << " " << password;
                continue;
            }
            ++opened;
            if (const int content = FirstContentObject(*link.Doc())) {
                if (const auto data = DecodedStream(link, content)) {
                    samples.push_back({file, password, content, *data});
                }
            }
        }
        // A wrong password opens only a document none of whose strings and streams are
        // encrypted (only its embedded files are).
        TSmartPDFLink wrong(Wide(file), true, u"not the password");
        if (wrong.Okay()) {
            EXPECT_FALSE(wrong.Info()->Encryption().EncryptsDocument())
                << entry.File << " opened with a wrong password";
            ++openWithout;
        } else {
            EXPECT_TRUE(wrong.OpenProblem() == "BadPassword" ||
                        wrong.OpenProblem() == "BadStructure")
                << entry.File << ": " << wrong.OpenProblem();
        }
    }
    EXPECT_GT(opened, int(entries.size()));
    EXPECT_EQ(openWithout, 3) << "the files whose embedded files alone are encrypted";

    std::vector<std::vector<std::string>> runs;
    for (const TSample& sample : samples) {
        runs.push_back({"--password=" + sample.Password,
                        "--show-object=" + std::to_string(sample.Object), "--filtered-stream-data",
                        sample.File});
    }
    const auto shown = RunQpdfAll(runs);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (shown[k].Code == 0) {
            EXPECT_TRUE(samples[k].Ours == shown[k].Output)
                << samples[k].File << " object " << samples[k].Object << " with password "
                << samples[k].Password;
        }
    }
}

} // namespace
