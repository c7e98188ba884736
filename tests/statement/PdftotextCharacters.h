#pragma once
// The characters of each page of a PDF file as the built-in engine reads them and as an
// independent extractor (poppler-utils' pdftotext -bbox) reads them, and how far the two
// agree: for the tests that compare the two over the corpus.

#include "model/Runtime.h"
#include "pdf/reader/Tamsel.h"
#include "statement/PDFExtractorPelmar.h"
#include "support/Program.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace PdftotextCharacters {

namespace fs = std::filesystem;

using TCharacters = std::map<char32_t, int>;
// Characters by 1-based page number.
using TPages = std::map<int, TCharacters>;

inline void Add(TCharacters& Characters, const std::u16string& Text)
{
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
        }
        // White space and control characters are layout, not text; pdftotext writes the
        // letters of a ligature where the font shows one glyph.
        static const std::map<char32_t, const char*> ligatures = {
            {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}};
        const auto ligature = ligatures.find(c);
        if (ligature != ligatures.end()) {
            for (const char* letter = ligature->second; *letter; ++letter) {
                ++Characters[char32_t(*letter)];
            }
        } else if (c > 0x20 && c != 0xA0 && c != 0xFEFF) {
            ++Characters[c];
        }
    }
}

inline std::u16string Unescape(const std::string& Xml)
{
    std::string text;
    for (std::size_t i = 0; i < Xml.size(); ++i) {
        if (Xml[i] == '&') {
            const auto end = Xml.find(';', i);
            const std::string entity = Xml.substr(i, end - i + 1);
            static const std::map<std::string, char> entities = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            const auto found = entities.find(entity);
            if (found != entities.end()) {
                text += found->second;
                i = end;
                continue;
            }
        }
        text += Xml[i];
    }
    return FromUtf8(text);
}

// The pages of pdftotext -bbox output.
inline TPages ParsePoppler(const std::string& Output)
{
    TPages pages;
    int page = 0;
    std::istringstream in(Output);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) {
            ++page;
            pages[page];
        }
        const auto open = line.find("<word ");
        if (open == std::string::npos) {
            continue;
        }
        const auto start = line.find('>', open) + 1;
        const auto end = line.rfind("</word>");
        Add(pages[page], Unescape(line.substr(start, end - start)));
    }
    return pages;
}

// LastPage 0: every page.
inline std::vector<std::string> PopplerArguments(int LastPage)
{
    std::vector<std::string> arguments = {"pdftotext", "-bbox"};
    if (LastPage > 0) {
        arguments.insert(arguments.end(), {"-l", std::to_string(LastPage)});
    }
    return arguments;
}

// Poppler of every file, four processes at a time: most of the time of one run is the
// program's start.
inline std::vector<TPages> PopplerAll(const std::vector<fs::path>& Files, int LastPage = 0)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tallowby-pdftotext-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::string run;
    for (const std::string& a : PopplerArguments(LastPage)) {
        run += a + " ";
    }
    std::vector<std::string> command = {
        "sh", "-c",
        "out=$1; shift; i=0; for f in \"$@\"; do " + run +
            "\"$f\" \"$out/$i\" 2>/dev/null & i=$((i+1)); "
            "[ $((i % 4)) -eq 0 ] && wait; done; wait",
        "sh", folder.string()};
    for (const fs::path& file : Files) {
        command.push_back(file.string());
    }
    RunProgram(command);
    std::vector<TPages> result;
    for (std::size_t i = 0; i < Files.size(); ++i) {
        std::ifstream in(folder / std::to_string(i), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        result.push_back(ParsePoppler(text.str()));
    }
    fs::remove_all(folder);
    return result;
}

// Pages FirstPage to LastPage (0: to the last page).
inline TPages Brisfen(const fs::path& File, bool& Opened, int LastPage = 0, int FirstPage = 1)
{
    TPages pages;
    TPelmarPDFLibrary library;
    TPDFExtractorPelmar::SetExtractionOptions(library);
    const std::int32_t handle = library.DAOpenFileReadOnly(FromUtf8(File.string()), u"");
    Opened = handle != 0;
    if (!Opened) {
        return pages;
    }
    library.DASetTextExtractionWordGap(TPDFExtractorPelmar::WordGap);
    const std::int32_t count = library.DAGetPageCount(handle);
    for (std::int32_t n = FirstPage; n <= (LastPage > 0 ? std::min(count, LastPage) : count); ++n) {
        TCharacters& characters = pages[n];
        const std::int32_t list =
            library.DAExtractPageTextBlocks(handle, library.DAFindPage(handle, n), 3);
        for (std::int32_t i = 1; i <= library.DAGetTextBlockCount(list); ++i) {
            Add(characters, library.DAGetTextBlockText(list, i));
        }
        library.DAReleaseTextBlocks(list);
    }
    return pages;
}

// Brisfen of every file, in worker processes that take the next part of the work as they
// become free: a process each shares nothing (the engine is single-threaded and keeps some
// tables process-wide). Files are cut into parts of a few pages by the page counts pdftotext
// found (Theirs), so that one long file does not hold up the rest; pages past those counts
// belong to each file's last part. Opened[i] tells whether file i opened. A worker that does
// not end normally (a crash in the engine) fails the test.
inline std::vector<TPages> BrisfenAll(const std::vector<fs::path>& Files,
                                      const std::vector<TPages>& Theirs, std::vector<bool>& Opened,
                                      int LastPage = 0)
{
    constexpr int PartPages = 6;
    struct TPart
    {
        std::size_t File;
        int First;
        int Last;
    };
    std::vector<TPart> parts;
    for (std::size_t i = 0; i < Files.size(); ++i) {
        const int counted = Theirs[i].empty() ? 1 : Theirs[i].rbegin()->first;
        for (int first = 1; first <= counted; first += PartPages) {
            const bool last = first + PartPages > counted;
            parts.push_back({i, first, last ? LastPage : first + PartPages - 1});
        }
    }
    const fs::path folder =
        fs::temp_directory_path() / ("tallowby-brisfen-" + std::to_string(getpid()));
    fs::create_directories(folder);
    static_assert(std::atomic<std::size_t>::is_always_lock_free);
    void* shared = mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        ADD_FAILURE() << "no shared memory for the workers";
        return {};
    }
    auto* next = new (shared) std::atomic<std::size_t>(0);
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<pid_t> children;
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            for (std::size_t k = next->fetch_add(1); k < parts.size(); k = next->fetch_add(1)) {
                const TPart& part = parts[k];
                bool opened = false;
                const TPages pages = Brisfen(Files[part.File], opened, part.Last, part.First);
                std::ofstream out(folder / std::to_string(k));
                out << opened << '\n';
                for (const auto& [page, characters] : pages) {
                    for (const auto& [c, n] : characters) {
                        out << page << ' ' << std::uint32_t(c) << ' ' << n << '\n';
                    }
                }
            }
            std::fflush(nullptr);
            _exit(0);
        }
        if (child > 0) {
            children.push_back(child);
        }
    }
    EXPECT_FALSE(children.empty()) << "no worker started";
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker ended abnormally";
    }
    munmap(shared, sizeof(std::atomic<std::size_t>));
    std::vector<TPages> result(Files.size());
    Opened.assign(Files.size(), false);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        std::ifstream in(folder / std::to_string(k));
        bool opened = false;
        if (!(in >> opened)) {
            ADD_FAILURE() << Files[parts[k].File] << ": pages " << parts[k].First << " on not read";
            continue;
        }
        Opened[parts[k].File] = opened;
        int page = 0;
        std::uint32_t c = 0;
        int n = 0;
        while (in >> page >> c >> n) {
            result[parts[k].File][page][char32_t(c)] = n;
        }
    }
    fs::remove_all(folder);
    return result;
}

// Characters both read on the same page, and all that each read.
struct TAgreement
{
    long long Common = 0;
    long long Ours = 0;
    long long Theirs = 0;

    TAgreement& operator+=(const TAgreement& Other)
    {
        Common += Other.Common;
        Ours += Other.Ours;
        Theirs += Other.Theirs;
        return *this;
    }
    double Precision() const { return Ours ? double(Common) / double(Ours) : 0; }
    double Recall() const { return Theirs ? double(Common) / double(Theirs) : 0; }
    // Two empty readings agree fully.
    double F1() const
    {
        if (Ours == 0 && Theirs == 0) {
            return 1;
        }
        const double p = Precision();
        const double r = Recall();
        return p + r > 0 ? 2 * p * r / (p + r) : 0;
    }
};

inline TAgreement Compare(const TPages& Mine, const TPages& Other)
{
    TAgreement a;
    for (const auto& [page, characters] : Other) {
        const auto found = Mine.find(page);
        for (const auto& [c, n] : characters) {
            a.Theirs += n;
            if (found != Mine.end()) {
                const auto mineCount = found->second.find(c);
                a.Common += std::min(n, mineCount == found->second.end() ? 0 : mineCount->second);
            }
        }
    }
    for (const auto& [page, characters] : Mine) {
        for (const auto& [c, n] : characters) {
            a.Ours += n;
        }
    }
    return a;
}

// The corpus files (names below pdf/) whose catalogue line Select accepts.
inline std::vector<std::string> CatalogFiles(const fs::path& Catalog,
                                             const std::function<bool(const std::string&)>& Select)
{
    std::vector<std::string> files;
    std::ifstream in(Catalog);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `pdf/", 0) == 0 && Select(line)) {
            files.push_back(line.substr(7, line.find('`', 7) - 7));
        }
    }
    return files;
}

// Why a comparison cannot run here, or empty.
inline std::string Unavailable(const fs::path& Corpus)
{
    if (!fs::exists(Corpus / "CATALOG.md")) {
        return "no corpus at " + Corpus.string();
    }
    if (RunProgram({"pdftotext", "-v"}).ExitCode != 0) {
        return "pdftotext is not installed (poppler-utils)";
    }
    return {};
}

} // namespace PdftotextCharacters
