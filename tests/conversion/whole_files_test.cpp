// The atomic save every written file goes through.

#include "conversion/WholeFiles.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Fixture giving each test its own folder from TTestFolder; TearDown clears any injected save
// fault, so a test that fails before clearing its own cannot leave later saves failing.
class WholeFilesTest : public ::testing::Test
{
protected:
    // A folder with an empty path would make every Path() below point at the working directory, so
    // the test stops at once.
    void SetUp() override { ASSERT_FALSE(FDir.Path().empty()); }
    void TearDown() override { SetSaveFaultForTesting({}); }
    const fs::path& Folder() const { return FDir.Path(); }
    // Joins the name to the folder in the filesystem's narrow form and converts the result back
    // from UTF-8 into a String.
    String Path(const char* name) const { return FromUtf8((Folder() / name).string()); }

    TTestFolder FDir;
};

TEST_F(WholeFilesTest, AFailingWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const String name = Path("out.qif");
    SaveFileAtomically(name, "old content\n");
    // The fault fires only for this file name, and it is cleared again before the old content is
    // read back, so the read and the later save run unhindered.
    SetSaveFaultForTesting([&](const String& f) { return f == name; });
    EXPECT_THROW(SaveFileAtomically(name, "new content that is longer\n"), Exception);
    SetSaveFaultForTesting({});
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)), "old content\n");
    // Exactly one entry in the folder shows that the failed save left no temporary file next to
    // the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);

    // A shorter content after the failure shows the save still works and leaves no tail of the
    // longer text it was refused.
    SaveFileAtomically(name, "new\n");
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)), "new\n");
}

TEST_F(WholeFilesTest, MissingFolderRaisesAndKeepsModeOfReplacedFile)
{
    // The error names the file asked for and gives the system's reason apart.
    const String missing = Path("no/such/folder/x.qif");
    try {
        SaveFileAtomically(missing, "x");
        // Reached only when no EFileSaveError was thrown.
        ADD_FAILURE() << "no error";
    } catch (const EFileSaveError& e) {
        EXPECT_EQ(e.FileName(), missing);
        EXPECT_EQ(e.Reason(), u"No such file or directory");
        EXPECT_EQ(e.Message(), u"Cannot write " + missing + u": No such file or directory");
    }

    const String name = Path("mode.qif");
    SaveFileAtomically(name, "a");
    // The mode is changed after the first save, so the second save, which replaces the file, must
    // carry 0640 over; masking with perms::all keeps only the permission bits.
    fs::permissions(ToUtf8(name), fs::perms(0640));
    SaveFileAtomically(name, "b");
    EXPECT_EQ(fs::status(ToUtf8(name)).permissions() & fs::perms::all, fs::perms(0640));
}

} // namespace
