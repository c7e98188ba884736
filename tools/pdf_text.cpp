// pdf_text: the text blocks the built-in engine reads from a PDF file, page by page, one block
// a line: page number, left, top, right, bottom and text, tab-separated. Positions are in
// points with y measured down from the top of the page (the block's box around its four
// corners), as other extractors print them. A name that is no regular readable file (a pipe,
// a folder) prints why on stderr and exits with status 1, and so does a file that does not
// open, with the library's error code. Pages that give no text, or part of it, because they
// cannot be read are named on stderr with the reason, as are pages most of whose characters
// their fonts map to no text; when no page can be found or read the status is 1.
// A document whose text takes more work than the library allows says on stderr which pages it
// did not read, and one whose index (cross-reference data) proved damaged says so.
//
//   pdf_text [--password TEXT] [--] FILE
//
// The password is given to a file that asks for one; a file that opens without one ignores it,
// as the statement engines do. A file whose name starts with "-" is named after "--".

#include "model/FileCheck.h"
#include "model/Runtime.h"
#include "pdf/text/LibraryLog.h"
#include "pdf/text/TamselText.h"
#include "statement/PDFExtractorPelmar.h"
#include "tools/common/CommandLine.h"
#include "tools/common/OpenWhenAsked.h"

#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string file;
    std::string password;
    bool usage = false;
    TCommandLine line(argc, argv, "pdf_text");
    while (line.Next() && !usage) {
        if (line.Option() == "--password") {
            usage = !line.Value(password);
        } else if (!line.Option().empty()) {
            line.SayUnknownOption();
            usage = true;
        } else {
            usage = !file.empty();
            file = line.Word();
        }
    }
    if (usage || file.empty()) {
        std::fputs("usage: pdf_text [--password TEXT] [--] FILE\n", stderr);
        return 2;
    }
    SetPDFLibraryLog([](const std::string& Message) {
        std::fprintf(stderr, "pdf_text: %s\n", Message.c_str());
    });

    // The name as the system gave it, whether or not its bytes are UTF-8.
    const String fileName = FileNameFromSystem(file);
    if (const TFileCheck check = CheckReadableFile(fileName, u"a PDF file"); !check.Readable()) {
        std::fprintf(stderr, "pdf_text: %s\n", ToUtf8(check.Message).c_str());
        return 1;
    }
    TPelmarPDFLibrary library;
    TPDFExtractorPelmar::SetExtractionOptions(library);
    library.SetMeasurementUnits(0);
    const std::int32_t handle = OpenPasswordWhenAsked(library, fileName, FromUtf8(password));
    if (handle == 0) {
        const std::int32_t error = library.LastErrorCode();
        std::fprintf(stderr, "pdf_text: %s: cannot open: %s (error %d)\n", file.c_str(),
                     ToUtf8(TPDFExtractorPelmar::OpenErrorMessage(error)).c_str(), error);
        return 1;
    }
    library.DASetTextExtractionWordGap(TPDFExtractorPelmar::WordGap);
    const std::int32_t pages = library.DAGetPageCount(handle);
    int failed = 0;
    for (std::int32_t n = 1; n <= pages; ++n) {
        const std::int32_t page = library.DAFindPage(handle, n);
        if (page <= 0) {
            std::fprintf(stderr, "pdf_text: page %d: no text: not found in the page tree\n", n);
            ++failed;
            continue;
        }
        const double height = library.DAGetPageHeight(handle, page);
        const std::int32_t list = library.DAExtractPageTextBlocks(handle, page, 3);
        const std::int32_t error = library.LastErrorCode();
        if (list == 0 && error == TTamselText::ErrorTextWorkSpent) {
            std::fprintf(
                stderr,
                "pdf_text: pages %d to %d skipped: the document would take too long to read\n", n,
                pages);
            break;
        }
        if (error == TTamselText::ErrorPageContentUnreadable) {
            std::fprintf(stderr,
                         list == 0 ? "pdf_text: page %d: no text: its content cannot be read (%s)\n"
                                   : "pdf_text: page %d: text incomplete: part of its content "
                                     "cannot be read (%s)\n",
                         n, ToUtf8(library.DAGetPageTextProblem()).c_str());
            failed += list == 0 ? 1 : 0;
        }
        const std::int32_t count = library.DAGetTextBlockCount(list);
        // Codes the fonts map to no text come out as control characters.
        std::int64_t unreadable = 0;
        std::int64_t readable = 0;
        for (std::int32_t i = 1; i <= count; ++i) {
            for (const char16_t c : library.DAGetTextBlockText(list, i)) {
                unreadable += c < u' ' && c != u'\t' && c != u'\n' && c != u'\r' ? 1 : 0;
                readable += c > u' ' ? 1 : 0;
            }
        }
        if (unreadable > readable) {
            std::fprintf(stderr,
                         "pdf_text: page %d: text incomplete: most of its characters cannot be "
                         "read as text\n",
                         n);
        }
        for (std::int32_t i = 1; i <= count; ++i) {
            double xs[4];
            double ys[4];
            for (int corner = 0; corner < 4; ++corner) {
                xs[corner] = library.DAGetTextBlockBound(list, i, 2 * corner + 1);
                ys[corner] = library.DAGetTextBlockBound(list, i, 2 * corner + 2);
            }
            std::printf("%d\t%.2f\t%.2f\t%.2f\t%.2f\t%s\n", n, *std::min_element(xs, xs + 4),
                        height - *std::max_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                        height - *std::min_element(ys, ys + 4),
                        ToUtf8(library.DAGetTextBlockText(list, i)).c_str());
        }
        library.DAReleaseTextBlocks(list);
    }
    if (library.DAIndexDamaged(handle)) {
        std::fprintf(stderr,
                     "pdf_text: %s: the file's index is damaged: text of the objects it loses "
                     "is missing\n",
                     file.c_str());
    }
    if (pages == 0) {
        std::fprintf(stderr, "pdf_text: %s: no page can be found in it\n", file.c_str());
        return 1;
    }
    if (failed == pages) {
        std::fprintf(stderr, "pdf_text: %s: no page can be read\n", file.c_str());
        return 1;
    }
    return 0;
}
