#include "model/MatchHelper.h"

#include "model/internal/MatchText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Signs that page text carries around headings and that never take part in a keyword.
constexpr bool IsIgnoredSign(char16_t c)
{
    switch (c) {
    case u'(':
    case u')':
    case u':':
    case u'/':
    case u'$':
    case u'\u20AC':
    case u'\u00A3':
    case u'\u00A5':
    case u'\u00C2':
    case u'\u2122':
    case u'\u00AE':
    case u'*':
    case u'&':
    case u'\\':
    case u'|':
    case u'.':
    case u'=':
    case u'-':
    case u'#':
    case u'\'':
    case u'`':
        return true;
    default:
        return false;
    }
}

String GeneralNormalise(const String& s)
{
    String text;
    text.reserve(s.size());
    bool ascii = true;
    for (char16_t c : s) {
        if (!IsIgnoredSign(c)) {
            text += c;
            ascii = ascii && c < 0x80;
        }
    }
    if (ascii) {
        // The common case, done in place: ASCII upper-casing keeps the length, so the
        // replacement may follow it.
        for (char16_t& c : text) {
            if (c >= u'a' && c <= u'z') {
                c = static_cast<char16_t>(c - 32);
            }
        }
        ReplaceAllIn(text, u"PAYMENT S", u"PAYMENT_S");
        text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
        return text;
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

// What an ASCII character becomes in a normalised text: its upper case, or 0 for a sign that
// goes.
constexpr std::array<char16_t, 128> AsciiForms = [] {
    std::array<char16_t, 128> forms{};
    for (char16_t c = 0; c < 128; ++c) {
        forms[c] = IsIgnoredSign(c)         ? u'\0'
                   : c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32)
                                            : c;
    }
    return forms;
}();

// GeneralNormalise(s) into text (keeping its room), in one pass when the characters kept are all
// ASCII (nearly every text): a table gives each character's form, and "PAYMENT S" is followed
// as it is read. No part of "PAYMENT S" both ends and begins it, so its occurrences cannot
// overlap (each is replaced, as replacing left to right does) and a character that breaks a
// match can only begin a new one with its "P". The underscore takes a dropped space's room, so
// the text never grows.
void NormaliseText(const String& s, String& text)
{
    constexpr std::u16string_view payment = u"PAYMENT S";
    text.resize(s.size());
    char16_t* to = text.data();
    size_t matched = 0;
    for (const char16_t c : s) {
        if (c >= 128) {
            if (IsIgnoredSign(c)) {
                continue;
            }
            text = GeneralNormalise(s);
            return;
        }
        const char16_t form = AsciiForms[c];
        // NUL is kept like any other character, so it cannot stand for "dropped" in the table.
        if (form == u'\0' && c != u'\0') {
            continue;
        }
        matched = form == payment[matched] ? matched + 1 : form == payment[0] ? 1 : 0;
        if (form == u' ') {
            continue;
        }
        if (matched == payment.size()) {
            *to++ = u'_';
            matched = 0;
        }
        *to++ = form;
    }
    text.resize(static_cast<size_t>(to - text.data()));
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

// A parsed list. Whether any item matches is all a caller learns, so the items are grouped
// by their first character: a text is compared only with the items that begin with the
// character found at each of its positions.
class TKeywordList
{
public:
    explicit TKeywordList(std::vector<String> items) : FItems(std::move(items))
    {
        std::vector<uint32_t> order;
        for (uint32_t k = 0; k < FItems.size(); ++k) {
            if (FItems[k].empty()) {
                FHasEmptyItem = true;
            } else {
                order.push_back(k);
            }
        }
        std::stable_sort(order.begin(), order.end(),
                         [this](uint32_t a, uint32_t b) { return FItems[a][0] < FItems[b][0]; });
        for (uint32_t k : order) {
            FByFirst.push_back(&FItems[k]);
        }
        for (uint32_t begin = 0; begin < FByFirst.size();) {
            const char16_t first = (*FByFirst[begin])[0];
            uint32_t end = begin;
            while (end < FByFirst.size() && (*FByFirst[end])[0] == first) {
                ++end;
            }
            if (first < FAsciiRanges.size()) {
                FAsciiRanges[first] = TRange{begin, end};
            } else {
                FOtherRanges.emplace(first, TRange{begin, end});
            }
            begin = end;
        }
    }

    // Moving keeps the items' buffer, and so the pointers into it.
    TKeywordList(TKeywordList&&) = default;
    TKeywordList(const TKeywordList&) = delete;
    TKeywordList& operator=(const TKeywordList&) = delete;

    // Some non-empty item begins with c.
    bool AnyBeginsWith(char16_t c) const
    {
        const TRange range = RangeOf(c);
        return range.Begin < range.End;
    }

    // Some item equals text (exact), begins it (start) or lies in it; an empty item counts
    // only for equality.
    bool AnyMatches(const String& text, bool exact, bool start) const
    {
        if (text.empty()) {
            return exact && FHasEmptyItem;
        }
        const size_t positions = exact || start ? 1 : text.size();
        for (size_t p = 0; p < positions; ++p) {
            const TRange range = RangeOf(text[p]);
            for (uint32_t k = range.Begin; k < range.End; ++k) {
                const String& item = *FByFirst[k];
                if (exact ? item.size() == text.size() : item.size() <= text.size() - p) {
                    if (std::memcmp(item.data(), text.data() + p, item.size() * sizeof(char16_t)) ==
                        0) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

private:
    struct TRange
    {
        uint32_t Begin = 0;
        uint32_t End = 0;
    };

    TRange RangeOf(char16_t c) const
    {
        if (c < FAsciiRanges.size()) {
            return FAsciiRanges[c];
        }
        const auto found = FOtherRanges.find(c);
        return found == FOtherRanges.end() ? TRange{} : found->second;
    }

    std::vector<String> FItems;
    bool FHasEmptyItem = false;
    // The non-empty items, ordered by first character; the ranges give each character's run
    // (a table for ASCII, which nearly every text is made of).
    std::vector<const String*> FByFirst;
    std::array<TRange, 128> FAsciiRanges{};
    std::unordered_map<char16_t, TRange> FOtherRanges;
};

// Parsed keyword lists, per thread. The same few dozen lists are asked hundreds of thousands
// of times per statement, nearly always as the same String objects: a slot keyed by the list's
// address and length finds the parsed list, and one comparison of the text confirms it (a
// temporary list can reuse an address with another text). Behind the slots the lists are kept
// by their text, so a list built anew for every call is still parsed once. Upper-casing
// depends on the locale, so a change of locale drops everything; lists can come from page text,
// so a full store is dropped too.
// The texts of the lists marked constant, by where they lie.
std::unordered_set<const char16_t*>& ConstantLists()
{
    static std::unordered_set<const char16_t*> lists;
    return lists;
}

class TKeywordCache
{
public:
    const TKeywordList& Items(const String& list)
    {
        const String& locale = FormatSettings().LocaleName;
        if (locale != FLocale) {
            Clear();
            FLocale = locale;
        }
        // A constant list is known by its place: its text, thousands of characters for the
        // heading lists, is neither hashed nor compared again.
        const bool constant = ConstantLists().count(list.data()) > 0;
        if (constant) {
            if (const auto known = FByPlace.find(list.data()); known != FByPlace.end()) {
                return known->second->second;
            }
        }
        // Two slots per list: lists made for one call (a list joined on the spot) pass through
        // the second, and lists in constant use that meet in one slot do not keep pushing each
        // other out; every miss hashes and compares the whole list text.
        const size_t first = SlotIndex(list);
        const size_t second = first ^ 1;
        for (const size_t k : {first, second}) {
            const TSlot& slot = FSlots[k];
            if (slot.Entry != nullptr && slot.Data == list.data() &&
                SameText(slot.Entry->first, list)) {
                return slot.Entry->second;
            }
        }
        auto found = FByText.find(list);
        if (found == FByText.end()) {
            if (FByText.size() >= MaxLists) {
                Clear();
            }
            found = FByText.emplace(list, Parse(list)).first;
        }
        FSlots[FSlots[first].Entry == nullptr ? first : second] = TSlot{list.data(), &*found};
        if (constant) {
            FByPlace.emplace(list.data(), &*found);
        }
        return found->second;
    }

    // A TKeywords text never changes, so its identity is enough once it has been parsed.
    const TKeywordList& Items(const TKeywords& list)
    {
        const String& locale = FormatSettings().LocaleName;
        if (locale == FLocale) {
            const auto known = FById.find(list.Id());
            if (known != FById.end()) {
                return *known->second;
            }
        }
        const TKeywordList& parsed = Items(list.Text());
        if (FById.size() >= MaxLists) {
            // Lists made for one call each would otherwise pile up here.
            FById.clear();
        }
        FById.emplace(list.Id(), &parsed);
        return parsed;
    }

private:
    using TEntry = std::pair<const String, TKeywordList>;
    struct TSlot
    {
        const char16_t* Data = nullptr;
        // Stays valid while FByText keeps the entry: unordered_map never moves its nodes.
        const TEntry* Entry = nullptr;
    };
    static constexpr size_t SlotCount = 256;
    // Far more than the program's own lists; lists made of page text stop growing here.
    static constexpr size_t MaxLists = 1024;

    static size_t SlotIndex(const String& list)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(list.data());
        return ((address >> 4) ^ (address >> 12) ^ list.size()) % SlotCount;
    }

    // memcmp rather than the character loop that char16_t comparison compiles to: lists run
    // to a few thousand characters and are compared on every call.
    static bool SameText(const String& a, const String& b)
    {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    }

    static TKeywordList Parse(const String& matchesAsString)
    {
        String list = AnsiUpperCase(matchesAsString);
        list = ReplaceAll(list, u" ", u"");
        list = ReplaceAll(list, u".", u"");
        std::vector<String> items = SplitKeywords(list);
        // A text is compared without the signs around its words, so an item is too: "Date de
        // l'opération" would never match its own printed heading. An item of signs alone
        // ("#") stays as written.
        for (String& item : items) {
            String bare = item;
            bare.erase(std::remove_if(bare.begin(), bare.end(), IsIgnoredSign), bare.end());
            if (!bare.empty()) {
                item = std::move(bare);
            }
        }
        return TKeywordList(std::move(items));
    }

    void Clear()
    {
        FSlots.fill(TSlot{});
        FByText.clear();
        FById.clear();
        FByPlace.clear();
    }

    String FLocale;
    std::array<TSlot, SlotCount> FSlots{};
    std::unordered_map<String, TKeywordList> FByText;
    // Entries of FByText by TKeywords identity.
    std::unordered_map<std::uint64_t, const TKeywordList*> FById;
    // Entries of FByText of the constant lists, by where their text lies.
    std::unordered_map<const char16_t*, const TEntry*> FByPlace;
};

TKeywordCache& KeywordCache()
{
    thread_local TKeywordCache cache;
    return cache;
}

// The text of the last call, normalised: the recogniser asks about one text with several
// lists in a row. Kept per thread and per locale, like the lists.
const String& NormalisedText(const String& s)
{
    struct TLast
    {
        bool Valid = false;
        String Text;
        String Locale;
        String Normalised;
    };
    thread_local TLast last;
    const String& locale = FormatSettings().LocaleName;
    if (!last.Valid || last.Text != s || last.Locale != locale) {
        NormaliseText(s, last.Normalised);
        last.Text = s;
        last.Locale = locale;
        last.Valid = true;
    }
    return last.Normalised;
}

std::uint64_t NextKeywordsId()
{
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

bool MatchParsed(const String& s, const TKeywordList& items, bool HasToBeExact, bool HastoStartWith,
                 const String& ExtraValue)
{
    if ((HasToBeExact || HastoStartWith) && ExtraValue.empty()) {
        // Compared at the start only, a text that no item begins like matches none. Its first
        // character kept (not a sign that goes, not a space) begins the normalised text on
        // either path when it is ASCII, in its upper case, unless it is "i", which Turkish
        // upper-cases out of ASCII on the general path: then no need to normalise the text.
        for (const char16_t c : s) {
            if (IsIgnoredSign(c) || c == u' ') {
                continue;
            }
            if (c < 128 && c != u'i' && !items.AnyBeginsWith(AsciiForms[c])) {
                return false;
            }
            break;
        }
    }
    const String& text = NormalisedText(s);
    if (items.AnyMatches(text, HasToBeExact, HastoStartWith)) {
        return true;
    }
    // The extra value counts as one more item at the end of the list. Equal to an item, it
    // fails as that item did.
    if (ExtraValue.empty()) {
        return false;
    }
    const String extra = AnsiUpperCase(ExtraValue);
    if (extra.empty()) {
        return false;
    }
    if (HasToBeExact) {
        return extra == text;
    }
    const size_t found = text.find(extra);
    return found != String::npos && (!HastoStartWith || found == 0);
}

} // namespace

String NormaliseMatchText(const String& s)
{
    String text;
    NormaliseText(s, text);
    return text;
}

String GeneralRecognisers::NormaliseMatchText(const String& s)
{
    return GeneralNormalise(s);
}

TKeywords::TKeywords(String list) : FText(std::move(list)), FId(NextKeywordsId()) {}

bool TMatchHelper::Match(const String& s, const String& MatchesAsString, bool HasToBeExact,
                         bool HastoStartWith, const String& ExtraValue)
{
    return MatchParsed(s, KeywordCache().Items(MatchesAsString), HasToBeExact, HastoStartWith,
                       ExtraValue);
}

void TMatchHelper::KeepConstant(const String& list)
{
    ConstantLists().insert(list.data());
}

bool TMatchHelper::Match(const String& s, const TKeywords& Matches, bool HasToBeExact,
                         bool HastoStartWith, const String& ExtraValue)
{
    return MatchParsed(s, KeywordCache().Items(Matches), HasToBeExact, HastoStartWith, ExtraValue);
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
