// The check every program runs before it reads a file: a regular readable file passes; a
// missing name, a folder, a named pipe and a device are each said in their own sentence. The
// pipe is never opened for reading (that would block until a writer comes).

#include "model/FileCheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FileCheck, SaysWhyANameIsNoReadableFile)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tallowby-file-check-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string regular = (folder / "statement.pdf").string();
    std::ofstream(regular) << "%PDF-1.4\n";
    const std::string empty = (folder / "empty.qif").string();
    std::ofstream(empty).flush();
    const std::string pipe = (folder / "pipe.pdf").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Its name is no UTF-8 at all; it is found by its bytes.
    const std::string latin1 = (folder / "r\xE9sum\xE9-\xFF.pdf").string();
    std::ofstream(latin1) << "%PDF-1.4\n";

    struct TCase
    {
        std::string Path;
        TFileProblem Problem;
        String Message;
    };
    const String f = FromUtf8(folder.string());
    const TCase cases[] = {
        {regular, TFileProblem::None, u""},
        {empty, TFileProblem::None, u""},
        {latin1, TFileProblem::None, u""},
        {"/nonexistent/statement.pdf", TFileProblem::Missing,
         u"The file \"/nonexistent/statement.pdf\" does not exist."},
        {regular + "/inside", TFileProblem::Missing,
         u"The file \"" + f + u"/statement.pdf/inside\" does not exist."},
        {"", TFileProblem::Missing, u"The file \"\" does not exist."},
        {folder.string(), TFileProblem::Folder, u"\"" + f + u"\" is a folder, not a PDF file."},
        {pipe, TFileProblem::NotRegularFile,
         u"\"" + f + u"/pipe.pdf\" is not a regular file, so it cannot be read as a PDF file."},
        {"/dev/zero", TFileProblem::NotRegularFile,
         u"\"/dev/zero\" is not a regular file, so it cannot be read as a PDF file."},
    };
    for (const TCase& c : cases) {
        const TFileCheck check = CheckReadableFile(FileNameFromSystem(c.Path), u"a PDF file");
        EXPECT_EQ(check.Problem, c.Problem) << c.Path;
        EXPECT_EQ(check.Readable(), c.Problem == TFileProblem::None) << c.Path;
        EXPECT_EQ(check.Message, c.Message) << c.Path;
    }
    // Root reads every file; anyone else is refused one without read permission.
    if (geteuid() != 0) {
        chmod(regular.c_str(), 0);
        const TFileCheck check = CheckReadableFile(FromUtf8(regular), u"a PDF file");
        EXPECT_EQ(check.Problem, TFileProblem::Unreadable);
        EXPECT_EQ(check.Message,
                  u"The file \"" + FromUtf8(regular) + u"\" cannot be opened: Permission denied.");
    }
    // A name cut at a NUL would name another file.
    EXPECT_EQ(CheckReadableFile(FromUtf8(regular) + String(1, u'\0') + u"x", u"a PDF file").Problem,
              TFileProblem::Missing);
    fs::remove_all(folder);
}

} // namespace
