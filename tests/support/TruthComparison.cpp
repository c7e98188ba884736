/*
 * Scores a reading's output lines against truth lines. TruthLines strips comments and blank lines
 * from the truth text, SplitTabs cuts each line into fields, and CountRight pairs expected and
 * output lines one-to-one by exact date and amount text plus word overlap. Words folds text to
 * upper case so the overlap ignores letter case.
 */
#include "TruthComparison.h"

#include <cctype>
#include <set>
#include <sstream>

namespace {

// Splits on whitespace only, so punctuation stays part of a word: "Store," and "STORE" are
// different words.
std::set<std::string> Words(const std::string& text)
{
    std::set<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    };
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            flush();
        } else {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    flush();
    return words;
}

} // namespace

// Each tab ends a field, so "a\t\tb" gives "a", "" and "b", a trailing tab adds an empty last
// field, and an empty line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == '\t') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

std::vector<std::string> TruthLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of CRLF line ends, so a line holding only "\r" counts as empty and is
        // skipped.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

int CountRight(const std::vector<std::string>& expected, const std::vector<std::string>& output)
{
    // Marks output lines already matched, so two identical expected transactions need two output
    // lines.
    std::vector<bool> used(output.size(), false);
    int right = 0;
    for (const std::string& e : expected) {
        const std::vector<std::string> want = SplitTabs(e);
        // Expected lines without a description field are never counted right.
        if (want.size() < 3) {
            continue;
        }
        const std::set<std::string> wantWords = Words(want[2]);
        for (size_t k = 0; k < output.size(); ++k) {
            const std::vector<std::string> got = SplitTabs(output[k]);
            // Date and amount must match as text, so both sides must use the same formatting.
            if (used[k] || got.size() < 4 || got[0] != want[0] || got[1] != want[1]) {
                continue;
            }
            const std::set<std::string> gotWords = Words(got[2] + " " + got[3]);
            size_t shared = 0;
            for (const std::string& w : wantWords) {
                shared += gotWords.count(w);
            }
            // Half rounds up: a three-word description needs two shared words. An empty
            // description matches the first unused line with the same date and amount.
            if (shared * 2 >= wantWords.size()) {
                used[k] = true;
                ++right;
                break;
            }
        }
    }
    return right;
}
