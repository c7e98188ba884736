#pragma once
// The characters of each page of a PDF file as the built-in engine reads them and as an
// independent extractor (poppler-utils' pdftotext -bbox) reads them, and how far the two
// agree: for the tests that compare the two over the corpus.

#include "model/Runtime.h"
#include "pdf/text/TamselText.h"
#include "statement/PDFExtractorPelmar.h"
#include "support/Program.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
#include <sys/prctl.h>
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
        // White space (the line and paragraph separators too) and control characters are
        // layout, not text; pdftotext writes the letters of a ligature where the font shows
        // one glyph.
        static const std::map<char32_t, const char*> ligatures = {
            {0xFB00, "ff"}, {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"}};
        const auto ligature = ligatures.find(c);
        if (ligature != ligatures.end()) {
            for (const char* letter = ligature->second; *letter; ++letter) {
                ++Characters[char32_t(*letter)];
            }
        } else if (c > 0x20 && c != 0xA0 && c != 0xFEFF && c != 0x2028 && c != 0x2029) {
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

// pdftotext -bbox of pages 1 to LastPage (0: every page).
inline TPages Poppler(const fs::path& File, int LastPage)
{
    std::vector<std::string> command = {"pdftotext", "-bbox"};
    if (LastPage > 0) {
        command.insert(command.end(), {"-l", std::to_string(LastPage)});
    }
    command.insert(command.end(), {File.string(), "-"});
    return ParsePoppler(RunProgram(command, true).Out);
}

// Pages FirstPage to LastPage (0: to the last page).
inline TPages Brisfen(const fs::path& File, bool& Opened, int FirstPage, int LastPage)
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

// A corpus file (its name below the corpus folder, "pdf/..." or "statements/...") and the pages
// its catalogue line counts (0: none said).
struct TCatalogFile
{
    std::string Name;
    int Pages = 0;
};

// The corpus files whose catalogue line Select accepts.
inline std::vector<TCatalogFile> CatalogFiles(const fs::path& Catalog,
                                              const std::function<bool(const std::string&)>& Select)
{
    std::vector<TCatalogFile> files;
    std::ifstream in(Catalog);
    for (std::string line; std::getline(in, line);) {
        const bool listed = line.rfind("| `pdf/", 0) == 0 || line.rfind("| `statements/", 0) == 0;
        if (listed && line.find(".pdf`") != std::string::npos && Select(line)) {
            const auto pages = line.find("pages:");
            files.push_back({line.substr(3, line.find('`', 3) - 3),
                             pages == std::string::npos ? 0 : std::atoi(line.c_str() + pages + 6)});
        }
    }
    return files;
}

// Pages as text for the workers: whether the file opened, then "page character count" lines.
inline std::string WritePages(const TPages& Pages, bool Opened)
{
    std::ostringstream out;
    out << Opened << '\n';
    for (const auto& [page, characters] : Pages) {
        for (const auto& [c, n] : characters) {
            out << page << ' ' << std::uint32_t(c) << ' ' << n << '\n';
        }
    }
    return out.str();
}

// Adds what WritePages wrote to Pages; false when the text holds nothing.
inline bool ReadPages(const std::string& Text, TPages& Pages, bool& Opened)
{
    std::istringstream in(Text);
    if (!(in >> Opened)) {
        return false;
    }
    int page = 0;
    std::uint32_t c = 0;
    int n = 0;
    while (in >> page >> c >> n) {
        Pages[page][char32_t(c)] = n;
    }
    return true;
}

// Runs Work(0) to Work(Count - 1) in up to four worker processes, each taking the next item
// as it becomes free, and gives each item's text. Processes rather than threads: the engine
// is single-threaded and fills some process-wide tables on first use. A worker that does not
// end normally (a crash) fails the test.
inline std::vector<std::string> RunInWorkers(std::size_t Count,
                                             const std::function<std::string(std::size_t)>& Work)
{
    using TCounter = std::atomic<std::size_t>;
    static_assert(TCounter::is_always_lock_free);
    void* shared =
        mmap(nullptr, sizeof(TCounter), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        ADD_FAILURE() << "no shared memory for the workers";
        return std::vector<std::string>(Count);
    }
    auto* next = new (shared) TCounter(0);
    const fs::path folder =
        fs::temp_directory_path() / ("tallowby-workers-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<pid_t> children;
    std::fflush(nullptr);
    for (unsigned w = 0; w < workers; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            // A test stopped for its time limit takes its workers with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (std::size_t k = next->fetch_add(1); k < Count; k = next->fetch_add(1)) {
                std::ofstream(folder / std::to_string(k), std::ios::binary) << Work(k);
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
    munmap(shared, sizeof(TCounter));
    std::vector<std::string> texts(Count);
    for (std::size_t k = 0; k < Count; ++k) {
        std::ifstream in(folder / std::to_string(k), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts[k] = text.str();
    }
    fs::remove_all(folder);
    return texts;
}

// Both readings of each file.
struct TReadings
{
    std::vector<TPages> Mine;
    std::vector<bool> Opened; // whether the engine opened the file
    std::vector<TPages> Theirs;
};

// Both readings of pages 1 to LastPage (0: every page) of each file, side by side in the
// workers: pdftotext once per file (most of its time is the program's start), the engine in
// parts of a few pages by the catalogue's count (a file's last part runs to its last page),
// so that one long file does not hold up the rest.
inline TReadings ReadAll(const fs::path& Corpus, const std::vector<TCatalogFile>& Files,
                         int LastPage = 0)
{
    constexpr int PartPages = 6;
    struct TItem
    {
        std::size_t File;
        int First; // 0: pdftotext's reading
        int Last;
    };
    std::vector<TItem> items;
    for (std::size_t i = 0; i < Files.size(); ++i) {
        items.push_back({i, 0, 0});
        const int pages = LastPage > 0 ? std::min(LastPage, Files[i].Pages) : Files[i].Pages;
        for (int first = 1;; first += PartPages) {
            const bool last = first + PartPages > pages;
            items.push_back({i, first, last ? LastPage : first + PartPages - 1});
            if (last) {
                break;
            }
        }
    }
    const auto path = [&](std::size_t i) { return Corpus / Files[i].Name; };
    const std::vector<std::string> texts = RunInWorkers(items.size(), [&](std::size_t k) {
        const TItem& item = items[k];
        if (item.First == 0) {
            return WritePages(Poppler(path(item.File), LastPage), true);
        }
        bool opened = false;
        const TPages pages = Brisfen(path(item.File), opened, item.First, item.Last);
        return WritePages(pages, opened);
    });
    TReadings readings;
    readings.Mine.resize(Files.size());
    readings.Opened.resize(Files.size());
    readings.Theirs.resize(Files.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const TItem& item = items[k];
        bool opened = false;
        TPages& pages = item.First == 0 ? readings.Theirs[item.File] : readings.Mine[item.File];
        if (!ReadPages(texts[k], pages, opened)) {
            ADD_FAILURE() << Files[item.File].Name << ": the reading from page " << item.First
                          << " was not made";
        } else if (item.First != 0) {
            readings.Opened[item.File] = opened;
        }
    }
    return readings;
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
