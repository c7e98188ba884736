// The built-in engine on files it cannot read: every reason reaches the caller as EPdfError,
// saying what it is, and only a password error asks for a password; a damaged page costs that
// page, and the caller is told which.

#include "PageTextFixture.h"

#include "model/AppLog.h"
#include "statement/PDFExtractorPelmar.h"
#include "support/TestPdf.h"
#include "tests/pdf/reader/TestStreamData.h"

#include <string>
#include <vector>

namespace {

// Answers every prompt with one password (none: cancelled) and counts the prompts.
class TCountingPrompt : public TPasswordPrompt
{
public:
    explicit TCountingPrompt(String answer = String()) : FAnswer(std::move(answer)) {}
    bool AskPassword(const String&, String& password) override
    {
        ++Prompts;
        password = FAnswer;
        return !FAnswer.empty();
    }
    int Prompts = 0;

private:
    String FAnswer;
};

class BuiltInEngineTest : public TPageTextTest
{
protected:
    void TearDown() override
    {
        SetPasswordPrompt(nullptr);
        TPageTextTest::TearDown();
    }

    // The pages of the file, or the message it raised ("" when none); the engine's warnings
    // go to Warnings.
    std::string ErrorOf(const std::string& path, TPageList* pages = nullptr)
    {
        TPDFExtractorPelmar engine;
        TPageList read;
        Warnings.clear();
        try {
            engine.Parse(FromUtf8(path), pages ? *pages : read);
        } catch (const EPdfError& e) {
            return e.what();
        }
        for (const String& warning : engine.Warnings()) {
            Warnings.push_back(ToUtf8(warning));
        }
        return std::string();
    }

    std::vector<std::string> Warnings;
};

// A file of the objects with the catalog first and the given /Encrypt dictionary, if any.
std::string WithEncrypt(std::vector<std::string> objects, const std::string& encrypt)
{
    objects.push_back(encrypt);
    std::string bytes = PdfFromObjects(objects);
    const std::string root = "/Root 1 0 R";
    bytes.replace(bytes.find(root), root.size(),
                  root + " /Encrypt " + std::to_string(objects.size()) + " 0 R");
    return bytes;
}

const std::string Catalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string Font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

std::string Page(const std::string& contents)
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 "
           "R >> >> /Contents " +
           contents + " >>";
}

std::string Content(const std::string& text)
{
    const std::string data = "BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET";
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

TEST_F(BuiltInEngineTest, FilesThatDoNotOpenSayWhyWithoutAPrompt)
{
    const std::vector<std::string> tree = {Catalog, "<< /Type /Pages /Kids [] /Count 0 >>"};
    const std::string sound = PdfFromObjects(tree);
    struct TCase
    {
        std::string Bytes;
        const char* Message;
    };
    const TCase cases[] = {
        {"This is a text file, not a PDF.\n", "File not in PDF format"},
        {"", "File not in PDF format"},
        {sound.substr(0, sound.find("xref")) + "%%EOF\n",
         "File corrupted: its cross-reference table or trailer cannot be read"},
        {WithEncrypt(tree, "<< /Filter /Standard /V 4 /R 4 /CF << /StdCF << /CFM /None >> >> "
                           "/StmF /StdCF /StrF /StdCF /O () /U () /P -4 >>"),
         "Unsupported security scheme"},
        {WithEncrypt(tree, "<< /Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s4 /V 2 "
                           "/Recipients [<3082>] >>"),
         "Unsupported security scheme: the file is secured with certificates (public-key "
         "security), not with a password"},
    };
    for (const TCase& c : cases) {
        TCountingPrompt prompt(u"anything");
        SetPasswordPrompt(&prompt);
        const TTempPdf file = WriteTempFile(c.Bytes);
        EXPECT_EQ(ErrorOf(file.Path()), c.Message);
        EXPECT_EQ(prompt.Prompts, 0) << c.Message;
    }
}

TEST_F(BuiltInEngineTest, PasswordIsAskedOnceAndAWrongOneRaises)
{
    TTestPdf pdf;
    pdf.AddPage();
    pdf.Text(72, 700, "SECRET STATEMENT");
    const TTempPdf file = EncryptedTemp(pdf, "right-pw");
    if (file.Empty()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    for (const char16_t* answer : {u"wrong", u""}) {
        TCountingPrompt prompt(answer);
        SetPasswordPrompt(&prompt);
        EXPECT_EQ(ErrorOf(file.Path()), "Password required or incorrect password");
        EXPECT_EQ(prompt.Prompts, 1);
    }
    TCountingPrompt prompt(u"right-pw");
    SetPasswordPrompt(&prompt);
    TPageList pages;
    EXPECT_EQ(ErrorOf(file.Path(), &pages), "");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0]->Chars.empty());
}

// Compressed page content that turns to damage after kept: what came before is read.
std::string DamagedContent(const std::string& kept)
{
    const std::string data = DeflateThenDamage(kept);
    return "<< /Length " + std::to_string(data.size()) + " /Filter /FlateDecode >>\nstream\n" +
           data + "\nendstream";
}

// The texts of each page, "|" between runs.
std::vector<std::string> PageTexts(const TPageList& pages)
{
    std::vector<std::string> texts;
    for (const auto& page : pages) {
        std::string text;
        for (const auto& run : page->Chars) {
            if (!text.empty()) {
                text += '|';
            }
            text += ToUtf8(run->Value());
        }
        texts.push_back(std::to_string(page->Number) + ":" + text);
    }
    return texts;
}

// A page whose content cannot be read costs that page, or the part of it that is lost: the
// other pages are read and the caller is told which pages and why. Only a file none of whose
// pages can be found or read fails, naming the pages and the reasons.
TEST_F(BuiltInEngineTest, DamagedPageCostsThatPageOnly)
{
    const std::string twoPages = "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>";
    const std::string first = "BT /F1 12 Tf 72 700 Td (FIRST) Tj ET\n";
    struct TCase
    {
        std::vector<std::string> Objects;
        std::vector<std::string> Texts;
        std::vector<std::string> Warnings;
        const char* Message;
    };
    const TCase cases[] = {
        {{Catalog, twoPages, Font, Page("5 0 R"), Content("ONE"), Page("7 0 R"),
          DamagedContent(first)},
         {"1:ONE", "2:FIRST"},
         {"page 2 read in part: compressed data in it is damaged"},
         ""},
        {{Catalog, twoPages, Font, Page("5 0 R"), DamagedContent(""), Page("7 0 R"),
          Content("TWO")},
         {"1:", "2:TWO"},
         {"page 1 skipped: compressed data in it is damaged"},
         ""},
        {{Catalog, "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>", Font, Page("9 0 R"),
          Page("[7 0 R 9 0 R]"), Page("9 0 R"), Content("TWO")},
         {"1:", "2:TWO", "3:"},
         {"pages 1 and 3 skipped: a content stream is missing or its data cannot be found",
          "page 2 read in part: a content stream is missing or its data cannot be found"},
         ""},
        {{Catalog, "<< /Type /Pages /Kids [4 0 R] /Count 3 >>", Font, Page("5 0 R"),
          Content("ONLY")},
         {"1:ONLY"},
         {"pages 2 and 3 skipped: not found in the page tree"},
         ""},
        {{Catalog, "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 3 >>", Font, Page("9 0 R"),
          Page("6 0 R"), DamagedContent("")},
         {},
         {},
         "The content of pages 1 and 2 cannot be read: a content stream is missing or its data "
         "cannot be found; compressed data in it is damaged"},
        {{Catalog, "<< /Type /Pages /Kids 4 0 R /Count 2 >>", Font, "null"},
         {},
         {},
         "File corrupted: no page can be found in it"},
    };
    for (const TCase& c : cases) {
        const TTempPdf file = WriteTempFile(PdfFromObjects(c.Objects));
        TPageList pages;
        const std::string message = ErrorOf(file.Path(), &pages);
        EXPECT_EQ(message, c.Message);
        if (message.empty()) {
            EXPECT_EQ(PageTexts(pages), c.Texts) << c.Objects[1];
            EXPECT_EQ(Warnings, c.Warnings) << c.Objects[1];
        }
    }
}

// A text block longer than any table cell keeps its text, cut at blanks into runs no longer
// than a thousand characters that share the block's width in order; a word longer than that
// is cut where the bound falls.
TEST_F(BuiltInEngineTest, LongTextBlockIsCutIntoRuns)
{
    std::string words;
    for (int k = 0; k < 300; ++k) {
        words += (k == 0 ? "" : " ") + std::string("word") + std::to_string(k % 10);
    }
    const std::string long_word(1500, 'x');
    for (const std::string& text : {words, long_word}) {
        SCOPED_TRACE(text.substr(0, 10));
        const std::string data = "BT /F1 0.5 Tf 20 700 Td (" + text + ") Tj ET";
        const TTempPdf file = WriteTempFile(PdfFromObjects(
            {Catalog, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", Font, Page("5 0 R"),
             "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                 "\nendstream"}));
        TPageList pages;
        ASSERT_EQ(ErrorOf(file.Path(), &pages), "");
        ASSERT_EQ(pages.size(), 1u);
        const auto& runs = pages[0]->Chars;
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(ToUtf8(runs[0]->Value()) + (text == words ? " " : "") + ToUtf8(runs[1]->Value()),
                  text);
        EXPECT_LE(runs[0]->Value().size(), 1000u);
        EXPECT_EQ(runs[0]->Top, runs[1]->Top);
        EXPECT_LT(runs[0]->Right(), runs[1]->Left);
        EXPECT_TRUE(Warnings.empty());
    }
}

// A run's box stands where its text is printed: from above its baseline down past it, as
// PDFium's does, not a box's height lower (two lines a little apart would overlap the next),
// and from its first character on, not from the blanks its string begins with (the gap before
// it would close up: "DDDDDCARTE").
TEST_F(BuiltInEngineTest, RunStandsWhereItsTextIsPrinted)
{
    // A word in another colour goes on where the first ends, after blanks drawn in its colour.
    const std::string data =
        "BT /F1 12 Tf 72 700 Td (DDDDD) Tj 1 0 0 rg ( ) Tj ( ) Tj (Baseline) Tj ET";
    const TTempPdf file = WriteTempFile(PdfFromObjects(
        {Catalog, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>", Font, Page("5 0 R"),
         "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"}));
    TPageList pages;
    ASSERT_EQ(ErrorOf(file.Path(), &pages), "");
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0]->Chars.size(), 2u);
    const TTextElement& run = *pages[0]->Chars[1];
    EXPECT_EQ(ToUtf8(run.Value()), "Baseline");
    // 12-point text on the baseline 700 of a 792-point page, in 1/300 inch from the top.
    const int baseline = (792 - 700) * 300 / 72;
    const int size = 12 * 300 / 72;
    EXPECT_LT(run.Top, baseline);
    EXPECT_GE(run.Top, baseline - size);
    EXPECT_GT(run.Bottom(), baseline);
    EXPECT_LT(run.Bottom(), baseline + size / 2);
    // Five Helvetica D of 0.722 em and two blanks of 0.278 em after x = 72.
    EXPECT_NEAR(run.Left, (72 + (5 * 0.722 + 2 * 0.278) * 12) * 300 / 72, 2);
}

TEST(PagesText, NamesRunsOfPages)
{
    const std::pair<std::vector<std::pair<int, int>>, const char*> cases[] = {
        {{{3, 3}}, "page 3"},
        {{{1, 2}}, "pages 1 and 2"},
        {{{2, 2}, {5, 5}, {7, 7}}, "pages 2, 5 and 7"},
        {{{1, 4}, {7, 7}, {9, 12}}, "pages 1 to 4, 7 and 9 to 12"},
        {{{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}, {11, 11}, {13, 13}, {15, 15}, {17, 17}, {19, 30}},
         "pages 1, 3, 5, 7, 9, 11, 13, 15 and 13 more"},
    };
    for (const auto& [runs, text] : cases) {
        EXPECT_EQ(ToUtf8(PagesText(runs)), text);
    }
}

} // namespace
