// Wherever qpdf reads a corpus file cleanly, the reader agrees with it on the pages, on the kind
// of every object, and on the decoded bytes of the first page's contents.

#include "PdfCorpus.h"
#include "QpdfOracle.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

namespace {

// What qpdf's JSON says of a file: its pages' object numbers and each object's kind (the
// object model's kind letters; qpdf writes one value a line, so a line scan reads it).
struct TQpdfView
{
    std::vector<int> Pages;
    std::map<int, char> Kinds;
};

TQpdfView ParseQpdfJson(const std::string& Json)
{
    TQpdfView view;
    // A page's own object line; images and outlines inside it are indented further.
    static const std::regex page(R"rx(^      "object": "(\d+) \d+ R",?$)rx");
    static const std::regex object(R"rx(^\s*"obj:(\d+) \d+ R": \{$)rx");
    static const std::regex kind(R"rx(^\s*"(value|stream)": (.)(.)?)rx");
    std::istringstream lines(Json);
    std::string line;
    bool inPages = false;
    int pending = 0;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (line == "  \"pages\": [") {
            inPages = true;
        } else if (line == "  ],") {
            inPages = false;
        } else if (inPages && std::regex_match(line, match, page)) {
            view.Pages.push_back(std::stoi(match[1]));
        } else if (std::regex_match(line, match, object)) {
            pending = std::stoi(match[1]);
        } else if (pending && std::regex_search(line, match, kind)) {
            char letter = 'n';
            const char first = match[2].str()[0];
            const char second = match[3].matched ? match[3].str()[0] : ' ';
            if (match[1] == "stream") {
                letter = 'S';
            } else if (first == '{') {
                letter = 'D';
            } else if (first == '[') {
                letter = 'A';
            } else if (first == 'n') {
                letter = '0';
            } else if (first == 't' || first == 'f') {
                letter = 'B';
            } else if (first == '"') {
                letter = second == '/' ? 'N' : second == 'u' || second == 'b' ? 's' : 'I';
            }
            view.Kinds[pending] = letter;
            pending = 0;
        }
    }
    return view;
}

// Damaged files that qpdf repairs without a word, where this reader takes the cross-reference
// data as it stands.
const std::vector<std::string> RepairedByQpdf = {
    "pdf/qpdf/bad-xref.pdf",                    // offsets that point at other objects
    "pdf/qpdf/hybrid-xref.pdf",                 // the stream's own entry points at the catalog
    "pdf/qpdf/object-stream-self-ref.pdf",      // a header naming other objects than the xref
    "pdf/qpdf/override-compressed-object.pdf",  // an index past the object stream's /N
};

bool IsRepairedByQpdf(const std::string& File)
{
    return std::any_of(RepairedByQpdf.begin(), RepairedByQpdf.end(),
                       [&](const std::string& Name) { return File.ends_with(Name); });
}

TEST(PdfCorpus, AgreesWithQpdfWhereQpdfReadsCleanly)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const auto files = CorpusFiles({"pdf"});
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << Corpus;
    }
    std::vector<std::vector<std::string>> runs;
    for (const std::string& file : files) {
        runs.push_back({"--json=2", "--json-key=pages", "--json-key=qpdf", file});
    }
    const auto views = RunQpdfAll(runs);

    // Streams to compare byte for byte: the first page's first content stream.
    struct TSample
    {
        std::string File;
        int Object;
        std::string Ours;
    };
    std::vector<TSample> samples;
    int compared = 0;
    int objects = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (views[k].Code != 0 || IsRepairedByQpdf(files[k])) {
            continue; // qpdf needed a password, a repair, or gave up
        }
        const TQpdfView view = ParseQpdfJson(views[k].Output);
        TSmartPDFLink link(Wide(files[k]), true, u"");
        ASSERT_TRUE(link.Okay()) << files[k] << ": " << link.OpenProblem();
        TSmartPDFDocument& doc = *link.Doc();
        ++compared;
        EXPECT_EQ(doc.PageCount(), int(view.Pages.size())) << files[k];
        for (std::size_t page = 0; page < view.Pages.size(); ++page) {
            const TPDFIndRef* ref = doc.FindPage(int(page) + 1);
            EXPECT_EQ(ref ? ref->ObjNum : 0, view.Pages[page]) << files[k] << " page " << page + 1;
        }
        for (const auto& [number, kind] : view.Kinds) {
            TPDFStructure structure;
            const TPDFObject* obj = doc.GetObject(number, &structure);
            const char ours = obj ? obj->SpyType : '0';
            EXPECT_EQ(ours, kind) << files[k] << " object " << number;
            ++objects;
        }
        if (const int content = FirstContentObject(doc)) {
            if (const auto data = DecodedStream(link, content)) {
                samples.push_back({files[k], content, *data});
            }
        }
    }
    EXPECT_GT(compared, 150);
    EXPECT_GT(objects, 5000);

    runs.clear();
    for (const TSample& sample : samples) {
        runs.push_back({"--show-object=" + std::to_string(sample.Object), "--filtered-stream-data",
                        sample.File});
    }
    const auto shown = RunQpdfAll(runs);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (shown[k].Code != 0) {
            continue; // qpdf cannot decode this stream's filters
        }
        EXPECT_EQ(samples[k].Ours.size(), shown[k].Output.size())
            << samples[k].File << " object " << samples[k].Object;
        EXPECT_TRUE(samples[k].Ours == shown[k].Output)
            << samples[k].File << " object " << samples[k].Object;
    }
}

} // namespace
