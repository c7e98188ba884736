// pdf_pages: opens PDF files through the PDF library's façade, as the built-in statement
// engine does, and prints each file's page count and every page's size in points; a file
// that does not open prints its error code and what it means. A development tool for tests
// and for timing the reader against other tools (bench/pdf_pages_vs_qpdf.sh).
//
//   pdf_pages [--password TEXT] [--] file.pdf...
//
// The password is given to the files that ask for one; a file that opens without one ignores
// it, as the statement engines do. A file whose name starts with "-" is named after "--".
//
// For each file: "pages: N", then "page K: WIDTH x HEIGHT" for every page (a page that cannot
// be found prints "page K: not found"); several files each start with "# file: <path>". A file
// that does not open says on stderr "pdf_pages: <path>: error N: <what it means>"; a name that
// is no regular readable file (a pipe, a folder) is not handed to the library: it says error 401
// and why. A file none of whose pages can be found says so on stderr. The exit status is 1 when
// any file failed to open or has no page that can be found, 2 for a bad command line.

#include "model/FileCheck.h"
#include "model/Runtime.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/Tamsel.h"
#include "tools/common/CommandLine.h"
#include "tools/common/OpenWhenAsked.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* Meaning(int Code)
{
    switch (Code) {
    case TTamsel::ErrorCouldNotOpen:
        return "the file cannot be opened for reading";
    case TTamsel::ErrorPublicKeySecurity:
        return "secured with certificates (public-key security), not a password";
    case TTamsel::ErrorBadPassword:
        return "the password is neither the user nor the owner password";
    case TTamsel::ErrorUnsupportedEncryption:
        return "an encryption this reader does not support";
    case TTamsel::ErrorBadStructure:
        return "no valid cross-reference data or trailer";
    case TTamsel::ErrorFileNotFound:
        return "no file of that name";
    case TTamsel::ErrorNotPDF:
        return "no PDF header: not a PDF file";
    default:
        return "a failure the reader cannot explain";
    }
}

// The file's error line on stderr, after what stdout holds so far.
void SayError(const std::string& Path, int Code, const std::string& Meaning)
{
    std::fflush(stdout);
    std::fprintf(stderr, "pdf_pages: %s: error %d: %s\n", Path.c_str(), Code, Meaning.c_str());
}

// Reports the file; false when it did not open or no page can be found in it.
bool Report(TTamsel& Library, const std::string& Path, const std::u16string& Password)
{
    // The name as the system gave it, whether or not its bytes are UTF-8.
    const String fileName = FileNameFromSystem(Path);
    // Checked before the library opens it: a named pipe would block the open.
    const TFileCheck check = CheckReadableFile(fileName, u"a PDF file");
    if (check.Problem == TFileProblem::Missing) {
        SayError(Path, TTamsel::ErrorFileNotFound, Meaning(TTamsel::ErrorFileNotFound));
        return false;
    }
    if (!check.Readable()) {
        SayError(Path, TTamsel::ErrorCouldNotOpen, ToUtf8(check.Message));
        return false;
    }
    const std::int32_t file = OpenPasswordWhenAsked(Library, fileName, Password);
    if (file == 0) {
        const int code = Library.LastErrorCode();
        SayError(Path, code, Meaning(code));
        return false;
    }
    const std::int32_t count = Library.DAGetPageCount(file);
    std::printf("pages: %d\n", count);
    bool found = false;
    for (std::int32_t page = 1; page <= count; ++page) {
        const std::int32_t ref = Library.DAFindPage(file, page);
        if (ref == 0) {
            std::printf("page %d: not found\n", page);
            continue;
        }
        found = true;
        std::printf("page %d: %s x %s\n", page,
                    ZarnDoubleToStr(Library.DAGetPageWidth(file, ref), 4).c_str(),
                    ZarnDoubleToStr(Library.DAGetPageHeight(file, ref), 4).c_str());
    }
    if (!found) {
        std::fflush(stdout);
        std::fprintf(stderr, "pdf_pages: %s: no page can be found in it\n", Path.c_str());
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    std::u16string password;
    std::vector<std::string> files;
    TCommandLine line(argc, argv, "pdf_pages");
    while (line.Next()) {
        std::string value;
        if (line.Option() == "--password" && line.Value(value)) {
            password = ZarnUTF8Decode(value);
        } else if (!line.Option().empty()) {
            line.SayUnknownOption();
            files.clear();
            break;
        } else {
            files.push_back(line.Word());
        }
    }
    if (files.empty()) {
        std::fputs("usage: pdf_pages [--password TEXT] [--] file.pdf...\n", stderr);
        return 2;
    }
    bool allRead = true;
    for (const std::string& file : files) {
        // One façade a file, as the statement engine makes one per parse.
        TTamsel library;
        if (files.size() > 1) {
            std::printf("# file: %s\n", file.c_str());
        }
        allRead = Report(library, file, password) && allRead;
    }
    return allRead ? 0 : 1;
}
