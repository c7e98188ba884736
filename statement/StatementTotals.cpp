#include "statement/StatementTotals.h"

#include "model/AmountHelper.h"
#include "model/AppLog.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/ParsedTransaction.h"
#include "statement/TextElements.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <optional>
#include <set>

namespace {

// A label with its figure is a short text; a longer one is a sentence of the small print.
constexpr size_t MaxTotalText = 64;
// A statement prints a handful of totals a page; a page of hundreds of such labels is no
// statement's, and is not searched further.
constexpr size_t MaxTotalsPerPage = 48;
// How far from a label its figure is looked for among the page's texts (which run top to
// bottom): the same printed line, and the line or two under it.
constexpr int TextsBefore = 32;
constexpr int TextsAfter = 96;
// Totals of one kind whose sums of several are tried against the rows' sum, at most.
constexpr size_t MaxSectionTotals = 12;
// Balances before and after the period paired at most, each.
constexpr size_t MaxBalancesPaired = 16;

// Words naming the balance, and words saying it is the one before the period or after it,
// for labels no fixed phrase names ("Your opening balance", "Solde précédent au 01/03/2024").
const char16_t* const BalanceNounWords[] = {u"BALANCE",    u"SALDO",      u"SOLDE",
                                            u"KONTOSTAND", u"BEHÅLLNING", u"ZŮSTATEK",
                                            u"BAKIYE",     u"BAKİYE",     u"ОСТАТОК"};

// The nouns as a keyword list, with each one's lower case too where asked.
String BalanceNounList(bool lowerCaseToo)
{
    String list;
    for (const char16_t* word : BalanceNounWords) {
        list += (list.empty() ? u"\"" : u",\"") + String(word) + u"\"";
        if (lowerCaseToo) {
            list += u",\"" + AnsiLowerCase(word) + u"\"";
        }
    }
    return list;
}

struct TLabelWords
{
    TTotalKind Kind;
    TKeywords Start; // labels that begin so ("Total Deposits & Other Credits")
    // Labels that are these words alone. Money columns are headed so too, their first row
    // under them: such a label takes its figure from its own line only.
    TKeywords Exact;
};

const TLabelWords& LabelWords(size_t k)
{
    static const TLabelWords words[] = {
        {TTotalKind::Opening,
         TKeywords(
             u"\"PREVIOUS BALANCE\",\"PREVIOUS STATEMENT BALANCE\",\"OPENING BALANCE\","
             u"\"BEGINNING BALANCE\",\"STARTING BALANCE\",\"START BALANCE\",\"OPEN BALANCE\","
             u"\"BALANCE BROUGHT FORWARD\",\"BALANCE FORWARD\",\"BROUGHT FORWARD\","
             u"\"BALANCE BF\",\"SALDO ANTERIOR\",\"SALDO INICIAL\",\"SALDO INIZIALE\","
             u"\"SALDO AWAL\",\"ALTER KONTOSTAND\",\"ANCIEN SOLDE\",\"VOTRE ANCIEN SOLDE\","
             u"\"SOLDE PRECEDENT\",\"OPENINGSALDO\",\"ВХОДЯЩИЙ ОСТАТОК\",\"Входящий остаток\","
             u"\"BALANCE FROM PREVIOUS STATEMENT\",\"BALANCE AT START OF PERIOD\","
             u"\"SALDOVORTRAG\",\"ANFANGSSALDO\",\"ALTER SALDO\",\"BEGINSALDO\","
             u"\"SOLDE REPORTE\",\"SOLDE REPORTÉ\",\"SOLDE INITIAL\","
             u"\"TOTAL DA FATURA ANTERIOR\",\"期初余额\","
             u"\"SOLDE PRÉCÉDENT\",\"SALDO VORMONAT\",\"SALDO PRECEDENTE\",\"VORIG SALDO\","
             u"\"INGÅENDE SALDO\",\"INGÅENDE BEHÅLLNING\",\"FÖREGÅENDE SALDO\",\"PRIMOSALDO\","
             u"\"FORRIGE SALDO\",\"INNGÅENDE SALDO\",\"ALKUSALDO\",\"EDELLINEN SALDO\","
             u"\"TAGIHAN SEBELUMNYA\",\"SALDO POCZĄTKOWE\",\"SALDO OTWARCIA\","
             u"\"POČÁTEČNÍ ZŮSTATEK\",\"DEVREDEN BAKİYE\",\"ÖNCEKİ BAKİYE\",\"AÇILIŞ BAKİYESİ\","
             u"\"DEVREDEN BAKIYE\",\"ÖNCEKI BAKIYE\",\"AÇILIŞ BAKIYESI\","
             u"\"ОСТАТОК НА НАЧАЛО\",\"SALDO PRIMO\","
             // What a card's holder owed before the period.
             u"\"ÖNCEKİ DÖNEM BORCU\",\"ÖNCEKI DÖNEM BORCU\",\"ПРЕЖНИЙ ДОЛГ\","
             u"\"ПРЕДЫДУЩИЙ ДОЛГ\",\"ЗАДОЛЖЕННОСТЬ НА НАЧАЛО\",\"POPRZEDNIE ZADŁUŻENIE\","
             u"\"PŘEDCHOZÍ DLUŽNÁ ČÁSTKA\""),
         TKeywords(u"")},
        {TTotalKind::Closing,
         TKeywords(u"\"NEW BALANCE\",\"TOTAL NEW BALANCE\",\"CLOSING BALANCE\",\"ENDING BALANCE\","
                   u"\"CLOSE BALANCE\",\"CURRENT BALANCE\",\"BALANCE CARRIED FORWARD\","
                   u"\"CARRIED FORWARD\",\"SALDO FINALE\",\"SALDO FINAL\",\"SALDO AKHIR\","
                   u"\"SALDO ACTUAL\",\"NEUER KONTOSTAND\",\"NOUVEAU SOLDE\","
                   u"\"VOTRE NOUVEAU SOLDE\",\"AFSLUITINGSALDO\",\"ИСХОДЯЩИЙ ОСТАТОК\","
                   u"\"Исходящий остаток\",\"BALANCE AT END OF PERIOD\",\"SCHLUSSSALDO\","
                   u"\"ENDSALDO\",\"NEUER SALDO\",\"EINDSALDO\",\"SOLDE FINAL\","
                   u"\"期末余额\","
                   u"\"SALDO ATUAL\",\"NIEUW SALDO\",\"UTGÅENDE SALDO\",\"UTGÅENDE BEHÅLLNING\","
                   u"\"NYTT SALDO\",\"ULTIMOSALDO\",\"NY SALDO\",\"LOPPUSALDO\",\"UUSI SALDO\","
                   u"\"NUOVO SALDO\",\"SALDO KOŃCOWE\",\"SALDO ZAMKNIĘCIA\",\"KONEČNÝ ZŮSTATEK\","
                   u"\"KAPANIŞ BAKİYESİ\",\"YENİ BAKİYE\",\"KAPANIŞ BAKIYESI\",\"YENI BAKIYE\","
                   u"\"ОСТАТОК НА КОНЕЦ\",\"SALDO ULTIMO\""),
         // The balance's ordinary word alone beside its figure ("Saldo CHF 2'696.40"): the
         // balance as the statement leaves it, after its rows.
         TKeywords(BalanceNounList(false))},
        {TTotalKind::Credits,
         TKeywords(
             u"\"TOTAL CREDITS\",\"TOTAL DEPOSITS\",\"TOTAL MONEY IN\",\"TOTAL PAID IN\","
             u"\"TOTAL PAYMENTS\",\"TOTAL RECEIPTS\",\"TOTAL ADDITIONS\","
             u"\"TOTAL OTHER DEPOSITS\",\"TOTAL ELECTRONIC DEPOSITS\","
             u"\"DEPOSITS AND OTHER CREDITS\","
             u"\"DEPOSITS OTHER CREDITS\",\"DEPOSITS AND CREDITS\",\"PAYMENTS AND CREDITS\","
             u"\"PAYMENTS AND OTHER CREDITS\",\"PAYMENTS CREDITS\",\"CREDITS THIS PERIOD\","
             u"\"SUMME ZAHLUNGSEINGÄNGE\",\"TOTAL DES CREDITS\",\"TOTAL DES CRÉDITS\","
             u"\"TOTAAL BIJ\",\"TOTAL INGRESOS\",\"TOTAL ABONOS\","
             u"\"SUMME HABEN\",\"SUMME GUTSCHRIFTEN\",\"TOTAL CRÉDITOS\",\"TOTAL DE CRÉDITOS\","
             u"\"TOTAL CREDITOS\",\"TOTALE ENTRATE\",\"TOTALE AVERE\",\"TOTALE ACCREDITI\","
             u"\"SUMMA INSÄTTNINGAR\",\"SUMMA INBETALNINGAR\",\"INDSAT I ALT\","
             u"\"INDBETALINGER I ALT\",\"SUM INN\",\"HYVITYKSET YHTEENSÄ\",\"TOTAL KREDIT\","
             u"\"JUMLAH KREDIT\",\"SUMA UZNAŃ\",\"SUMA WPŁYWÓW\",\"CELKEM PŘÍJMY\","
             u"\"PŘÍJMY CELKEM\",\"TOPLAM ALACAK\",\"ИТОГО ПО КРЕДИТУ\",\"ОБОРОТЫ ПО КРЕДИТУ\","
             u"\"PŘÍCHOZÍ PLATBY CELKEM\",\"ВСЕГО ПОСТУПЛЕНИЙ\""),
         TKeywords(u"\"TOTAL CREDIT\",\"TOTAL CREDIT AMOUNT\",\"TOTAL DEPOSIT\",\"PAYMENTS\","
                   u"\"PAYMENTS RECEIVED\",\"CREDITS\",\"DEPOSITS\",\"MONEY IN\",\"PAID IN\","
                   // A card's payments in the languages of the heading lists.
                   u"\"PAIEMENTS\",\"ZAHLUNGEN\",\"PAGOS\",\"PAGAMENTOS\",\"PAGAMENTI\","
                   u"\"BETALINGEN\",\"INBETALNINGAR\",\"INDBETALINGER\",\"INNBETALINGER\","
                   u"\"MAKSUT\",\"PEMBAYARAN\",\"SPŁATY\",\"SPLÁTKY\",\"ÖDEMELER\",\"ПЛАТЕЖИ\"")},
        {TTotalKind::Debits,
         TKeywords(
             u"\"TOTAL DEBITS\",\"TOTAL WITHDRAWALS\",\"TOTAL MONEY OUT\",\"TOTAL PAID OUT\","
             u"\"TOTAL PURCHASES\","
             u"\"TOTAL ATM\",\"TOTAL OTHER WITHDRAWALS\",\"TOTAL ELECTRONIC WITHDRAWALS\","
             u"\"TOTAL CARD PURCHASES\",\"TOTAL DEBIT CARD\",\"TOTAL CHECKS\","
             u"\"TOTAL CHEQUES\",\"WITHDRAWALS AND OTHER DEBITS\","
             u"\"WITHDRAWALS OTHER DEBITS\",\"ATM WITHDRAWALS\",\"DEBITS THIS PERIOD\","
             u"\"SUMME ZAHLUNGSAUSGÄNGE\",\"TOTAL DES DEBITS\",\"TOTAL DES DÉBITS\","
             u"\"TOTAAL AF\",\"TOTAL CARGOS\",\"INTEREST CHARGED\",\"FEES CHARGED\","
             u"\"TOTAL INTEREST CHARGED\",\"TOTAL FEES CHARGED\","
             u"\"SUMME SOLL\",\"SUMME LASTSCHRIFTEN\",\"TOTAL DÉBITOS\",\"TOTAL DE DÉBITOS\","
             u"\"TOTAL DEBITOS\",\"TOTALE USCITE\",\"TOTALE DARE\",\"TOTALE ADDEBITI\","
             u"\"SUMMA UTTAG\",\"SUMMA UTBETALNINGAR\",\"HÆVET I ALT\",\"UDBETALINGER I ALT\","
             u"\"SUM UT\",\"VELOITUKSET YHTEENSÄ\",\"TOTAL DEBET\",\"JUMLAH DEBET\","
             u"\"SUMA OBCIĄŻEŃ\",\"SUMA WYDATKÓW\",\"CELKEM VÝDAJE\",\"VÝDAJE CELKEM\","
             u"\"TOPLAM BORÇ\",\"ИТОГО ПО ДЕБЕТУ\",\"ОБОРОТЫ ПО ДЕБЕТУ\","
             u"\"ODCHOZÍ PLATBY CELKEM\",\"ВСЕГО СПИСАНИЙ\",\"PURCHASES AND CHARGES\""),
         TKeywords(u"\"TOTAL DEBIT\",\"TOTAL DEBIT AMOUNT\",\"TOTAL WITHDRAWAL\",\"PURCHASES\","
                   u"\"DEBITS\",\"WITHDRAWALS\",\"MONEY OUT\",\"PAID OUT\",\"CHECKS PAID\","
                   // A card's purchases in the languages of the heading lists.
                   u"\"ACHATS\",\"UMSÄTZE\",\"COMPRAS\",\"ACQUISTI\",\"AANKOPEN\",\"KÖP\","
                   u"\"KØB\",\"KJØP\",\"OSTOT\",\"PEMBELIAN\",\"TRANSAKCJE\",\"TRANSAKCE\","
                   u"\"HARCAMALAR\",\"ПОКУПКИ\"")},
        // What the holder is to pay, in the languages of the heading lists.
        {TTotalKind::Due,
         TKeywords(u"\"TOTAL DUE\",\"TOTAL AMOUNT DUE\",\"AMOUNT DUE\",\"BALANCE DUE\","
                   u"\"TOTAL BALANCE DUE\",\"TOTAL A PAGAR\",\"VALOR TOTAL\",\"VALOR A PAGAR\","
                   u"\"TOTAL DA FATURA\",\"VALOR DA FATURA\",\"IMPORTE A PAGAR\",\"SALDO A PAGAR\","
                   u"\"MONTO A PAGAR\",\"MONTANT DU\",\"MONTANT DÛ\",\"TOTAL A PAYER\","
                   u"\"TOTAL À PAYER\",\"MONTANT A PAYER\",\"MONTANT À PAYER\",\"ZAHLBETRAG\","
                   u"\"FÄLLIGER BETRAG\",\"RECHNUNGSBETRAG\",\"IMPORTO DOVUTO\","
                   u"\"TOTALE DA PAGARE\",\"IMPORTO DA PAGARE\",\"TOTAAL TE BETALEN\","
                   u"\"TE BETALEN\",\"СУММА К ОПЛАТЕ\",\"ИТОГО К ОПЛАТЕ\",\"KWOTA DO ZAPŁATY\","
                   u"\"DO ZAPŁATY\",\"本期应还金额\",\"应还款额\",\"TOTAL TAGIHAN\","
                   u"\"JUMLAH TAGIHAN\",\"TOTALT ATT BETALA\",\"ATT BETALA\",\"CELKEM K ÚHRADĚ\","
                   u"\"K ÚHRADĚ\",\"BELOPP ATT BETALA\",\"AT BETALE\",\"BELØB TIL BETALING\","
                   u"\"SKYLDIGT BELØB\",\"Å BETALE\",\"BELØP Å BETALE\",\"TIL BETALING\","
                   u"\"MAKSETTAVA\",\"TOTAL DESTA FATURA\",\"DO SPŁATY\",\"KWOTA DO SPŁATY\","
                   u"\"DLUŽNÁ ČÁSTKA\",\"CELKOVÁ DLUŽNÁ ČÁSTKA\",\"DÖNEM BORCU\","
                   u"\"ÖDENECEK TUTAR\",\"ОБЩИЙ ДОЛГ\",\"ОБЩАЯ ЗАДОЛЖЕННОСТЬ\","
                   u"\"СУММА ЗАДОЛЖЕННОСТИ\",\"JUMLAH YANG HARUS DIBAYAR\","
                   u"\"TOTAL RECHNUNGSBETRAG\",\"RECHNUNGSTOTAL\",\"SALDO ZU UNSEREN GUNSTEN\","
                   u"\"TOTAL ZU UNSEREN GUNSTEN\",\"SOLDE EN NOTRE FAVEUR\","
                   u"\"TOTAL EN NOTRE FAVEUR\",\"SOLDE DÛ\",\"SOLDE A PAYER\",\"SOLDE À PAYER\","
                   u"\"MONTANT TOTAL DÛ\","
                   u"\"SALDO DA ADDEBITARE\",\"TOTALE DA ADDEBITARE\",\"IMPORTO DA ADDEBITARE\","
                   u"\"SALDO A NOSTRO FAVORE\",\"TOTALE A NOSTRO FAVORE\",\"TOTAL DE LA FACTURA\","
                   u"\"TOTAL FACTURA\",\"TOTAAL VERSCHULDIGD\",\"VERSCHULDIGD BEDRAG\""),
         TKeywords(u"")},
    };
    return words[k];
}
constexpr size_t LabelKinds = 5;

// The words of a text, a no-break space a blank too ("Rs.\u00A028,450.00").
std::vector<String> Words(String text)
{
    std::replace(text.begin(), text.end(), u'\u00A0', u' ');
    return SplitAtBlanks(text);
}

// A currency sign or code, a sign or a Dr/Cr mark beside a figure ("S$", "Rs.", "-", "UYU"):
// no digit and at most three letters.
bool BesideFigure(const String& word)
{
    int letters = 0;
    for (const char16_t c : word) {
        if (IsDigit(c)) {
            return false;
        }
        letters += IsLetter(c) ? 1 : 0;
    }
    return letters <= 3;
}

// Money with two decimals, as totals print it ("-$3,797.26", "(12.50)", "4.293,20").
bool Figure(const String& word, double& value)
{
    String w = word;
    if (!w.empty() && w.back() == u')') {
        w.pop_back();
    }
    return CentsMark(w) != 0 && TAmountHelper::TryConvertAmount(word, value, true);
}

size_t LeadingDigits(const String& word)
{
    const auto digit = std::find_if_not(word.begin(), word.end(), IsDigit);
    return static_cast<size_t>(digit - word.begin());
}

// Splits a text into its label and the figure it ends with, signs, currency and Dr/Cr marks
// about the figure included. False when it ends with no figure.
bool SplitFigure(const String& text, String& label, double& value)
{
    std::vector<String> words = Words(text);
    size_t end = words.size();
    int sign = 1;
    if (end > 1 && BesideFigure(words[end - 1])) {
        const String mark = UpperCase(words[end - 1]);
        sign = mark == u"DR" || mark == u"DB" ? -1 : 1;
        --end;
    } else if (end > 0 && words[end - 1].size() > 2 &&
               IsDigit(words[end - 1][words[end - 1].size() - 3])) {
        // A mark set right after the figure ("1 250.40Dr").
        String& figure = words[end - 1];
        const String mark = UpperCase(figure.substr(figure.size() - 2));
        if (mark == u"DR" || mark == u"DB" || mark == u"CR") {
            sign = mark == u"CR" ? 1 : -1;
            figure.resize(figure.size() - 2);
        }
    }
    if (end == 0 || !Figure(words[end - 1], value)) {
        return false;
    }
    // Thousands grouped by a blank ("738 460,18", "1 396 443,20"): groups of three digits
    // before the figure's, the first with its currency or sign ("€8 816,27").
    size_t group = LeadingDigits(words[end - 1]);
    const auto groupBefore = [&](const String& word) {
        const auto digits = std::find_if(word.begin(), word.end(), IsDigit);
        const auto count = word.end() - digits;
        return count >= 1 && count <= 3 && std::all_of(digits, word.end(), IsDigit) &&
               (digits == word.begin() || BesideFigure(String(word.begin(), digits)));
    };
    while (end > 1 && group == 3 && groupBefore(words[end - 2]) &&
           Figure(words[end - 2] + words[end - 1], value)) {
        group = IsDigit(words[end - 2].front()) ? words[end - 2].size() : 0;
        words[end - 2] += words[end - 1];
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(end) - 1);
        --end;
    }
    --end;
    // A minus before the figure, alone or glued to its currency ("- 230,47", "-TL 230,47").
    while (end > 0 && BesideFigure(words[end - 1])) {
        if (words[end - 1].front() == u'-' || words[end - 1].front() == u'\u2212') {
            sign = -sign;
        }
        --end;
    }
    value = sign < 0 && value != 0 ? -std::fabs(value) : value;
    label.clear();
    for (size_t k = 0; k < end; ++k) {
        label += (k > 0 ? u" " : u"") + words[k];
    }
    return true;
}

// The same nouns as a keyword list in either case, to pass over a text quickly before it is
// split into words.
const TKeywords& BalanceNouns()
{
    static const TKeywords nouns(BalanceNounList(true));
    return nouns;
}
const char16_t* const BeforeWords[] = {
    u"OPENING",    u"PREVIOUS",  u"PRIOR",     u"BEGINNING",  u"STARTING",   u"START",
    u"BROUGHT",    u"ANTERIOR",  u"INICIAL",   u"INIZIALE",   u"AWAL",       u"ALTER",
    u"ANCIEN",     u"PRECEDENT", u"PRÉCÉDENT", u"REPORTE",    u"REPORTÉ",    u"ВХОДЯЩИЙ",
    u"PRECEDENTE", u"VORMONAT",  u"VORIG",     u"VORIGE",     u"INGÅENDE",   u"INNGÅENDE",
    u"FÖREGÅENDE", u"FORRIGE",   u"EDELLINEN", u"SEBELUMNYA", u"POCZĄTKOWE", u"POČÁTEČNÍ",
    u"PŘEDCHOZÍ",  u"ÖNCEKİ",    u"ÖNCEKI",    u"DEVREDEN",   u"AÇILIŞ",     u"OUD",
    u"VORHERIGER", u"TIDIGARE",  u"INDGÅENDE", u"POPRZEDNIE", u"POPRZEDNI"};
const char16_t* const AfterWords[] = {
    u"CLOSING",  u"NEW",     u"ENDING",    u"END",    u"CARRIED", u"FINAL",   u"FINALE",  u"AKHIR",
    u"NEUER",    u"NOUVEAU", u"ИСХОДЯЩИЙ", u"ACTUAL", u"ATUAL",   u"NUOVO",   u"NIEUW",   u"NIEUWE",
    u"UTGÅENDE", u"NY",      u"NYT",       u"NYTT",   u"UUSI",    u"KOŃCOWE", u"KONEČNÝ", u"NOVÝ",
    u"YENİ",     u"YENI",    u"KAPANIŞ",   u"NUEVO",  u"NOVO",    u"UDGÅENDE"};
// Words of a sentence read for a balance, at most, and words between its label's balance
// word and its figure.
constexpr size_t MaxSentenceWords = 200;
constexpr size_t MaxWordsToFigure = 10;
// Words a date is printed in, at most ("1 January 2024").
constexpr size_t MaxDateWords = 3;

bool IsPunctuation(char16_t c)
{
    return !IsLetter(c) && !IsDigit(c);
}

// The words upper-cased without the punctuation about them, each between blanks
// (" YOUR OPENING BALANCE ON 1 MARCH 2024 WAS ").
String Spaced(const std::vector<String>& words)
{
    String spaced = u" ";
    for (const String& word : words) {
        const auto first = std::find_if_not(word.begin(), word.end(), IsPunctuation);
        const auto last = std::find_if_not(word.rbegin(), word.rend(), IsPunctuation).base();
        if (first < last) {
            spaced += AnsiUpperCase(String(first, last)) + u" ";
        }
    }
    return spaced;
}

template <size_t N> bool HasWord(const String& spaced, const char16_t* const (&words)[N])
{
    return std::any_of(std::begin(words), std::end(words), [&](const char16_t* word) {
        const std::u16string_view w(word);
        for (size_t at = spaced.find(w); at != String::npos; at = spaced.find(w, at + 1)) {
            if (spaced[at - 1] == u' ' && at + w.size() < spaced.size() &&
                spaced[at + w.size()] == u' ') {
                return true;
            }
        }
        return false;
    });
}

// The first date of the words printed with its year ("on 1 January 2024", "am 01.01.2024"),
// and its text.
bool NamedDate(const std::vector<String>& words, TDateTime& date, String& text)
{
    for (size_t k = 0; k < words.size(); ++k) {
        if (words[k].empty() || !IsDigit(words[k][0])) {
            continue;
        }
        // The longest reading first: "1 January 2024" before "1 January".
        for (size_t n = std::min(MaxDateWords, words.size() - k); n > 0; --n) {
            text = words[k];
            for (size_t j = 1; j < n; ++j) {
                text += u" " + words[k + j];
            }
            while (!text.empty() && (text.back() == u',' || text.back() == u':')) {
                text.pop_back();
            }
            if (TDateHelper::ConvertDate(text, date, TDateHelper::PreferredDateFormat(), -1)) {
                return true;
            }
        }
    }
    return false;
}

// A balance named by what it is rather than by a fixed phrase: a word for the balance with a
// word for before or after the period, or with a date alone ("Your balance on 1 January
// 2024"). A label that says both is neither.
bool BalanceKind(const std::vector<String>& words, TPrintedTotal& total)
{
    const String spaced = Spaced(words);
    if (!HasWord(spaced, BalanceNounWords)) {
        return false;
    }
    const bool before = HasWord(spaced, BeforeWords);
    const bool after = HasWord(spaced, AfterWords);
    if (before != after) {
        total.Kind = before ? TTotalKind::Opening : TTotalKind::Closing;
        return true;
    }
    if (!before && NamedDate(words, total.Date, total.DateText)) {
        total.Kind = TTotalKind::Dated;
        return true;
    }
    return false;
}

// The kind of a label; false when it names no total. A count before it ("3 Credit(s) This
// Period") is taken off into the total's count; alone tells a label of the words alone, and
// general one of a balance no fixed phrase names.
bool LabelKind(String label, TPrintedTotal& total, bool& alone, bool& general)
{
    total.Count = -1;
    general = false;
    const std::vector<String> words = Words(label);
    if (words.size() > 1) {
        int n = 0;
        if (TryStrToInt(words[0], n) && n >= 0) {
            total.Count = n;
            label = Trim(label.substr(words[0].size() + label.find(words[0])));
        }
    }
    // A currency code after a label of words alone ("Saldo CHF") is no word of it.
    String exact = label;
    if (words.size() > 1 && words.back().size() == 3 &&
        std::all_of(words.back().begin(), words.back().end(),
                    [](char16_t c) { return c >= u'A' && c <= u'Z'; })) {
        exact = Trim(label.substr(0, label.rfind(words.back())));
    }
    for (size_t k = 0; k < LabelKinds; ++k) {
        const TLabelWords& labels = LabelWords(k);
        alone = !MatchStart(label, labels.Start);
        if (!alone || MatchExact(exact, labels.Exact)) {
            total.Kind = labels.Kind;
            return true;
        }
    }
    alone = false;
    general = BalanceKind(words, total);
    return general;
}

// A balance before the period told in a sentence ("Your opening balance on 1 March 2024 was
// £1,234.56", "Balance at start of period $1,422.09. Pending transactions are not shown."), or
// one named by its date: the figure a few words after such a label in its sentence. Balances
// after the period are read so only where a fixed phrase names them: the small print speaks
// of the new balance in sentences of minimum payments.
bool SentenceBalance(const String& text, TPrintedTotal& total)
{
    if (!MatchAnywhere(text, BalanceNouns())) {
        return false;
    }
    std::vector<String> words = Words(text);
    words.resize(std::min(words.size(), MaxSentenceWords));
    size_t start = 0;
    bool afterFigure = false;
    for (size_t k = 0; k < words.size(); ++k) {
        String figure = words[k];
        const bool ends = !figure.empty() && figure.back() == u'.';
        while (!figure.empty() &&
               (figure.back() == u'.' || figure.back() == u',' || figure.back() == u';')) {
            figure.pop_back();
        }
        double value = 0;
        if (!Figure(figure, value)) {
            afterFigure = afterFigure && !ends;
            start = ends ? k + 1 : start;
            continue;
        }
        size_t end = k;
        while (end > start && BesideFigure(words[end - 1])) {
            value = words[end - 1] == u"-" ? -value : value;
            --end;
        }
        const size_t from = std::max(start, end > MaxWordsToFigure ? end - MaxWordsToFigure : 0);
        const std::vector<String> label(words.begin() + static_cast<std::ptrdiff_t>(from),
                                        words.begin() + static_cast<std::ptrdiff_t>(end));
        String text;
        for (const String& word : label) {
            text += (text.empty() ? u"" : u" ") + word;
        }
        // Labels and figures side by side on one line ("Available balance $4,780.96
        // Current balance $4,780.96"): a label after a figure that names a balance so is one.
        bool alone = false;
        bool general = false;
        const bool sideBySide =
            afterFigure && from == start && !text.empty() &&
            LabelKind(text, total, alone, general) && !general &&
            (total.Kind == TTotalKind::Opening || total.Kind == TTotalKind::Closing);
        if (sideBySide || (BalanceKind(label, total) && total.Kind != TTotalKind::Closing)) {
            total.Value = value;
            total.Label = text;
            total.Count = -1;
            return true;
        }
        afterFigure = true;
        start = k + 1;
    }
    return false;
}

bool OnOneLine(const TTextElement& a, const TTextElement& b)
{
    return std::abs(a.Middle() - b.Middle()) * 2 <= std::max(a.Height, b.Height);
}

bool Overlap(const TTextElement& a, const TTextElement& b)
{
    return a.Left <= b.Right() && b.Left <= a.Right();
}

// A text that is a figure alone, with its sign and currency.
bool FigureAlone(const TTextElement& e, double& value)
{
    String label;
    return e.Value().size() <= MaxTotalText && SplitFigure(e.Value(), label, value) &&
           Trim(label).empty();
}

// The index of the nearest text right of the page's text at i on its line; -1 where none.
int RightOf(const TPage& page, int i)
{
    const TTextElement& label = *page.Texts[i];
    const int count = static_cast<int>(page.Texts.size());
    int right = -1;
    for (int j = std::max(0, i - TextsBefore); j < std::min(count, i + TextsAfter); ++j) {
        const TTextElement& e = *page.Texts[j];
        if (j != i && e.Left > label.Left && OnOneLine(e, label) &&
            (right < 0 || e.Left < page.Texts[right]->Left)) {
            right = j;
        }
    }
    return right;
}

// The figure of the label at i: the nearest text right of it on its line, or, when that is
// no figure and below allows, the nearest figure under it within three of its heights. A
// balance printed under a pair of debit and credit columns leaves the unused one 0.00: the
// figure after it on the line is the balance.
bool FigureOf(const TPage& page, int i, bool below, bool balance, double& value)
{
    const TTextElement& label = *page.Texts[i];
    const int count = static_cast<int>(page.Texts.size());
    const int right = RightOf(page, i);
    if (right >= 0 && FigureAlone(*page.Texts[right], value)) {
        const int next = balance && TAmountHelper::Cents(value) == 0 ? RightOf(page, right) : -1;
        double other = 0;
        if (next >= 0 && FigureAlone(*page.Texts[next], other) &&
            TAmountHelper::Cents(other) != 0) {
            value = other;
        }
        return true;
    }
    if (!below) {
        return false;
    }
    const long long reach =
        static_cast<long long>(label.Bottom()) + 3LL * std::max(label.Height, 1);
    const TTextElement* under = nullptr;
    for (int j = i + 1; j < std::min(count, i + TextsAfter); ++j) {
        const TTextElement& e = *page.Texts[j];
        if (e.Top > label.Bottom() && e.Top <= reach && Overlap(e, label) &&
            (under == nullptr || e.Top < under->Top)) {
            under = &e;
        }
    }
    return under != nullptr && FigureAlone(*under, value);
}

// The second line of a heading of one or two words set over two lines, where the text at i
// is such a heading's first line: the nearest text of a word or two, no digit in it, on the
// line right under it and across it; -1 where none.
int HeadingLineUnder(const TPage& page, int i)
{
    const auto shortWords = [](const String& text) {
        return text.size() <= MaxTotalText && std::none_of(text.begin(), text.end(), IsDigit) &&
               Words(text).size() <= 2;
    };
    const TTextElement& top = *page.Texts[i];
    if (!shortWords(top.Value())) {
        return -1;
    }
    const int count = static_cast<int>(page.Texts.size());
    const long long reach = static_cast<long long>(top.Bottom()) + std::max(top.Height, 1);
    int under = -1;
    for (int j = i + 1; j < std::min(count, i + TextsAfter); ++j) {
        const TTextElement& e = *page.Texts[j];
        if (e.Top > top.Bottom() && e.Top <= reach && Overlap(e, top) &&
            (under < 0 || e.Top < page.Texts[under]->Top)) {
            under = j;
        }
    }
    return under >= 0 && page.Texts[under]->isText() && shortWords(page.Texts[under]->Value())
               ? under
               : -1;
}

// A date printed on the label's line left of it.
bool DatedLine(const TPage& page, int i)
{
    const TTextElement& label = *page.Texts[i];
    for (int j = std::max(0, i - TextsBefore); j < i; ++j) {
        const TTextElement& e = *page.Texts[j];
        if (e.isDate() && e.Left < label.Left && OnOneLine(e, label)) {
            return true;
        }
    }
    return false;
}

String Money(double v)
{
    return FloatToStrF(v, 2, TFormatSettings::EnglishUS());
}

String RowCount(int64_t n)
{
    return IntToStr(n) + (n == 1 ? u" row" : u" rows");
}

String Printed(const TPrintedTotal& total)
{
    return u"\"" + total.Label + u"\" " + Money(total.Value);
}

// Some of the values, two or more, add up to the sum: totals of sections (a summary printing
// some of them again, each distinct value counted once). Only the first few values are tried.
bool SomeAddUpTo(const std::set<long long>& values, long long sum)
{
    std::vector<long long> tried;
    for (const long long v : values) {
        if (v != 0 && tried.size() < MaxSectionTotals) {
            tried.push_back(v);
        }
    }
    for (unsigned mask = 1; mask < (1u << tried.size()); ++mask) {
        long long total = 0;
        for (size_t k = 0; k < tried.size(); ++k) {
            total += (mask >> k) & 1u ? tried[k] : 0;
        }
        if (std::popcount(mask) > 1 && total == sum) {
            return true;
        }
    }
    return false;
}

// The sum of money in or out against the totals of its kind.
void CompareSum(const std::vector<TPrintedTotal>& totals, TTotalKind kind, long long rows,
                int count, const String& what, TTotalsComparison& result)
{
    std::set<long long> values;
    String printed;
    std::set<String> listed;
    for (const TPrintedTotal& total : totals) {
        if (total.Kind != kind) {
            continue;
        }
        values.insert(std::llabs(TAmountHelper::Cents(total.Value)));
        const String text = Printed(total);
        if (listed.insert(text).second) {
            printed += (printed.empty() ? u"" : u", ") + text;
        }
    }
    if (values.empty()) {
        return;
    }
    // A total of nothing ("Withdrawals & Other Debits -0.00") says nothing beside others.
    const bool someNonZero = *values.rbegin() != 0;
    bool single = false; // one total says the rows' sum (and count, where it prints one)
    for (const TPrintedTotal& total : totals) {
        const long long value = std::llabs(TAmountHelper::Cents(total.Value));
        single = single || (total.Kind == kind && value == rows && (value != 0 || !someNonZero) &&
                            (total.Count < 0 || total.Count == count));
    }
    const bool agree = single || SomeAddUpTo(values, rows);
    (agree ? result.Agreeing : result.Disagreeing) += 1;
    if (!agree) {
        // The largest printed value stands for the kind: a summary's total over its sections'.
        result.Disagreements.push_back({kind, *values.rbegin() / 100.0, rows / 100.0});
    }
    result.Lines.push_back(u"the rows' " + what + u" " + Money(rows / 100.0) + u" (" +
                           RowCount(count) + u") " +
                           (agree ? u"agrees with " : u"does not agree with ") + printed);
}

// The balance before and after the rows: a pair of printed balances the rows' net change leads
// from one to the other (several accounts, or a balance carried from page to page, print
// several), else the first before and the last after. A total due is a balance after the period
// of money owed whatever the sense given, where one is given. Where no balance before is printed,
// the rows alone may reach the one after (a card's first bill, or one whose balance before was paid
// off): the line says so where they do, and nothing where they do not, as an unprinted balance
// before may part them.
void CompareBalances(const std::vector<TPrintedTotal>& totals, long long net, TBalanceSense sense,
                     TTotalsComparison& result, long long paid = 0)
{
    std::vector<const TPrintedTotal*> before;
    std::vector<const TPrintedTotal*> after;
    for (const TPrintedTotal& total : totals) {
        if (total.Kind == TTotalKind::Opening && before.size() < MaxBalancesPaired) {
            before.push_back(&total);
        } else if ((total.Kind == TTotalKind::Closing || total.Kind == TTotalKind::Due) &&
                   after.size() < MaxBalancesPaired) {
            after.push_back(&total);
        }
    }
    if (after.empty()) {
        return;
    }
    const TPrintedTotal nothing;
    const bool withoutBefore = before.empty();
    if (withoutBefore) {
        before.push_back(&nothing);
    }
    // Of an account of unknown sense the line only says which holds, a total due too.
    auto senseOf = [sense](const TPrintedTotal& closing) {
        return closing.Kind == TTotalKind::Due && sense != TBalanceSense::Unknown
                   ? TBalanceSense::MoneyOwed
                   : sense;
    };
    // Payments printed apart from the rows count as money in with them.
    net += paid;
    const TPrintedTotal* opening = before.front();
    const TPrintedTotal* closing = after.back();
    int holds = 0; // +1: plus the rows, -1: minus them (money owed), 0: neither
    for (const int s : {1, -1}) {
        for (const TPrintedTotal* o : before) {
            for (const TPrintedTotal* e : after) {
                const TBalanceSense eSense = senseOf(*e);
                if (holds == 0 && !(s == 1 && eSense == TBalanceSense::MoneyOwed) &&
                    !(s == -1 && eSense == TBalanceSense::MoneyIn) &&
                    TAmountHelper::Cents(o->Value) + s * net == TAmountHelper::Cents(e->Value)) {
                    opening = o;
                    closing = e;
                    holds = s;
                }
            }
        }
    }
    const String rows = u" the rows " + Money((net - paid) / 100.0) +
                        (paid != 0 ? u" and the payments " + Money(paid / 100.0) : u"");
    if (withoutBefore) {
        result.Agreeing += holds != 0 && senseOf(*closing) != TBalanceSense::Unknown ? 1 : 0;
        result.Lines.push_back(u"no balance before printed:" + rows +
                               (holds < 0   ? u" alone give, as money owed, "
                                : holds > 0 ? u" alone give, as money in, "
                                            : u" alone give neither way ") +
                               Printed(*closing));
        return;
    }
    String line = Printed(*opening);
    const TBalanceSense closingSense = senseOf(*closing);
    if (closingSense == TBalanceSense::Unknown) {
        line += holds > 0   ? u" plus" + rows + u" gives "
                : holds < 0 ? u" minus" + rows + u" (a balance of money owed) gives "
                            : u" with" + rows + u" gives neither ";
    } else {
        (holds != 0 ? result.Agreeing : result.Disagreeing) += 1;
        if (holds == 0) {
            const long long sign = closingSense == TBalanceSense::MoneyIn ? 1 : -1;
            result.Disagreements.push_back(
                {TTotalKind::Closing, closing->Value,
                 (TAmountHelper::Cents(opening->Value) + sign * net) / 100.0,
                 closing->Kind == TTotalKind::Due});
        }
        line += (closingSense == TBalanceSense::MoneyIn ? u" plus" : u" minus") + rows +
                (holds != 0 ? u" gives " : u" does not give ");
    }
    result.Lines.push_back(line + Printed(*closing));
}

// A card bill may print the payment of its balance before in its summary alone, not among its
// rows: the payments printed, where no row is money in and the balance before less them and
// less the rows (charges raise what is owed) gives a balance after printed.
std::optional<long long> PaymentOutsideRows(const std::vector<TPrintedTotal>& totals, long long net)
{
    std::set<long long> before;
    std::set<long long> after;
    std::set<long long> payments;
    for (const TPrintedTotal& total : totals) {
        const long long cents = TAmountHelper::Cents(total.Value);
        if (total.Kind == TTotalKind::Opening && before.size() < MaxBalancesPaired) {
            before.insert(cents);
        } else if ((total.Kind == TTotalKind::Closing || total.Kind == TTotalKind::Due) &&
                   after.size() < MaxBalancesPaired) {
            after.insert(cents);
        } else if (total.Kind == TTotalKind::Credits && cents != 0 &&
                   payments.size() < MaxBalancesPaired) {
            payments.insert(std::llabs(cents));
        }
    }
    for (const long long paid : payments) {
        for (const long long opening : before) {
            if (after.contains(opening - net - paid)) {
                return paid;
            }
        }
    }
    return std::nullopt;
}

} // namespace

void FindPrintedTotals(const TPage& page, std::vector<TPrintedTotal>& totals)
{
    size_t found = 0;
    for (int i = 0; i < static_cast<int>(page.Texts.size()) && found < MaxTotalsPerPage; ++i) {
        const TTextElement& e = *page.Texts[i];
        if (!e.isText()) {
            continue;
        }
        TPrintedTotal total;
        String label;
        double value = 0;
        bool alone = false;
        bool general = false;
        bool labelled = false;
        if (e.Value().size() <= MaxTotalText) {
            const bool withFigure = SplitFigure(e.Value(), label, value);
            if (!withFigure) {
                label = Trim(e.Value());
            }
            // A date the label names may stand apart on its line ("Solde au", "03/09/2012",
            // "1.968,07"): the label takes it, and the figure is the one right of it.
            int at = i;
            // The label's kind, once asked, stands while the label stays as it is: nearly
            // every text of a page (each row's description) is asked here.
            std::optional<bool> kind;
            if (!withFigure && !label.empty()) {
                kind = LabelKind(label, total, alone, general);
                if (!*kind && MatchAnywhere(label, BalanceNouns())) {
                    const int right = RightOf(page, i);
                    if (right >= 0 && page.Texts[right]->isDate()) {
                        label += u" " + Trim(page.Texts[right]->Value());
                        at = right;
                        kind.reset();
                    }
                }
            }
            // A box's heading set over two lines ("CLOSING" over "BALANCE", "BALANCE" over
            // "FORWARD"), its figure under the second.
            bool twoLines = false;
            if (kind && (!*kind || alone) && at == i) {
                const int under = HeadingLineUnder(page, i);
                if (under >= 0) {
                    const String joined = label + u" " + Trim(page.Texts[under]->Value());
                    TPrintedTotal heading;
                    bool headingAlone = false;
                    bool headingGeneral = false;
                    if (LabelKind(joined, heading, headingAlone, headingGeneral) && !headingAlone &&
                        !headingGeneral) {
                        total = heading;
                        alone = false;
                        general = false;
                        label = joined;
                        at = under;
                        twoLines = true;
                        kind = true;
                    }
                }
            }
            if (!label.empty() && (kind ? *kind : LabelKind(label, total, alone, general))) {
                const bool sum =
                    total.Kind == TTotalKind::Credits || total.Kind == TTotalKind::Debits;
                labelled = !(sum && DatedLine(page, i)) &&
                           (withFigure ||
                            FigureOf(page, at, !alone && (at == i || twoLines), !sum, value));
            }
            total.Label = withFigure || at != i ? label : Trim(e.Value());
            total.Value = value;
        }
        if (!labelled) {
            total = TPrintedTotal();
            general = SentenceBalance(e.Value(), total);
            if (!general) {
                continue;
            }
        }
        // A row's description that speaks of a balance is the row's.
        if (general && DatedLine(page, i)) {
            continue;
        }
        totals.push_back(std::move(total));
        ++found;
    }
}

void SettleDatedBalances(std::vector<TPrintedTotal>& totals,
                         const std::vector<TParsedTransaction*>& rows)
{
    TDateTime oldest = 0;
    TDateTime newest = 0;
    for (const TParsedTransaction* T : rows) {
        const TDateTime day = std::floor(T->Date());
        if (day > 0) {
            oldest = oldest == 0 ? day : std::min(oldest, day);
            newest = std::max(newest, day);
        }
    }
    for (TPrintedTotal& total : totals) {
        if (total.Kind != TTotalKind::Dated) {
            continue;
        }
        if (!total.DateText.empty()) {
            TDateHelper::ConvertDate(total.DateText, total.Date, TDateHelper::PreferredDateFormat(),
                                     -1);
        }
        const TDateTime day = std::floor(total.Date);
        if (oldest > 0 && day <= oldest && day < newest) {
            total.Kind = TTotalKind::Opening;
        } else if (oldest > 0 && day >= newest && day > oldest) {
            total.Kind = TTotalKind::Closing;
        } else {
            continue;
        }
        total.Date = -1; // settled: after the labelled ones
    }
    std::erase_if(totals, [](const TPrintedTotal& t) { return t.Kind == TTotalKind::Dated; });
    std::stable_partition(totals.begin(), totals.end(),
                          [](const TPrintedTotal& t) { return t.Date >= 0; });
}

TTotalsComparison CompareTotals(const std::vector<TPrintedTotal>& totals,
                                const std::vector<double>& amounts, TBalanceSense sense)
{
    TTotalsComparison result;
    long long credits = 0;
    long long debits = 0;
    int creditRows = 0;
    int debitRows = 0;
    for (const double amount : amounts) {
        const long long cents = TAmountHelper::Cents(amount);
        if (cents > 0) {
            credits += cents;
            ++creditRows;
        } else if (cents < 0) {
            debits -= cents;
            ++debitRows;
        }
    }
    const std::optional<long long> paid = sense == TBalanceSense::MoneyIn || creditRows > 0
                                              ? std::nullopt
                                              : PaymentOutsideRows(totals, credits - debits);
    if (paid) {
        result.Lines.push_back(u"no row is money in: " + Money(*paid / 100.0) +
                               u" of payments printed beside the balance before are taken as "
                               u"printed");
    } else {
        CompareSum(totals, TTotalKind::Credits, credits, creditRows, u"money in", result);
    }
    CompareSum(totals, TTotalKind::Debits, debits, debitRows, u"money out", result);

    CompareBalances(totals, credits - debits, sense, result, paid.value_or(0));
    return result;
}

bool NamesMoneyIn(const String& description)
{
    // Whole words, and the stems of words that run into others ("Lohnzahlung", "Gehaltseingang").
    static const char16_t* const MoneyInWords[] = {
        u"SALARY",  u"SALARIES",      u"WAGE",       u"WAGES",         u"PAYROLL",    u"PENSION",
        u"REFUND",  u"DEPOSIT",       u"SALAIRE",    u"REMBOURSEMENT", u"VERSEMENT",  u"NÓMINA",
        u"NOMINA",  u"SUELDO",        u"SALARIO",    u"REEMBOLSO",     u"DEVOLUCIÓN", u"DEVOLUCION",
        u"ABONO",   u"SALÁRIO",       u"VENCIMENTO", u"STIPENDIO",     u"RIMBORSO",   u"ACCREDITO",
        u"SALARIS", u"LOON",          u"LÖN",        u"LØN",           u"LØNN",       u"PALKKA",
        u"GAJI",    u"WYNAGRODZENIE", u"PENSJA",     u"ZWROT",         u"MZDA",       u"VÝPLATA",
        u"MAAŞ",    u"MAAS",          u"İADE",       u"IADE",          u"ЗАРПЛАТА",   u"ВОЗВРАТ"};
    static const char16_t* const MoneyInStems[] = {u"LOHN",          u"GEHALT",     u"SALÄR",
                                                   u"GUTSCHRIFT",    u"ERSTATTUNG", u"EINZAHLUNG",
                                                   u"RÜCKERSTATTUNG"};
    const String spaced = Spaced(Words(description));
    if (HasWord(spaced, MoneyInWords)) {
        return true;
    }
    return std::any_of(std::begin(MoneyInStems), std::end(MoneyInStems), [&](const char16_t* stem) {
        for (size_t at = spaced.find(stem); at != String::npos; at = spaced.find(stem, at + 1)) {
            if (spaced[at - 1] == u' ') {
                return true;
            }
        }
        return false;
    });
}

std::vector<String> CheckLines(const TStatementCheck& check)
{
    std::vector<String> lines;
    String balances = RowCount(check.Rows) + u" read; ";
    if (check.RowsWithBalance == 0) {
        balances += u"no row prints a balance";
    } else if (!check.Chained) {
        balances +=
            IntToStr(check.RowsWithBalance) + u" print a balance, and the balances do not chain";
    } else {
        balances += u"the printed balances confirm " + IntToStr(check.Confirmed) + u" of them (" +
                    (check.NewestFirst ? u"listed newest first, " : u"") +
                    (check.Owed ? u"a balance of money owed" : u"a balance of money in");
        if (check.SignsByBalance > 0) {
            balances += u", " + IntToStr(check.SignsByBalance) + u" signs set by it";
        }
        balances += u")";
    }
    lines.push_back(balances);
    for (const String& row : check.Unconfirmed) {
        lines.push_back(u"not confirmed by the balances: " + row);
    }
    if (check.Totals.Lines.empty()) {
        lines.push_back(u"no printed totals found");
    }
    lines.insert(lines.end(), check.Totals.Lines.begin(), check.Totals.Lines.end());
    if (!check.Reading.empty()) {
        lines.push_back(check.Reading);
    }
    return lines;
}
