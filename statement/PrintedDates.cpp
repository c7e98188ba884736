#include "statement/PrintedDates.h"

#include "model/DateHelper.h"
#include "model/MatchHelper.h"

#include <algorithm>
#include <cmath>
#include <tuple>

const String StatementDateWords =
    u"\"STATEMENT DATE\",\"DATE OF STATEMENT\",\"STATEMENT ISSUED\",\"STATEMENT AS OF\","
    u"\"STATEMENT CLOSING DATE\",\"CLOSING DATE\","
    u"\"Abrechnungsdatum\",\"Auszugsdatum\",\"Rechnungsdatum\",\"erstellt am\","
    u"\"Date du relevé\",\"Date darrêté\",\"Arrêté au\",\"Date dédition\","
    u"\"Fecha de corte\",\"Fecha de emisión\",\"Fecha de cierre\",\"Fecha del extracto\","
    u"\"Fechamento\",\"Data de fechamento\",\"Data do extrato\",\"Data de emissão\","
    u"\"Data estratto\",\"Data di emissione\",\"Data chiusura\","
    u"\"Datum afschrift\",\"Afschriftdatum\",\"Дата выписки\",\"Дата формирования\","
    u"\"Kontoutdragsdatum\",\"Utskriftsdatum\",\"Utskriven\",\"Udskrevet\",\"Udskriftsdato\","
    u"\"Kontoudtogsdato\",\"Utskriftsdato\",\"Utskrevet\",\"Tulostuspäivä\",\"Tiliotteen päivä\","
    u"\"Tanggal cetak\",\"Tanggal laporan\",\"Tanggal tagihan\",\"Tanggal cetakan\","
    u"\"Data wydruku\",\"Data sporządzenia\",\"Data wyciągu\",\"Datum vystavení\","
    u"\"Datum výpisu\",\"Ekstre tarihi\",\"Hesap kesim tarihi\",\"Düzenleme tarihi\","
    u"\"Erstellungsdatum\",\"Date du document\",\"Data do documento\","
    u"\"Datum van afschrift\",\"Дата составления\",\"Дата печати\","
    u"\"账单日\",\"對帳單日\",\"締め日\",\"账单日期\",\"出单日\",\"作成日\"";

namespace {

// Words that name a date the statement's own beside the statement-date labels: its period,
// its issue, the day it was drawn up to.
const String StatementPeriodWords =
    u"\"STATEMENT\",\"PERIOD\",\"ISSUED\",\"AS OF\",\"AS AT\",\"Zeitraum\",\"Kontoauszug\","
    u"\"Auszug\",\"période\",\"relevé\",\"periodo\",\"período\",\"extracto\",\"extrato\","
    u"\"emitido\",\"emitida\",\"emissão\",\"emisión\",\"estratto\",\"emissione\",\"periode\","
    u"\"afschrift\",\"utdrag\",\"kontoutdrag\",\"kontoudtog\",\"tiliote\",\"ajanjakso\","
    u"\"rekening koran\",\"mutasi\"";

// Lines of one page and the words of a line that a look at them may take: a hostile page
// cannot make the look long.
constexpr size_t MaxLineTexts = 200;
constexpr size_t MaxWords = 400;
constexpr size_t MaxRowDays = 5000;

bool IsLabel(const String& text)
{
    return TMatchHelper::Match(text, StatementDateWords) ||
           TMatchHelper::Match(text, StatementPeriodWords);
}

// Punctuation that closes or opens a word of a sentence, not a date's own.
String StripPunctuation(const String& word)
{
    size_t first = 0;
    size_t last = word.size();
    const auto punctuation = [](char16_t c) {
        return c == u',' || c == u';' || c == u':' || c == u'(' || c == u')' || c == u'[' ||
               c == u']' || c == u'"';
    };
    while (first < last && punctuation(word[first])) {
        ++first;
    }
    while (last > first && (punctuation(word[last - 1]) || word[last - 1] == u'.')) {
        --last;
    }
    return word.substr(first, last - first);
}

// The year a word prints in four digits (a run of exactly four, 1900 to 2199); 0 for none.
int FourDigitYear(const String& word)
{
    int found = 0;
    size_t i = 0;
    while (i < word.size()) {
        if (!IsDigit(word[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        int value = 0;
        while (end < word.size() && IsDigit(word[end])) {
            value = end - i < 6 ? value * 10 + (word[end] - u'0') : value;
            ++end;
        }
        if (end - i == 4 && value >= 1900 && value < 2200) {
            found = value;
        }
        i = end;
    }
    return found;
}

// "04/2021", "4.2021", "04-2021": a month and its year; the month's last day.
TDateTime MonthAndYear(const String& word)
{
    const size_t mark = word.find_first_of(u"/.-");
    if (mark == String::npos || mark == 0 || mark > 2 || word.size() != mark + 5) {
        return 0;
    }
    for (size_t k = 0; k < word.size(); ++k) {
        if (k != mark && !IsDigit(word[k])) {
            return 0;
        }
    }
    const int month = StrToIntDef(word.substr(0, mark), 0);
    const int year = StrToIntDef(word.substr(mark + 1), 0);
    TDateTime first = 0;
    if (month < 1 || month > 12 || !TryEncodeDate(year, month, 1, first)) {
        return 0;
    }
    TDateTime next = 0;
    TryEncodeDate(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1, next);
    return next - 1;
}

// A word that joins the day, the month and the year of a date written out in Spanish and
// Portuguese ("17 de diciembre de 2019", "5 de março de 2021").
bool IsDateJoiner(const String& word)
{
    return word == u"de" || word == u"DE" || word == u"De";
}

// The date that the word, alone or with up to two words before it, prints with the year the
// word holds ("20/04/2021", "06 Feb 2022", "August 15, 2014"), or a month and year; 0 for
// none. The words are read as printed, commas within kept: "August 15, 2014" is a date where
// "August 15 2014" is not.
TDateTime FullDateAt(const std::vector<String>& words, size_t k)
{
    const String word = StripPunctuation(words[k]);
    const int year = FourDigitYear(word);
    if (year == 0) {
        return 0;
    }
    const auto read = [year](const String& text) -> TDateTime {
        TDateTime date = 0;
        return TDateHelper::ConvertDate(text, date, -1) && date > 0 && YearOf(date) == year
                   ? std::floor(date)
                   : 0;
    };
    // The words of the date up to the year, nearest first: the year's and up to two before
    // it, passing over the words that join a date's parts ("17 de diciembre de 2019").
    std::vector<size_t> dateWords{k};
    for (size_t w = k; w-- > 0 && dateWords.size() < 3 && k - w <= 4;) {
        if (!IsDateJoiner(words[w])) {
            dateWords.push_back(w);
        }
    }
    for (size_t before = dateWords.size(); before-- > 0;) {
        String text;
        for (size_t n = before + 1; n-- > 0;) {
            text += (text.empty() ? String() : String(u" ")) + words[dateWords[n]];
        }
        text = StripPunctuation(text);
        // A year alone, or a number and a year, are no date.
        if (before == 0 && word.size() == 4) {
            continue;
        }
        if (const TDateTime date = read(text)) {
            return date;
        }
    }
    // A year printed first ("2022 Feb 06").
    if (k + 2 < words.size() && word.size() == 4) {
        if (const TDateTime date = read(
                StripPunctuation(words[k] + u" " + words[k + 1] + u" " + words[k + 2]))) {
            return date;
        }
    }
    return MonthAndYear(word);
}

struct TPrintedLine
{
    String Text;
    bool Row = false;
};

// The page's texts grouped by the lines they stand on, top to bottom, each left to right.
std::vector<TPrintedLine> LinesOf(const TPage& page)
{
    TPrintedTexts texts;
    for (const auto& t : page.Texts) {
        if (t && !t->IsArtificial && !Trim(t->Value()).empty()) {
            texts.push_back(t.get());
        }
    }
    std::vector<TPrintedLine> lines;
    for (const TPrintedTexts& line : GroupPrintedLines(std::move(texts), MaxLineTexts)) {
        TPrintedLine printed;
        bool amount = false;
        for (const TTextElement* t : line) {
            if (!printed.Text.empty()) {
                printed.Text += u' ';
            }
            printed.Text += Trim(t->Value());
            amount = amount || (t != line.front() && t->isAmount() && !t->isDate());
        }
        printed.Row = line.front()->isDate() && amount;
        lines.push_back(std::move(printed));
    }
    return lines;
}

std::vector<String> WordsOf(const String& text)
{
    std::vector<String> words;
    size_t i = 0;
    while (i < text.size() && words.size() < MaxWords) {
        while (i < text.size() && text[i] == u' ') {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && text[i] != u' ') {
            ++i;
        }
        const String word = text.substr(start, i - start);
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    return words;
}

// The row's day placed in the year that puts it nearest on or before the date; how far
// before.
double DaysBefore(TDateTime rowDay, TDateTime date)
{
    const int year = YearOf(date);
    for (int y : {year, year - 1}) {
        TDateTime placed = 0;
        const int day = DayOf(rowDay);
        const int month = MonthOf(rowDay);
        if (!TryEncodeDate(y, month, day, placed)) {
            TryEncodeDate(y, month, day - 1, placed);
        }
        if (placed <= date) {
            return date - placed;
        }
    }
    return 366;
}

} // namespace

std::vector<TPrintedDate> PrintedDates(const TPageList& pages)
{
    // Reading a date may confirm an order; the rows confirm it for themselves.
    const String confirmed = TDateHelper::ConfirmedDateFormat();
    std::vector<TPrintedDate> dates;
    for (const auto& page : pages) {
        bool labelAbove = false;
        for (const TPrintedLine& line : LinesOf(*page)) {
            const std::vector<String> words = WordsOf(line.Text);
            const bool label = IsLabel(line.Text);
            bool found = false;
            for (size_t k = 0; k < words.size() && !line.Row; ++k) {
                if (const TDateTime date = FullDateAt(words, k)) {
                    dates.push_back({date, label || labelAbove});
                    found = true;
                }
            }
            labelAbove = label && !found;
        }
    }
    TDateHelper::SetConfirmedDateFormat(confirmed);
    return dates;
}

void CollectYearlessDays(const TPage& page, std::vector<TDateTime>& days)
{
    for (const auto& t : page.Texts) {
        if (days.size() >= MaxRowDays) {
            return;
        }
        TDateTime date = 0;
        if (t && t->isDate() && !TDateHelper::ConvertDate(t->Value(), date, -1) &&
            TDateHelper::ConvertDate(t->Value(), date, 2000)) {
            days.push_back(std::floor(date));
        }
    }
}

TDateTime StatementDateOf(const std::vector<TPrintedDate>& dates,
                          const std::vector<TDateTime>& rowDays)
{
    const int thisYear = TDateHelper::CurrentYear();
    // Labelled first, then not in the future, then nearest after the rows, then the later.
    const auto rank = [&](const TPrintedDate& d) {
        double gap = 0;
        for (TDateTime day : rowDays) {
            gap += DaysBefore(day, d.Date);
        }
        if (!rowDays.empty()) {
            gap /= static_cast<double>(rowDays.size());
        }
        return std::make_tuple(!d.Labelled, YearOf(d.Date) > thisYear, gap, -d.Date);
    };
    const TPrintedDate* best = nullptr;
    std::tuple<bool, bool, double, double> bestRank;
    for (const TPrintedDate& d : dates) {
        const auto r = rank(d);
        if (!best || r < bestRank) {
            best = &d;
            bestRank = r;
        }
    }
    return best ? best->Date : 0;
}
