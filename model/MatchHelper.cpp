#include "model/MatchHelper.h"

#include <vector>

namespace
{

// Signs that page text carries around headings and that never take part in a keyword.
const char16_t* const IgnoredSigns[] = {
    u"(", u")", u":",      u"/",      u"$", u"\u20AC", u"\u00A3", u"\u00A5", u"\u00C2", u"\u2122", u"\u00AE",
    u"*", u"&", u"\\",     u"|",      u".", u"=",      u"-",      u"#",      u"'",      u"`"};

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
    text = StringReplace(text, u"payment s", u"payment_s", rfReplaceAll | rfIgnoreCase);
    text = ReplaceAll(text, u" ", u"");
    return AnsiUpperCase(text);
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

} // namespace

bool TMatchHelper::Match(const String& s, const String& MatchesAsString, bool HasToBeExact,
                         bool HastoStartWith, const String& ExtraValue)
{
    const String text = NormaliseText(s);
    String list = AnsiUpperCase(MatchesAsString);
    list = ReplaceAll(list, u" ", u"");
    list = ReplaceAll(list, u".", u"");
    std::vector<String> items = SplitKeywords(list);

    const String extra = AnsiUpperCase(ExtraValue);
    if (!extra.empty()) {
        bool present = false;
        for (const String& item : items) {
            if (item == extra) {
                present = true;
                break;
            }
        }
        if (!present) {
            items.push_back(extra);
        }
    }

    for (const String& item : items) {
        if (HasToBeExact) {
            if (item == text) {
                return true;
            }
            continue;
        }
        if (item.empty()) {
            continue;
        }
        const size_t found = text.find(item);
        if (found != String::npos && (!HastoStartWith || found == 0)) {
            return true;
        }
    }
    return false;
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
