// Statement profiles: which bank's rule set and which statement type page 1 shows.

#include "model/AppLog.h"
#include "model/MatchHelper.h"
#include "statement/PDFStatementParser.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

enum TStrength
{
    Anywhere,
    AtStart,
    Exact
};

struct TBankRow
{
    const char16_t* Keywords;
    TStrength Strength;
    // Profiles (the one found so far) for which the row is tried; 0 = none found yet.
    std::initializer_list<int> TriedWhen;
    int Profile;
};

// First matching row wins; the order is part of the behaviour ("TDCANADA" must reach the TD
// Canada row before the TD Bank row). Keywords are compared without spaces, dots and
// punctuation, so web addresses and telephone numbers are written as they normalise.
const TBankRow BankRows[] = {
    {u"\"VISA Business Platinum Avion\",\"ESSO VISA CLASSIC\",\"RBC REWARDS VISA\","
     u"\"RBC BUISNESS CASH BACK MASTERCARD\",\"RBC Rewards\",\"VISA PLATINUM\"",
     Anywhere,
     {0, 1},
     15},
    {u"\"RBC\",\"ROYALBANKOFCANADA\"", Anywhere, {0}, 1},
    {u"\"EMERALD\"", Anywhere, {0, 2}, 3},
    // TD Canada Trust: its card services telephone number and its statement form code.
    {u"\"TDCANADA\",\"18009838472\",\"TDSTM\"", Anywhere, {0}, 3},
    {u"\"TDBANK\",\"TDCANADA\"", Anywhere, {0}, 2},
    {u"\"BMOHARRIS\",\"HARRISBANK\"", Anywhere, {0, 26}, 30},
    {u"\"BMO\",\"Bank of Montreal\"", Anywhere, {0}, 26},
    {u"\"HSBC\"", Anywhere, {0}, 4},
    // First National Bank: fnb-online.com.
    {u"\"FNBONLINECOM\",\"FNBBusiness\"", Anywhere, {0}, 20},
    {u"\"CHASE\",\"JPMorgan Chase\"", AtStart, {0}, 6},
    {u"\"CAPITALONE\"", Anywhere, {0}, 5},
    {u"\"NAB\"", Exact, {0}, 7},
    // Regions Bank's customer service number, printed on a line of its own.
    {u"\"18007344667\"", Exact, {0}, 8},
    // U.S. Bank: www.usbank.com.
    {u"\"WWWUSBANKCOM\"", Anywhere, {0}, 9},
    {u"\"American Express\"", Anywhere, {0}, 10},
    {u"\"PNC\"", Anywhere, {0}, 21},
    {u"\"NCB\"", Anywhere, {0}, 11},
    // Wells Fargo: wellsfargo.com.
    {u"\"WELLSFARGOCOM\"", Anywhere, {0}, 12},
    {u"\"BBT\"", Anywhere, {0}, 13},
    {u"\"KEYBANK\"", Anywhere, {0}, 16},
    {u"\"bank of america\"", Anywhere, {0}, 17},
    // SunTrust: suntrust.com.
    {u"\"SUNTRUSTCOM\"", Anywhere, {0}, 18},
    {u"\"CITIZENS\"", Anywhere, {0}, 19},
    {u"\"SMILE CURRENT ACCOUNT\"", Anywhere, {0}, 22},
    {u"\"AAdvantage\"", Anywhere, {0}, 24},
    {u"\"ABSA\"", Anywhere, {0}, 27},
    // Navy Federal Credit Union: navyfederal.org.
    {u"\"NAVYFEDERALORG\"", Anywhere, {0}, 25},
    {u"\"santander\"", Anywhere, {0}, 23},
    // Deutsche Bank: deutsche-bank.de (day.month dates without a year).
    {u"\"DEUTSCHEBANKDE\"", Anywhere, {0}, 14},
    {u"\"discover\"", Anywhere, {0}, 29},
    {u"\"BARCLAYS\"", Anywhere, {0}, 31},
};

// Words that name a card statement itself: its summary's labels and titles.
const String CardStatementWords =
    u"\"Total Credit Limit\",\"MINIMUM PAYMENT\",\"PAYMENT INFORMATION\",\"PAYMENT DUE DATE\","
    u"\"CARD SERVICES\",\"CREDIT LIMIT\",\"CARDHOLDER\",\"PLATEBNÍCH KARET\","
    u"\"Límite de crédito\",\"Estado de Cuenta Platinum\","
    u"\"your statements for interest charge information\","
    // The minimum payment and the credit limit in the further languages of the heading lists.
    u"\"Paiement minimum\",\"Montant minimum\",\"Limite de crédit\",\"Mindestbetrag\","
    u"\"Mindestzahlung\",\"Kreditrahmen\",\"Kartenlimit\",\"Kreditkartenabrechnung\","
    u"\"Pago mínimo\",\"Pagamento mínimo\",\"Limite de crédito\",\"Pagamento minimo\","
    u"\"Limite di credito\",\"Minimaal te betalen\",\"Kredietlimiet\",\"Bestedingslimiet\","
    u"\"Минимальный платеж\",\"Минимальный платёж\",\"Кредитный лимит\","
    u"\"Minimalna kwota do zapłaty\",\"Limit kredytowy\",\"最低还款额\",\"信用额度\","
    u"\"Pembayaran Minimum\",\"Batas Kredit\",\"Lägsta belopp att betala\",\"Kreditgräns\","
    u"\"Minimální splátka\",\"Úvěrový limit\",\"Minimumsbetaling\",\"Minstebeløp\","
    u"\"Kredittgrense\",\"Vähimmäismaksu\",\"Luottoraja\",\"Asgari ödeme\",\"最低支払額\","
    u"\"Minsta belopp att betala\",\"Kreditlimit\",\"Mindste betaling\",\"Kreditgrænse\","
    u"\"Kreditramme\",\"Minimumsbeløp\",\"Vähimmäiserä\",\"Importo minimo\","
    u"\"Kwota minimalna\",\"Minimalna kwota\",\"Мин. платёж\",\"Мин. платеж\","
    u"\"Минимальная сумма платежа\",\"Minimální částka\"";
// Card schemes and products: a bank account's rows name them too ("VISA PURCHASE", "TO TRF
// Credit Card Bill"), so they speak of the statement only above its rows. So does a card's
// bill ("Fatura"), which a bank account pays.
const String CardNameWords =
    u"\"Platinum Card\",\"Credit Card\",\"VISA\",\"SPARKBUSINESS\",\"SPARK REWARDS\","
    u"\"MASTERCARD\",\"AMERICAN EXPRESS\",\"SKYMILES\",\"EMERALD\","
    u"\"VISA Business Platinum Avion\",\"ESSO VISA CLASSIC\",\"RBC REWARDS VISA\","
    u"\"RBC BUISNESS CASH BACK MASTERCARD\",\"RBC Rewards\",\"VISA PLATINUM\","
    // The credit card in the further languages of the heading lists.
    u"\"Carte de crédit\",\"Kreditkarte\",\"Tarjeta de crédito\",\"Cartão de crédito\","
    u"\"Fatura\",\"Carta di credito\",\"Кредитная карта\",\"Karta kredytowa\",\"信用卡\","
    u"\"クレジットカード\",\"신용카드\",\"Kartu Kredit\",\"Kreditkort\",\"Kredietkaart\","
    u"\"Kreditní karta\",\"Luottokortti\",\"Kredittkort\",\"Kredi kartı\",\"Relevé de carte\","
    u"\"Creditcardoverzicht\",\"Kortudtog\",\"Luottokorttilasku\",\"Tagihan kartu kredit\","
    u"\"Kredi kartı ekstresi\",\"Kreditkortsfaktura\",\"Kreditkortfaktura\","
    u"\"Kredittkortfaktura\",\"Kreditkortopgørelse\","
    // The credit card in the cases the title puts it in ("Выписка по кредитной карте",
    // "Zestawienie transakcji karty kredytowej", "Výpis z kreditní karty").
    u"\"кредитной карте\",\"кредитной карты\",\"кредитную карту\",\"karty kredytowej\","
    u"\"kartą kredytową\",\"kreditní karty\",\"kreditní kartě\",\"kreditní kartou\"";
const String CardWords = CardStatementWords + u"," + CardNameWords;

// The letters and digits of a text, upper-cased, and for each whether it begins and whether it
// ends a word of the text.
struct TWordLetters
{
    String Letters;
    std::vector<bool> Begins;
    std::vector<bool> Ends;
};

TWordLetters WordLetters(const String& s)
{
    String upper = AnsiUpperCase(s);
    if (upper.size() != s.size()) {
        upper = UpperCase(s);
    }
    TWordLetters w;
    bool inWord = false;
    for (char16_t c : upper) {
        const bool letter = IsLetter(c) || IsDigit(c);
        if (letter) {
            w.Letters += c;
            w.Begins.push_back(!inWord);
            w.Ends.push_back(false);
        } else if (inWord) {
            w.Ends.back() = true;
        }
        inWord = letter;
    }
    if (inWord) {
        w.Ends.back() = true;
    }
    return w;
}

// The words of a keyword list as WordLetters gives a text's letters.
std::vector<String> ListLetters(const String& keywords)
{
    std::vector<String> list;
    size_t at = 0;
    while ((at = keywords.find(u'"', at)) != String::npos) {
        const size_t end = keywords.find(u'"', at + 1);
        if (end == String::npos) {
            break;
        }
        list.push_back(WordLetters(keywords.substr(at + 1, end - at - 1)).Letters);
        at = end + 1;
    }
    return list;
}

// The keyword matcher, blind to blanks, finds a card word across the words of a text ("VISA"
// in a debit card purchase "VIS AMZNMKTPLACE", or inside "ADVISABLE"): the text holds a card
// word only where it begins a word of the text and ends one, whatever blanks stand inside.
bool HoldsWholeCardWord(const String& s, bool names)
{
    static const std::vector<String> statementWords = ListLetters(CardStatementWords);
    static const std::vector<String> nameWords = ListLetters(CardNameWords);
    const TWordLetters text = WordLetters(s);
    const auto holds = [&text](const std::vector<String>& words) {
        for (const String& word : words) {
            for (size_t found = text.Letters.find(word); found != String::npos && !word.empty();
                 found = text.Letters.find(word, found + 1)) {
                if (text.Begins[found] && text.Ends[found + word.size() - 1]) {
                    return true;
                }
            }
        }
        return false;
    };
    return holds(statementWords) || (names && holds(nameWords));
}

const String CardExclusionWords = u"\"TERMINAL\",\"NEW\",\"CREDITCARDPAYMENT\",\"DEBIT\"";

const String AccountWords =
    u"\"CHECKING\",\"CHEQUING\",\"Convenience Plus\",\"CCD DEPOSIT\",\"ELECTRONIC DEPOSITS\","
    u"\"Cheque Acc\",\"Gold Business Account\",\"Bank Charges\",\"SAVINGSACCOUNT\","
    u"\"DOCUMENTO\","
    // a bank account's statement named so in each language the heading lists cover
    u"\"Kontoauszug\",\"Girokonto\",\"Relevé de compte\",\"Compte courant\","
    u"\"Extracto de cuenta\",\"Cuenta corriente\",\"Extrato de conta\",\"Conta corrente\","
    u"\"Estratto conto\",\"Conto corrente\",\"Rekeningafschrift\",\"Betaalrekening\","
    u"\"Kontoutdrag\",\"Kontoudtog\",\"Kontoutskrift\",\"Tiliote\",\"Rekening koran\","
    u"\"Wyciąg z rachunku\",\"Výpis z účtu\",\"Hesap ekstresi\",\"Выписка по счету\","
    u"\"Выписка по счёту\",\"银行对账单\",\"普通預金\"";

bool RowMatches(const TBankRow& row, const String& s)
{
    // Every text of page one is tried against every row (an entry of BankRows): the rows'
    // lists are kept parsed.
    static const std::vector<TKeywords> rowWords = [] {
        std::vector<TKeywords> words;
        for (const TBankRow& r : BankRows) {
            words.emplace_back(r.Keywords);
        }
        return words;
    }();
    const TKeywords& keywords = rowWords[static_cast<size_t>(&row - BankRows)];
    switch (row.Strength) {
    case Exact:
        return TMatchHelper::Match(s, keywords, true, true);
    case AtStart:
        return TMatchHelper::Match(s, keywords, false, true);
    default:
        return TMatchHelper::Match(s, keywords, false, false);
    }
}

// Some row's words stand anywhere in the text. Most texts of page one name no bank: one
// question about all the rows' words together answers for every row then (words a row wants
// as the whole text or at its start stand anywhere in it too).
bool AnyRowWords(const String& s)
{
    static const TKeywords words([] {
        String all;
        for (const TBankRow& row : BankRows) {
            if (!all.empty()) {
                all += u',';
            }
            all += row.Keywords;
        }
        return all;
    }());
    return TMatchHelper::Match(s, words, false, false);
}

bool Tried(const TBankRow& row, int currentOption)
{
    for (int option : row.TriedWhen) {
        if (option == currentOption) {
            return true;
        }
    }
    return false;
}

// The file's own name: folders above it ("Discover/", "Chase exports/") say nothing about
// the statement.
String OwnFileName(const String& path)
{
    const size_t slash = path.rfind(u'/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// The rules a profile brings to the rest of the run once it is known.
void ApplyProfileFlags(TRunState& state)
{
    if (StatementOption == 6 || StatementOption == 13 || StatementOption == 16) {
        state.keepHeaderOnSection = false;
    }
    if (StatementOption == 6) {
        state.headerNeedsChecks = true;
    }
}

void ApplyProfileRules(TRunState& state)
{
    ApplyProfileFlags(state);
    if (StatementOption == 3 || StatementOption == 15) {
        StatementType = 2;
    }
    if (StatementOption == 20) {
        StatementType = 1;
    }
}

void DetectBank(const String& s)
{
    StatementOption = TPDFStatementParser::DetermineBank(s, StatementOption);
    SetStatementOption(static_cast<std::uint8_t>(StatementOption & 0xFF));
}

// Two texts of page 1 on one printed line.
bool OnOneLine(const TTextElement& a, const TTextElement& b)
{
    if (a.LineNumber > 0 && b.LineNumber > 0) {
        return a.LineNumber == b.LineNumber;
    }
    return std::abs(a.Middle() - b.Middle()) * 2 <= std::max(a.Height, b.Height);
}

// The line that begins at texts[first] is a transaction's row: it begins with a date and
// prints an amount after it. Sets end to the index after the line's last text.
bool RowLine(const std::vector<std::unique_ptr<TTextElement>>& texts, size_t first, size_t& end)
{
    const TTextElement& head = *texts[first];
    bool amount = false;
    for (end = first; end < texts.size() && OnOneLine(head, *texts[end]); ++end) {
        const TTextElement& e = *texts[end];
        if (amount || (end == first && e.isDate())) {
            continue;
        }
        for (const String& word : SplitAtBlanks(e.Value())) {
            amount = amount || TTextElement::CheckIfAmount(word);
        }
    }
    return amount && (head.isDate() || head.StartsWithDate());
}

String TypeName(int type)
{
    return type == 2 ? u"card statement" : u"bank account";
}

} // namespace

int TPDFStatementParser::DetermineBank(const String& s, int currentOption)
{
    int result = currentOption;
    if (AnyRowWords(s)) {
        for (const TBankRow& row : BankRows) {
            if (Tried(row, currentOption) && RowMatches(row, s)) {
                result = row.Profile;
                break;
            }
        }
    }
    if (result > 0) {
        log(u"bank:" + IntToStr(result));
    }
    return result;
}

int TPDFStatementParser::DetermineType(const String& s, int currentType, bool cardNames)
{
    if (currentType != 0) {
        return 0;
    }
    if (TMatchHelper::Match(s, cardNames ? CardWords : CardStatementWords, false, false) &&
        !TMatchHelper::Match(s, CardExclusionWords, false, false) &&
        HoldsWholeCardWord(s, cardNames)) {
        return 2;
    }
    if (TMatchHelper::Match(s, AccountWords, false, false)) {
        return 1;
    }
    return 0;
}

void TPDFStatementParser::DetectStatementProfile(TPageList& pages, TRunState& state)
{
    if (pages.empty()) {
        return;
    }
    TPage& page = *pages.front();
    state.dateCount = 0;
    DetectBank(OwnFileName(page.Filename));
    // A profile known from the file name brings the same rules as one found in the texts.
    if (StatementOption > 0) {
        ApplyProfileRules(state);
    }

    auto& texts = page.Texts;
    size_t i = 0;
    size_t lineEnd = 0;
    bool row = false;
    bool rowsSeen = false;
    const auto eraseText = [&](size_t k) {
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(k));
        lineEnd -= lineEnd > k ? 1 : 0;
    };
    while (i < texts.size()) {
        TTextElement* e = texts[i].get();
        TTextElement* next = i + 1 < texts.size() ? texts[i + 1].get() : nullptr;
        if (e->ElementType == tedate) {
            ++state.dateCount;
        }
        if (i == 0 && StartsStr(u"https://", e->Value())) {
            WebPrinted = true;
        }
        if (next != nullptr && e->Value() == u"TD" && next->Value() == u"CANADA") {
            e->SetValue(e->Value() + u" " + next->Value());
            eraseText(i + 1);
            next = i + 1 < texts.size() ? texts[i + 1].get() : nullptr;
        }
        // Print-job stamps of one bank's statements.
        if (StartsStr(u"RBPDA", e->Value()) && Length(e->Value()) > 20) {
            eraseText(i);
            continue;
        }
        if (next != nullptr && TMatchHelper::Match(e->Value(), u"\"CREDIT\"", true, true) &&
            TMatchHelper::Match(next->Value(), u"\"LIMIT\"", false, true)) {
            e->SetValue(e->Value() + u" " + next->Value());
            eraseText(i + 1);
        }
        // The bank is named near the top of page 1, before the transactions start.
        if (state.dateCount < 10 && e->Top < page.Height / 2 && StatementOption >= 0 &&
            StatementOption <= 2) {
            DetectBank(e->Value());
            ApplyProfileRules(state);
        }
        // A transaction's row speaks of the transaction, not of the statement; under the rows,
        // a card's scheme or product named on a line of its own is a row's description too.
        if (i >= lineEnd) {
            row = RowLine(texts, i, lineEnd);
            rowsSeen = rowsSeen || row;
        }
        if (StatementType == 0 || StatementOption == 5) {
            const int before = StatementType;
            StatementType = DetermineType(row ? String() : e->Value(), StatementType, !rowsSeen);
            if (StatementType != before && StatementType != 0) {
                log(u"statement type: " + TypeName(StatementType) + u", from \"" + e->Value() +
                    u"\"");
            }
        }
        ++i;
    }

    // Some statements name the bank only at the end; read up to three last pages (never
    // page 1).
    if (StatementType == 0) {
        const int count = static_cast<int>(pages.size());
        for (int j = count - 1; j > 0 && count - j <= 3; --j) {
            for (const std::unique_ptr<TTextElement>& e : pages[static_cast<size_t>(j)]->Texts) {
                if (e->ElementType == tetext) {
                    DetectBank(e->Value());
                }
            }
        }
        ApplyProfileFlags(state);
    }
}
