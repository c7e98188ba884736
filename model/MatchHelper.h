#pragma once
// Keyword matching for page text: a text and a keyword list are made comparable by dropping
// punctuation, currency signs and spaces and by upper-casing, then compared exactly, at the
// start, or anywhere.

#include "model/Runtime.h"

#include <cstdint>

// A keyword list that never changes, for the lists asked about for every text of a statement:
// the matcher finds its parsed form by the list's identity instead of comparing its text.
class TKeywords
{
public:
    explicit TKeywords(String list);
    const String& Text() const { return FText; }
    // Unique to this list among all made in the process.
    std::uint64_t Id() const { return FId; }

private:
    const String FText;
    const std::uint64_t FId;
};

// A keyword list is one text of comma-separated items, each optionally in double quotes
// ("a ""quoted"" word" stands for one double quote). Spaces and full stops in the list carry
// no meaning. Parsed lists are kept between calls; the answers are those of parsing anew.
class TMatchHelper
{
public:
    TMatchHelper() = delete;

    // True when the normalised s equals (HasToBeExact), begins with (HastoStartWith) or
    // contains one keyword of MatchesAsString or ExtraValue.
    static bool Match(const String& s, const String& MatchesAsString, bool HasToBeExact = false,
                      bool HastoStartWith = false, const String& ExtraValue = String());
    // The same for a list kept as TKeywords.
    static bool Match(const String& s, const TKeywords& Matches, bool HasToBeExact = false,
                      bool HastoStartWith = false, const String& ExtraValue = String());
    // Marks a list that lives unchanged as long as the program (a namespace-scope constant):
    // the matcher then knows it by where its text lies, without reading the text again.
    // Called before any thread matches.
    static void KeepConstant(const String& list);

    // Index (from 0) of the first line of list that matches, -1 when none. Lines already in
    // ExcludeList and lines found in NegativeMatch are passed over. A line may carry a "#n"
    // suffix so that one keyword can appear several times; the matched line (with its
    // suffix) is added to ExcludeList unless dry is set.
    static int MatchList(const TStringList& list, const String& MatchesAsString,
                         bool HasToBeExact = false, bool HastoStartWith = false,
                         const String& ExtraValue = String(), TStringList* ExcludeList = nullptr,
                         const String& NegativeMatch = String(), bool NegativeMatchStart = false,
                         bool dry = false);
};

// The three strengths the recogniser's word tests use; words is a keyword list or TKeywords.
template <class TWords> bool MatchExact(const String& s, const TWords& words)
{
    return TMatchHelper::Match(s, words, true, true);
}
template <class TWords> bool MatchStart(const String& s, const TWords& words)
{
    return TMatchHelper::Match(s, words, false, true);
}
template <class TWords> bool MatchAnywhere(const String& s, const TWords& words)
{
    return TMatchHelper::Match(s, words, false, false);
}
