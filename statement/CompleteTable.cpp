/*
 * Classifies table headings by the words they hold, and keeps a table's header line complete
 * enough to read. Each static question (heading kind, date column, amount column, line heading
 * kinds) matches the text against word lists. Each keeps its answers per text in its own
 * thread-local TColumnAnswers, so matching runs only the first time a heading is asked about.
 * HeaderMap ORs together the values HeaderTextMap gives each heading, and the header counts as
 * complete once that value passes 25. Headings the header lacks are made in the table's arena, or
 * in its own when none is given.
 */
#include "statement/CompleteTable.h"

#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"
#include "statement/ParseArena.h"

#include <unordered_map>

namespace {

String Joined(const String& a, const String& b)
{
    return a + u"," + b;
}

// A column's kind depends on nothing but its heading text (and the locale, through
// upper-casing), yet every line asks again about the same few headings: the answers are kept
// per text, per thread. A change of locale drops them; headings are page text, so the store
// is bounded.
class TColumnAnswers
{
public:
    template <typename TCompute> std::uint8_t Get(const String& s, TCompute compute)
    {
        // The locale is checked on every call, so an answer computed under another locale's
        // upper-casing is never returned.
        const String& locale = FormatSettings().LocaleName;
        if (locale != FLocale) {
            FAnswers.clear();
            FLocale = locale;
        }
        if (auto found = FAnswers.find(s); found != FAnswers.end()) {
            return found->second;
        }
        // At MaxTexts answers the whole store is dropped, not one entry, which keeps the bound
        // with no order to track.
        if (FAnswers.size() >= MaxTexts) {
            FAnswers.clear();
        }
        // compute runs only on a miss. It may ask another question, as IsAmountColumn asks
        // IsDateColumn, because each function has its own store.
        const std::uint8_t answer = compute(s);
        FAnswers.emplace(s, answer);
        return answer;
    }

private:
    static constexpr size_t MaxTexts = 4096;
    String FLocale;
    std::unordered_map<String, std::uint8_t> FAnswers;
};

} // namespace

// FArena stays the given arena when there is one; otherwise the table owns one, and the elements
// that AddDateToHeader and AddAmountToHeader make live in it.
TCompleteTable::TCompleteTable(TParseArena* arena) : FArena(arena)
{
    if (FArena == nullptr) {
        FOwnArena = std::make_unique<TParseArena>();
        FArena = FOwnArena.get();
    }
}

TCompleteTable::~TCompleteTable() = default;

std::uint8_t TCompleteTable::HeaderTextMapPrecise(const String& s, bool fullmatch, bool start)
{
    // fullmatch compares the whole text, start compares only its beginning, and neither compares
    // anywhere in it; the date checks differ per mode, and the money lists follow the same mode
    // through TMatchHelper::Match.
    const bool startOnly = !fullmatch && start;
    auto matches = [&](const String& words) {
        return TMatchHelper::Match(s, words, fullmatch, startOnly);
    };
    // A flag column holds the type of each row, not its money.
    if (IsFlagHeading(s)) {
        return 8;
    }
    // Only the whole-text mode recognises a description alone (24); a description heading holding
    // a date word is left to the checks below.
    if (fullmatch) {
        if (MatchExact(s, DescriptionExactWords) && !MatchAnywhere(s, DateWords)) {
            return 24;
        }
        if (MatchExact(s, DateHeadingWords)) {
            return 16;
        }
    } else if (start) {
        if (MatchStart(s, DateStartWords)) {
            return 16;
        }
    } else if (MatchAnywhere(s, DateWords)) {
        return 16;
    }
    // Order decides: a heading matching several lists gets the first of debit (2), credit (4),
    // amount (6) and balance (1).
    if (matches(DebitWords)) {
        return 2;
    }
    if (matches(CreditWords)) {
        return 4;
    }
    if (matches(AmountWords)) {
        return 6;
    }
    if (matches(BalanceWords)) {
        return 1;
    }
    // The joined list is built once, on first use.
    static const String descriptionCheckOrType =
        Joined(Joined(DescriptionWords, CheckWords), TypeWords);
    if (matches(descriptionCheckOrType)) {
        return 8;
    }
    return 0;
}

std::uint8_t TCompleteTable::HeaderTextMap(const String& s)
{
    thread_local TColumnAnswers answers;
    return answers.Get(s, [](const String& text) {
        // Exact, then start, then anywhere: the first mode giving a nonzero value wins, so a
        // looser match never replaces an exact one.
        std::uint8_t map = HeaderTextMapPrecise(text, true, true);
        if (map == 0) {
            map = HeaderTextMapPrecise(text, false, true);
        }
        if (map == 0) {
            map = HeaderTextMapPrecise(text, false, false);
        }
        return map;
    });
}

std::uint8_t TCompleteTable::HeaderMap() const
{
    std::uint8_t map = 0;
    for (const TTextElement* heading : Header.Texts) {
        map |= HeaderTextMap(heading->Value());
    }
    return map;
}

bool TCompleteTable::HeaderComplete() const
{
    // Worked: date (16), description (8) and debit (2) give 26 and complete the header, while
    // date, description and balance give 16|8|1 = 25 and do not.
    return HeaderMap() > 25;
}

bool TCompleteTable::HeaderFound() const
{
    // At least three headings, whatever their kinds.
    return Header.Texts.size() > 2;
}

bool TCompleteTable::IsDateColumn(const String& s)
{
    thread_local TColumnAnswers answers;
    return answers.Get(s, [](const String& text) {
        const bool date = MatchExact(text, DateHeadingWords) || MatchStart(text, DateStartWords) ||
                          MatchAnywhere(text, DateWords);
        // A date word inside a reference or description heading does not make it a date column.
        return date && !MatchAnywhere(text, ReferenceWords) &&
               !MatchAnywhere(text, DescriptionWords);
    }) != 0;
}

bool TCompleteTable::IsAmountColumn(const String& s)
{
    static const String moneyWords =
        Joined(Joined(Joined(DebitWords, CreditWords), AmountWords), BalanceWords);
    thread_local TColumnAnswers answers;
    return answers.Get(s, [](const String& text) {
        // A heading of one word that the money lists name whole is money, though a shorter
        // description or reference word stands inside it ("Nominal" holds "Nom").
        const String word = Trim(text);
        const bool wholeMoneyWord =
            !word.empty() && word.find(u' ') == String::npos && MatchExact(word, moneyWords) &&
            !MatchExact(word, DescriptionWords) && !MatchExact(word, ReferenceWords);
        // A flag heading, a foreign-amount heading or a date column is never an amount column,
        // even with a money word.
        return MatchAnywhere(text, moneyWords) && !IsFlagHeading(text) &&
               (wholeMoneyWord ||
                (!MatchAnywhere(text, DescriptionWords) && !MatchAnywhere(text, ReferenceWords))) &&
               !MatchAnywhere(text, ForeignAmountWords) && !IsDateColumn(text);
    }) != 0;
}

std::uint8_t TCompleteTable::LineHeadingKinds(const String& s)
{
    thread_local TColumnAnswers answers;
    return answers.Get(s, [](const String& text) {
        // These are bits, so one text may be an amount word, a description word and a column
        // heading all at once.
        return static_cast<std::uint8_t>(
            (MatchExact(text, AmountWords) ? HeadsAmount : 0) |
            (MatchExact(text, DescriptionWords) ? HeadsDescription : 0) |
            (MatchAnywhere(text, ColumnHeadingWords) ? HeadsColumn : 0));
    });
}

bool TCompleteTable::IsFlagHeading(const String& s)
{
    const size_t slash = s.find(u'/');
    // Exactly one slash and at most 24 units, with text on both sides of the slash.
    if (slash == String::npos || s.find(u'/', slash + 1) != String::npos || s.size() > 24) {
        return false;
    }
    const String first = Trim(s.substr(0, slash));
    const String second = Trim(s.substr(slash + 1));
    if (first.empty() || second.empty()) {
        return false;
    }
    // Either order passes: a debit word then a credit word, or a credit word then a debit word.
    return (MatchExact(first, DebitFlagWords) && MatchExact(second, CreditFlagWords)) ||
           (MatchExact(first, CreditFlagWords) && MatchExact(second, DebitFlagWords));
}

bool TCompleteTable::IsAmountUnder(const TTextElement& e, const TTextElement& heading,
                                   bool wholeAmounts)
{
    // A plain amount always counts; a whole amount counts only when wholeAmounts is set and its
    // span overlaps the heading's, touching edges included.
    return e.isAmount() || (wholeAmounts && e.isWholeAmount() && e.Right() >= heading.Left &&
                            heading.Right() >= e.Left);
}

bool TCompleteTable::IsAmountCell(const TTextElement& cell)
{
    // A whole amount counts only under a heading that IsAmountColumn accepts; without a heading it
    // does not count.
    return cell.isAmount() || (cell.isWholeAmount() && cell.HeaderElement != nullptr &&
                               IsAmountColumn(cell.HeaderElement->Value()));
}

TTextElement* TCompleteTable::BalanceColumn() const
{
    // The first heading that starts with a balance word, or null when there is none; CheckColumn
    // does the same with check words.
    for (TTextElement* heading : Header.Texts) {
        if (MatchStart(heading->Value(), BalanceWords)) {
            return heading;
        }
    }
    return nullptr;
}

TTextElement* TCompleteTable::CheckColumn() const
{
    for (TTextElement* heading : Header.Texts) {
        if (MatchStart(heading->Value(), CheckWords)) {
            return heading;
        }
    }
    return nullptr;
}

bool TCompleteTable::InLines(const TTextElement* element) const
{
    for (const TTextElement* heading : Header.Texts) {
        if (heading == element) {
            return true;
        }
    }
    // Asked for every element the walk meets under a table; scanning the lines each time
    // would grow with the square of a long table.
    for (; FIndexedLines < Lines.size(); ++FIndexedLines) {
        for (const TTextElement* e : Lines[FIndexedLines]->Texts) {
            FLineElements.insert(e);
        }
    }
    return FLineElements.count(element) > 0;
}

void TCompleteTable::AddDateToHeader(TLine& line)
{
    // The heading takes its height from the first heading, so an empty header gets none.
    if (line.Texts.size() < 2 || line.Texts[0]->ElementType != tedate || Header.Texts.empty()) {
        return;
    }
    // The new heading sits at the header's top left, as tall as the first heading and as wide as
    // the line's date.
    TTextElement* date = FArena->NewElement(u"Date", Header.Top, Header.Left,
                                            Header.Texts[0]->Height, line.Texts[0]->Width);
    // Inserted in front without widening the header's bounds.
    Header.Texts.insert(Header.Texts.begin(), date);
    // The heading that was first now starts where the line's second cell starts.
    Header.Texts[1]->Left = line.Texts[1]->Left;
}

void TCompleteTable::AddAmountToHeader(TLine& line)
{
    if (line.Texts.size() < 2 || !line.Texts.back()->isAmount() || Header.Texts.empty()) {
        return;
    }
    const TTextElement* last = line.Texts.back();
    // Placed over the line's last cell, taking its left and width, with the header's top and the
    // first heading's height.
    Header.AddText(FArena->NewElement(u"Amount", Header.Top, last->Left, Header.Texts[0]->Height,
                                      last->Width));
}
