#include "model/MatchHelper.h"

#include <vector>

namespace {

// Signs that page text carries around headings and that never take part in a keyword.
const char16_t* const IgnoredSigns[] = {
    u"(", u")", u":",  u"/", u"$", u"\u20AC", u"\u00A3", u"\u00A5", u"\u00C2", u"\u2122", u"\u00AE",
    u"*", u"&", u"\\", u"|", u".", u"=",      u"-",      u"#",      u"'",      u"`"};

String NormaliseText(const String& s)
{
    String text;
    text.reserve(s.size());
    for (char16_t c : s) {
        bool ignored = false;
        for (const char16_t* sign : IgnoredSigns) {
            if (sign[0] == c) {
                ignored = true;
                break;
            }
        }
        if (!ignored) {
            text += c;
        }
    }
    String upper = AnsiUpperCase(text);
    if (upper.size() == text.size()) {
        // Upper-casing first is the same as the case-insensitive replacement when the
        // lengths agree, and saves a pass over the text.
        upper = ReplaceAll(upper, u"PAYMENT S", u"PAYMENT_S");
    } else {
        text = StringReplace(text, u"payment s", u"payment_s", rfReplaceAll | rfIgnoreCase);
        upper = AnsiUpperCase(text);
    }
    return ReplaceAll(upper, u" ", u"");
}

// Comma-separated items, each optionally in double quotes with "" standing for one quote.
std::vector<String> SplitKeywords(const String& list)
{
    std::vector<String> items;
    const size_t n = list.size();
    size_t i = 0;
    while (i < n) {
        String item;
        if (list[i] == u'"') {
            ++i;
            while (i < n) {
                if (list[i] == u'"') {
                    if (i + 1 < n && list[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += list[i++];
            }
        } else {
            while (i < n && list[i] != u',') {
                item += list[i++];
            }
        }
        items.push_back(std::move(item));
        if (i < n && list[i] == u',') {
            ++i;
            if (i == n) {
                items.emplace_back();
            }
        }
    }
    return items;
}

// The same few lists are asked thousands of times per statement; the lists parsed last are
// kept (per thread, and per locale because upper-casing depends on it).
const std::vector<String>& ParsedKeywords(const String& matchesAsString)
{
    struct TParsedList
    {
        String List;
        String Locale;
        std::vector<String> Items;
    };
    constexpr size_t Kept = 8;
    thread_local std::vector<TParsedList> parsed;
    thread_local size_t next = 0;
    const String& locale = FormatSettings().LocaleName;
    for (const TParsedList& entry : parsed) {
        if (entry.List == matchesAsString && entry.Locale == locale) {
            return entry.Items;
        }
    }
    String list = AnsiUpperCase(matchesAsString);
    list = ReplaceAll(list, u" ", u"");
    list = ReplaceAll(list, u".", u"");
    TParsedList entry{matchesAsString, locale, SplitKeywords(list)};
    if (parsed.size() < Kept) {
        parsed.push_back(std::move(entry));
        return parsed.back().Items;
    }
    next = next % Kept;
    parsed[next] = std::move(entry);
    return parsed[next++].Items;
}

} // namespace

bool TMatchHelper::Match(const String& s, const String& MatchesAsString, bool HasToBeExact,
                         bool HastoStartWith, const String& ExtraValue)
{
    const String text = NormaliseText(s);
    const std::vector<String>& items = ParsedKeywords(MatchesAsString);
    auto succeeds = [&text, HasToBeExact, HastoStartWith](const String& item) {
        if (HasToBeExact) {
            return item == text;
        }
        if (item.empty()) {
            return false;
        }
        const size_t found = text.find(item);
        return found != String::npos && (!HastoStartWith || found == 0);
    };
    bool extraListed = false;
    const String extra = AnsiUpperCase(ExtraValue);
    for (const String& item : items) {
        if (succeeds(item)) {
            return true;
        }
        extraListed = extraListed || item == extra;
    }
    // The extra value counts as one more item at the end of the list.
    return !extra.empty() && !extraListed && succeeds(extra);
}

int TMatchHelper::MatchList(const TStringList& list, const String& MatchesAsString,
                            bool HasToBeExact, bool HastoStartWith, const String& ExtraValue,
                            TStringList* ExcludeList, const String& NegativeMatch,
                            bool NegativeMatchStart, bool dry)
{
    int result = -1;
    String remembered;
    for (int i = 0; i < list.Count() && result < 0; ++i) {
        const String line = UpperCase(AnsiUpperCase(list[i]));
        if (ExcludeList != nullptr && ExcludeList->IndexOf(line) >= 0) {
            continue;
        }
        if (!NegativeMatch.empty() &&
            Match(line, NegativeMatch, false, NegativeMatchStart, String())) {
            continue;
        }
        // "WORD#2" lets a list hold one keyword several times, each copy used once.
        String candidate = line;
        const int hash = Pos(u"#", line);
        int number = 0;
        if (hash > 0 && TryStrToInt(Copy(line, hash + 1), number)) {
            candidate = Trim(Copy(line, 1, hash - 1));
        }
        if (Match(candidate, MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue)) {
            result = i;
            remembered = line;
        }
    }
    if (result >= 0 && ExcludeList != nullptr && !remembered.empty() && !dry) {
        ExcludeList->Add(remembered);
    }
    return result;
}
