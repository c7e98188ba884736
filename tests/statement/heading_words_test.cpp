// The heading keyword lists: sizes (repeats included) and order of the composite lists, which
// first-match searches depend on.

#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Splits a list written as quoted items joined by bare commas, keeping repeats, order and any
// blanks inside the quotes. For u"\"A\",\"BC\"": i=0, close=2 gives "A"; i=3 is the comma, so i=4,
// close=7 gives "BC"; i=8 ends the loop. An empty list gives no items, and an item cannot hold a
// quote, since the next quote closes it.
std::vector<String> Items(const String& list)
{
    std::vector<String> items;
    size_t i = 0;
    while (i < list.size()) {
        EXPECT_EQ(list[i], u'"') << "every item is quoted";
        // The search starts after the opening quote, so the opening quote cannot also be taken as
        // the closing one.
        const size_t close = list.find(u'"', i + 1);
        EXPECT_NE(close, String::npos);
        // The length close - i - 1 leaves out both quotes.
        items.push_back(list.substr(i + 1, close - i - 1));
        i = close + 1;
        // A comma is expected only between items, so a list ending in a comma would yield no
        // further item and fail no check.
        if (i < list.size()) {
            EXPECT_EQ(list[i], u',');
            ++i;
        }
    }
    return items;
}

// Counts come from Items, which keeps duplicates, so a word listed twice counts twice; removing or
// deduplicating an entry changes these numbers.
TEST(HeadingWordsTest, ListsHoldEveryWordRepeatsIncluded)
{
    struct TCase
    {
        // A pointer to the list lets a single table check lists of any length in one loop.
        const String* List;
        size_t Count;
        // The failure message names the list, since the counts alone do not say which list failed.
        const char* Name;
    };
    const TCase Cases[] = {
        {&DescriptionExactWords, 16, "DescriptionExactWords"},
        {&DateWords, 30, "DateWords"},
        {&DateStartWords, 47, "DateStartWords"},
        {&DateHeadingWords, 193, "DateHeadingWords"},
        {&DebitWords, 128, "DebitWords"},
        {&CreditWords, 118, "CreditWords"},
        {&AmountWords, 44, "AmountWords"},
        {&BalanceWords, 30, "BalanceWords"},
        {&DescriptionWords, 137, "DescriptionWords"},
        {&CheckWords, 28, "CheckWords"},
        {&TypeWords, 35, "TypeWords"},
        {&ReferenceWords, 80, "ReferenceWords"},
        {&ShortDebitWords, 4, "ShortDebitWords"},
        {&ShortCreditWords, 6, "ShortCreditWords"},
        {&HeadingWords, 804, "HeadingWords"},
        {&DateLeadWords, 19, "DateLeadWords"},
        {&SureHeadingWords, 588, "SureHeadingWords"},
        {&ColumnHeadingWords, 593, "ColumnHeadingWords"},
        {&NotHeadingWords, 4, "NotHeadingWords"},
        {&ChecksSectionWords, 8, "ChecksSectionWords"},
        {&SectionTitleWords, 192, "SectionTitleWords"},
    };
    for (const TCase& c : Cases) {
        // Each case is an EXPECT, so one wrong count does not hide the others.
        EXPECT_EQ(Items(*c.List).size(), c.Count) << c.Name;
    }
}

// Searches that stop at the first match see HeadingWords and SureHeadingWords in this order, so
// the order of their parts is checked, not just their contents.
TEST(HeadingWordsTest, CompositeListsKeepTheirPartsInOrder)
{
    const std::vector<String> heading = Items(HeadingWords);
    const std::vector<String> dates = Items(DateHeadingWords);
    // With 193 date headings and 804 heading words, the index 193 and the index 804 - 11 = 793
    // both stay inside the list. This is an ASSERT so that the test stops before those indexes
    // could run past the end.
    ASSERT_GE(heading.size(), dates.size() + 39);
    // HeadingWords must begin with every date heading, in the same order.
    EXPECT_TRUE(std::equal(dates.begin(), dates.end(), heading.begin()));
    EXPECT_EQ(heading[dates.size()], u"CHARGES") << "DebitWords follow the date headings";
    EXPECT_EQ(heading.back(), u"FEE");
    // Counted from the end, the eleventh-last item pins the tail block, so inserting words inside
    // that tail moves this index.
    EXPECT_EQ(heading[heading.size() - 11], u"APACCOUNT");

    const std::vector<String> sure = Items(SureHeadingWords);
    // The item right after the date headings is DateLeadWords' first item.
    EXPECT_EQ(sure[dates.size()], u"DATE") << "DateLeadWords follow the date headings";
    EXPECT_EQ(sure[sure.size() - 1], u"FEE");
    // With 588 sure words and 35 TypeWords, index 588 - 3 - 35 = 550 is the first of the 35
    // TypeWords, which end just before the final three items.
    EXPECT_EQ(sure[sure.size() - 3 - Items(TypeWords).size()], u"TRANSACTION TYPE")
        << "TypeWords before the last three";

    const std::vector<String> titles = Items(SectionTitleWords);
    // Indexes 128 and 129 fix where the checks-section block begins inside SectionTitleWords.
    EXPECT_EQ(titles[128], u"TRANSFERS");
    EXPECT_EQ(titles[129], u"CHECKS") << "the check section words follow TRANSFERS";
    // Items does not trim, so the leading space stays part of the word; trimming it would change
    // both this item and any match that relies on it.
    EXPECT_EQ(titles[35], u" Movimentazione depositi vincolati") << "leading blank kept";
    EXPECT_EQ(titles.back(), u"continued on");
}

TEST(HeadingWordsTest, HeadingsMatchRegardlessOfSpacing)
{
    // The spaced and the run-together forms of the same heading must both match.
    EXPECT_TRUE(TMatchHelper::Match(u"Post Date", DateHeadingWords, true, true));
    EXPECT_TRUE(TMatchHelper::Match(u"POSTDATE", DateHeadingWords, true, true));
    EXPECT_TRUE(TMatchHelper::Match(u"Withdrawals", DebitWords, false, true));
    EXPECT_TRUE(TMatchHelper::Match(u"DÉBIT", DebitWords, true, true));
    // COFFEE contains FEE, which ends HeadingWords, yet must not match, so a word merely occurring
    // inside the text is not enough here.
    EXPECT_FALSE(TMatchHelper::Match(u"COFFEE", HeadingWords, true, true));
}

// Every column kind the recogniser knows is named in the languages banks print in, as a
// heading begins (the strength the sure heading test and the column mapping's middle pass use).
TEST(HeadingWordsTest, ColumnKindsAreNamedInTheLanguagesBanksPrintIn)
{
    // Each case pairs one printed heading with the list that should recognise it.
    struct TCase
    {
        const char16_t* Heading;
        const String* List;
    };
    // A heading may appear twice, against DateHeadingWords and against TransactionDateWords or
    // PostingDateWords, because the same word has to serve both the general date test and the
    // choice between two date columns.
    const TCase Cases[] = {
        // German
        {u"Buchungstag", &DateHeadingWords},
        {u"Wertstellung", &DateHeadingWords},
        {u"Verwendungszweck", &DescriptionWords},
        {u"Soll", &DebitWords},
        {u"Haben", &CreditWords},
        {u"Betrag", &AmountWords},
        {u"Kontostand", &BalanceWords},
        {u"Scheck", &CheckWords},
        {u"Referenz", &ReferenceWords},
        // French
        {u"Date opération", &DateHeadingWords},
        {u"Date valeur", &DateHeadingWords},
        {u"Libellé", &DescriptionWords},
        {u"Opération", &DescriptionWords},
        {u"Débit", &DebitWords},
        {u"Crédit", &CreditWords},
        {u"Montant", &AmountWords},
        {u"Solde", &BalanceWords},
        {u"N° chèque", &CheckWords},
        {u"Référence", &ReferenceWords},
        // Spanish
        {u"Fecha operación", &DateHeadingWords},
        {u"Fecha valor", &DateHeadingWords},
        {u"Concepto", &DescriptionWords},
        {u"Cargo", &DebitWords},
        {u"Abono", &CreditWords},
        {u"Importe", &AmountWords},
        {u"Saldo", &BalanceWords},
        {u"Cheque", &CheckWords},
        {u"Referencia", &ReferenceWords},
        // Portuguese
        {u"Data lançamento", &DateHeadingWords},
        {u"Data valor", &DateHeadingWords},
        {u"Histórico", &DescriptionWords},
        {u"Débito", &DebitWords},
        {u"Crédito", &CreditWords},
        {u"Valor", &AmountWords},
        {u"Saldo", &BalanceWords},
        {u"Nº cheque", &CheckWords},
        {u"Documento", &ReferenceWords},
        // Italian
        {u"Data operazione", &DateHeadingWords},
        {u"Data valuta", &DateHeadingWords},
        {u"Descrizione", &DescriptionWords},
        {u"Dare", &DebitWords},
        {u"Avere", &CreditWords},
        {u"Importo", &AmountWords},
        {u"Saldo", &BalanceWords},
        {u"Assegno", &CheckWords},
        {u"Riferimento", &ReferenceWords},
        // Dutch
        {u"Boekdatum", &DateHeadingWords},
        {u"Rentedatum", &DateHeadingWords},
        {u"Omschrijving", &DescriptionWords},
        {u"Debet", &DebitWords},
        {u"Credit", &CreditWords},
        {u"Bedrag", &AmountWords},
        {u"Saldo", &BalanceWords},
        {u"Cheque", &CheckWords},
        {u"Kenmerk", &ReferenceWords},
        // Russian
        {u"Дата операции", &DateHeadingWords},
        {u"Дата валютирования", &DateHeadingWords},
        {u"Назначение платежа", &DescriptionWords},
        {u"Дебет", &DebitWords},
        {u"Кредит", &CreditWords},
        {u"Сумма", &AmountWords},
        {u"Остаток", &BalanceWords},
        {u"№ документа", &ReferenceWords},
        // Chinese
        {u"交易日期", &DateHeadingWords},
        {u"记账日期", &DateHeadingWords},
        {u"摘要", &DescriptionWords},
        {u"支出", &DebitWords},
        {u"收入", &CreditWords},
        {u"交易金额", &AmountWords},
        {u"账户余额", &BalanceWords},
        {u"支票号", &CheckWords},
        {u"流水号", &ReferenceWords},
        // Polish, Swedish, Turkish, Japanese
        {u"Data księgowania", &DateHeadingWords},
        {u"Opis", &DescriptionWords},
        {u"Kwota", &AmountWords},
        {u"Bokföringsdatum", &DateHeadingWords},
        {u"Belopp", &AmountWords},
        {u"Tarih", &DateHeadingWords},
        {u"Açıklama", &DescriptionWords},
        {u"Tutar", &AmountWords},
        {u"Bakiye", &BalanceWords},
        {u"取引日", &DateHeadingWords},
        {u"出金", &DebitWords},
        {u"入金", &CreditWords},
        {u"残高", &BalanceWords},
        // Of two date columns, the transaction's and the day the bank received or posted it
        {u"Transaction Date", &TransactionDateWords},
        {u"Trans. date", &TransactionDateWords},
        {u"Date of transaction", &TransactionDateWords},
        {u"Received By Us", &PostingDateWords},
        {u"Posting Date", &PostingDateWords},
        {u"Posted", &PostingDateWords},
        {u"Date d'opération", &TransactionDateWords},
        {u"Date comptable", &PostingDateWords},
        {u"Umsatzdatum", &TransactionDateWords},
        {u"Buchungsdatum", &PostingDateWords},
        {u"Fecha operación", &TransactionDateWords},
        {u"Fecha contable", &PostingDateWords},
        {u"Data operacji", &TransactionDateWords},
        {u"Data księgowania", &PostingDateWords},
        {u"Transaktionsdatum", &TransactionDateWords},
        {u"Bokföringsdatum", &PostingDateWords},
        {u"Дата операции", &TransactionDateWords},
        {u"Дата проводки", &PostingDateWords},
        {u"交易日期", &TransactionDateWords},
        {u"记账日期", &PostingDateWords},
    };
    // Each case calls Match with false, true, whereas the spacing test mostly passes true, true.
    for (const TCase& c : Cases) {
        // The failing heading is written in UTF-8, so the message shows the words themselves.
        EXPECT_TRUE(TMatchHelper::Match(c.Heading, *c.List, false, true)) << ToUtf8(c.Heading);
    }
}

} // namespace
