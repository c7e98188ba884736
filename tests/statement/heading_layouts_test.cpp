// Column headings as banks print them in any language, over one or two lines, and the row
// layouts that go with them: rows grouped by day, a second date column, dates with a time of
// day. Each case is a small page of runs at known positions read through the whole recogniser
// (line grouping included, as an engine's text is), with the transactions as statement_dump
// prints them: date, amount, payee, memo, check number and balance.

#include "page_builder_support.h"

#include "model/MatchHelper.h"
#include "statement/HeadingWords.h"

namespace {

using HeadingLayoutsTest = TLayoutTest;

// A heading row at Top 500 of the given headings at 100, 400, 1300, 1600 and 1900 (the first
// two 250 wide, the others 200), then rows at Top 580, 640 ... of a date at 100, a description
// at 400 and the given money texts at 1330, 1630 and 1930 ("" for an empty cell).
std::vector<TRun> Table(std::initializer_list<const char16_t*> headings,
                        std::initializer_list<std::initializer_list<const char16_t*>> rows)
{
    // Lefts holds five columns, so a table built here has at most five headings and five cells a
    // row. Headings sit at these lefts, the description at 400 and the money columns from 1300 on,
    // leaving a wide gap between the text and the figures.
    static const int Lefts[] = {100, 400, 1300, 1600, 1900};
    std::vector<TRun> runs;
    int column = 0;
    for (const char16_t* heading : headings) {
        // The first two headings, date and description, are 250 wide and the rest 200, so the
        // third heading spans 1300 to 1499.
        runs.push_back({heading, 500, Lefts[column], column < 2 ? 250 : 200});
        ++column;
    }
    // The first data row sits 80 below the heading row at 500; each further row is 60 lower.
    int top = 580;
    for (const auto& row : rows) {
        column = 0;
        for (const char16_t* cell : row) {
            // Money cells are set 30 to the right of their heading, e.g. 1330 under a heading at
            // 1300, so they fall inside the heading's span without sharing its left.
            const int left = column < 2 ? Lefts[column] : Lefts[column] + 30;
            // An empty string adds no run, but column still advances, so the next cell keeps its
            // own column's place: in a debit and credit table a credit-only row has its amount at
            // 1630.
            if (*cell != u'\0') {
                // Description cells are 300 wide, every other cell 150.
                runs.push_back({cell, top, left, column == 1 ? 300 : 150});
            }
            ++column;
        }
        top += 60;
    }
    return runs;
}

// Each language's heading row over two rows: the rent paid on 2 January 2019 (750.00 out)
// and the salary of 3 January (2,500.00 in), the balance after each where a balance column
// is given.
TEST_F(HeadingLayoutsTest, HeadingsInTheLanguagesBanksPrintIn)
{
    // One language's case: the headings and rows handed to Table, so at most five headings and
    // five cells a row.
    struct TLanguageCase
    {
        const char* Language;
        std::initializer_list<const char16_t*> Headings;
        std::initializer_list<std::initializer_list<const char16_t*>> Rows;
    };
    // Rows follow each language's own conventions: comma decimals with dot or space thousands, and
    // either one signed amount column or the rent under the first money heading and the salary
    // under the second. Every language expects -750.00 and 2500.00 all the same, and the Japanese
    // amounts without decimals come out as -750.00 and 2500.00 too.
    const TLanguageCase Languages[] = {
        {"German",
         {u"Buchungstag", u"Verwendungszweck", u"Soll", u"Haben"},
         {{u"02.01.2019", u"MIETE", u"750,00", u""}, {u"03.01.2019", u"GEHALT", u"", u"2.500,00"}}},
        {"French",
         {u"Date", u"Libellé", u"Débit", u"Crédit"},
         {{u"02/01/2019", u"LOYER", u"750,00", u""},
          {u"03/01/2019", u"SALAIRE", u"", u"2.500,00"}}},
        {"Spanish",
         {u"Fecha", u"Concepto", u"Importe", u"Saldo"},
         {{u"02/01/2019", u"ALQUILER", u"-750,00", u"1.250,00"},
          {u"03/01/2019", u"NOMINA", u"2.500,00", u"3.750,00"}}},
        {"Portuguese",
         {u"Data", u"Histórico", u"Valor", u"Saldo"},
         {{u"02/01/2019", u"ALUGUEL", u"-750,00", u"1.250,00"},
          {u"03/01/2019", u"SALARIO", u"2.500,00", u"3.750,00"}}},
        {"Italian",
         {u"Data", u"Descrizione", u"Dare", u"Avere"},
         {{u"02/01/2019", u"AFFITTO", u"750,00", u""},
          {u"03/01/2019", u"STIPENDIO", u"", u"2.500,00"}}},
        {"Dutch",
         {u"Datum", u"Omschrijving", u"Bedrag", u"Saldo"},
         {{u"02-01-2019", u"HUUR", u"-750,00", u"1.250,00"},
          {u"03-01-2019", u"SALARIS", u"2.500,00", u"3.750,00"}}},
        {"Russian",
         {u"Дата", u"Назначение платежа", u"Списание", u"Зачисление", u"Остаток"},
         {{u"02.01.2019", u"Аренда офиса", u"750,00", u"", u"1 250,00"},
          {u"03.01.2019", u"Оплата по счету", u"", u"2 500,00", u"3 750,00"}}},
        {"French, headings with an apostrophe",
         {u"Date de l'op\u00e9ration", u"Nature de l'op\u00e9ration", u"Montant", u"Solde"},
         {{u"02/01/2019", u"LOYER", u"-750,00", u"1.250,00"},
          {u"03/01/2019", u"SALAIRE", u"2.500,00", u"3.750,00"}}},
        {"Polish",
         {u"Data operacji", u"Opis", u"Kwota", u"Saldo"},
         {{u"02.01.2019", u"CZYNSZ", u"-750,00", u"1 250,00"},
          {u"03.01.2019", u"WYNAGRODZENIE", u"2 500,00", u"3 750,00"}}},
        {"Turkish",
         {u"Tarih", u"Açıklama", u"Tutar", u"Bakiye"},
         {{u"02.01.2019", u"KIRA", u"-750,00", u"1.250,00"},
          {u"03.01.2019", u"MAAS", u"2.500,00", u"3.750,00"}}},
        {"Swedish",
         {u"Bokföringsdatum", u"Text", u"Belopp", u"Saldo"},
         {{u"2019-01-02", u"HYRA", u"-750,00", u"1 250,00"},
          {u"2019-01-03", u"LON", u"2 500,00", u"3 750,00"}}},
        {"Chinese",
         {u"交易日期", u"摘要", u"交易金额", u"账户余额"},
         {{u"2019-01-02", u"转账-房租", u"-750.00", u"1,250.00"},
          {u"2019-01-03", u"工资入账", u"2,500.00", u"3,750.00"}}},
        {"Japanese",
         {u"日付", u"摘要", u"出金", u"入金", u"残高"},
         {{u"2019/01/02", u"家賃", u"750", u"", u"1,250"},
          {u"2019/01/03", u"給与", u"", u"2,500", u"3,750"}}},
    };
    std::vector<TLayoutCase> cases;
    for (const TLanguageCase& language : Languages) {
        // rows points at the first row; rows[k].begin()[1] is row k's second cell, the
        // description, which U8 turns into UTF-8 for the expected line.
        const auto rows = language.Rows.begin();
        const std::string rent = U8(rows[0].begin()[1]);
        const std::string salary = U8(rows[1].begin()[1]);
        // end()[-1] is the last heading. Only when it is an exact balance word does the case
        // expect the balances 1250.00 and 3750.00; otherwise it expects 0.00, as every case here
        // without a balance column does.
        const bool balance = MatchExact(language.Headings.end()[-1], BalanceWords);
        // Each expected line is tab-separated: the ISO date, the signed amount with a dot, the
        // description as payee and again as memo, an empty check number, then the balance. The
        // dates 02.01.2019 and 03.01.2019 read as 2 and 3 January only with the day first, the
        // order the last field gives.
        cases.push_back({language.Language,
                         Table(language.Headings, language.Rows),
                         {"2019-01-02\t-750.00\t" + rent + "\t" + rent + "\t\t" +
                              (balance ? "1250.00" : "0.00"),
                          "2019-01-03\t2500.00\t" + salary + "\t" + salary + "\t\t" +
                              (balance ? "3750.00" : "0.00")},
                         u"d/m/y"});
    }
    Check(cases);
}

// In the first case "Paid" over "out" at 1320 and "Paid" over "in" at 1620 name the money columns
// only as pairs, so 750.00 at 1330 is money out (-750.00) and 2,500.00 at 1630 money in. In the
// second, each Chinese heading stands over an English one at the same left, and the two lines
// still give one header of five columns, reading the same rows to the same lines.
TEST_F(HeadingLayoutsTest, HeadingsPrintedOverTwoLines)
{
    // In the German case "Beleg-" over "datum" at 100 and "Buchungs-" over "datum" at 260 give two
    // date columns, and the date comes from the first: 02.07.19, not 03.07.19. "165,62 -" with a
    // trailing minus reads as -165.62; the foreign-currency cell joins the memo, while the payee
    // drops its figures and the comma. In the account case the long numbers under Debit and Credit
    // give no amounts; the Amount debit and Amount credit columns do, and no balance is read,
    // hence 0.00.
    Check({
        {"a heading named only by its two lines together ('Paid' over 'out')",
         {{u"Date", 500, 100, 100},
          {u"Details", 500, 400, 150},
          {u"Paid", 500, 1320, 90},
          {u"Paid", 500, 1620, 90},
          {u"Balance", 500, 1900, 150},
          {u"out", 540, 1330, 60},
          {u"in", 540, 1640, 40},
          {u"02/01/2019", 600, 100, 150},
          {u"RENT", 600, 400, 100},
          {u"750.00", 600, 1330, 120},
          {u"1,250.00", 600, 1930, 150},
          {u"03/01/2019", 660, 100, 150},
          {u"SALARY", 660, 400, 120},
          {u"2,500.00", 660, 1630, 140},
          {u"3,750.00", 660, 1930, 150}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00"},
         u"d/m/y"},
        {"headings in two languages, one above the other",
         {{u"交易日期", 500, 100, 160},
          {u"摘要", 500, 400, 80},
          {u"支出", 500, 1330, 80},
          {u"存入", 500, 1630, 80},
          {u"余额", 500, 1930, 80},
          {u"Date", 540, 100, 100},
          {u"Description", 540, 400, 180},
          {u"Withdrawal", 540, 1300, 160},
          {u"Deposit", 540, 1600, 130},
          {u"Balance", 540, 1900, 130},
          {u"2019-01-02", 600, 100, 150},
          {u"RENT", 600, 400, 100},
          {u"750.00", 600, 1330, 120},
          {u"1,250.00", 600, 1930, 150},
          {u"2019-01-03", 660, 100, 150},
          {u"SALARY", 660, 400, 120},
          {u"2,500.00", 660, 1630, 140},
          {u"3,750.00", 660, 1930, 150}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00"},
         u"d/m/y"},
        {"words broken over two lines name a date column; the amount in another currency is "
         "no amount of the account's and goes to the memo, the one in its currency is",
         {{u"Beleg-", 480, 100, 90},
          {u"Buchungs-", 480, 260, 130},
          {u"Betrag in", 480, 1330, 130},
          {u"Betrag", 480, 1650, 100},
          {u"Verwendungszweck", 500, 450, 250},
          {u"datum", 520, 100, 80},
          {u"datum", 520, 260, 80},
          {u"Fremdwährung", 520, 1300, 180},
          {u"in EUR", 520, 1650, 90},
          {u"02.07.19", 600, 100, 120},
          {u"03.07.19", 600, 260, 120},
          {u"HOTEL BELVEDERE, PRAHA", 600, 450, 380},
          {u"CZK 4.162,03", 600, 1320, 170},
          {u"165,62 -", 600, 1640, 120},
          {u"05.07.19", 660, 100, 120},
          {u"06.07.19", 660, 260, 120},
          {u"REWE Markt, Koeln", 660, 450, 280},
          {u"87,57 -", 660, 1650, 110}},
         {"2019-07-02\t-165.62\tHOTEL BELVEDERE PRAHA CZK\tHOTEL BELVEDERE, PRAHA CZK "
          "4.162,03\t\t0.00",
          "2019-07-05\t-87.57\tREWE Markt Koeln\tREWE Markt, Koeln\t\t0.00"},
         u"d/m/y"},
        {"a heading over two headings of the line below names both: accounts, not money",
         {{u"Date", 500, 100, 100},
          {u"Account", 480, 470, 120},
          {u"Amount debit", 500, 1300, 200},
          {u"Amount credit", 500, 1600, 200},
          {u"Description", 500, 1900, 200},
          {u"Debit", 540, 330, 80},
          {u"Credit", 540, 660, 90},
          {u"02/01/2019", 600, 100, 150},
          {u"40802810937184056213", 600, 300, 240},
          {u"40702810123040048291", 600, 600, 240},
          {u"750.00", 600, 1330, 120},
          {u"RENT", 600, 1900, 100},
          {u"03/01/2019", 660, 100, 150},
          {u"40702810504010067142", 660, 300, 240},
          {u"40802810937184056213", 660, 600, 240},
          {u"2,500.00", 660, 1630, 140},
          {u"SALARY", 660, 1900, 120}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t0.00", "2019-01-03\t2500.00\tSALARY\tSALARY\t\t0.00"},
         u"d/m/y"},
        {"a text column set flush left under its heading centred over it: the words before "
         "the heading are its own; the lines of a row above its date belong to the row",
         {{u"Date", 500, 100, 100},
          {u"Amount", 500, 700, 120},
          {u"Reference", 500, 1000, 200},
          {u"Payment purpose", 500, 1700, 250},
          {u"BANK 044525769", 580, 1250, 250},
          {u"Services under contract", 580, 1550, 420},
          {u"02/01/2019", 610, 100, 150},
          {u"-750.00", 610, 700, 120},
          {u"581", 610, 1050, 50},
          {u"418, project Alpha", 640, 1550, 320},
          {u"03/01/2019", 760, 100, 150},
          {u"2,500.00", 760, 700, 140},
          {u"582", 760, 1050, 50},
          {u"BANK 044030914", 760, 1250, 250},
          {u"Invoice 742 paid in full", 760, 1550, 420}},
         {"2019-01-02\t-750.00\tServices under contract project Alpha\tServices under "
          "contract 418, project Alpha\t\t0.00",
          "2019-01-03\t2500.00\tInvoice paid in full\tInvoice 742 paid in full\t\t0.00"},
         u"d/m/y"},
        {"'Transaction' over 'Amount' after the date heading names the amount, not the "
         "description",
         {{u"Trans", 500, 100, 90},
          {u"Transaction", 500, 1300, 170},
          {u"Balance", 500, 1620, 130},
          {u"Date", 540, 100, 70},
          {u"Ulvenk", 540, 400, 100},
          {u"Amount", 540, 1320, 120},
          {u"02/01/2019", 600, 100, 150},
          {u"RENT", 600, 400, 100},
          {u"-750.00", 600, 1330, 120},
          {u"1,250.00", 600, 1620, 150},
          {u"03/01/2019", 660, 100, 150},
          {u"SALARY", 660, 400, 120},
          {u"2,500.00", 660, 1330, 140},
          {u"3,750.00", 660, 1620, 150}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00"},
         u"d/m/y"},
        {"the first lines of two columns a column gap apart ('Data' and 'Valor') are two "
         "headings, though together they spell a third",
         {{u"Data", 500, 100, 80},
          {u"Valor", 500, 1340, 90},
          {u"Saldo", 500, 1640, 90},
          {u"movimento", 540, 100, 180},
          {u"Descri\u00e7\u00e3o", 540, 400, 170},
          {u"(EUR)", 540, 1340, 90},
          {u"(EUR)", 540, 1640, 90},
          {u"2020/03/01", 600, 100, 180},
          {u"UBER *TRIP", 600, 400, 200},
          {u"81,13-", 600, 1320, 110},
          {u"8.739,52", 600, 1600, 140},
          {u"2020/03/05", 660, 100, 180},
          {u"JUROS CREDORES", 660, 400, 280},
          {u"441,56", 660, 1320, 110},
          {u"9.181,08", 660, 1600, 140}},
         {"2020-03-01\t-81.13\tUBER TRIP\tUBER *TRIP\t\t8739.52",
          "2020-03-05\t441.56\tJUROS CREDORES\tJUROS CREDORES\t\t9181.08"},
         u"d/m/y"},
    });
}

// In the first case the date order is month first, so 01/05/2019 is 5 January, and it is the Post
// Date column, the first, that gives the date; the Trans Date beside it is dropped. The German
// value dates, under Valuta, Wert or a heading no list names, appear in neither payee nor memo,
// and "-12,50" with a comma decimal reads as -12.50.
TEST_F(HeadingLayoutsTest, SecondDateColumnsAndTimesOfDay)
{
    // The time-of-day cases give only the date: a space, a T, a comma or an AM/PM suffix after the
    // date each leave the date intact. Where the time is its own run, beside the date at 270 or on
    // a lower line (700 under the row at 660, 820 under 780), it makes no row of its own: three
    // rows give three lines.
    Check({
        {"a posting date beside the transaction date: the first date column gives the date",
         Table({u"Post Date", u"Trans Date", u"Description", u"Amount"},
               {{u"01/05/2019", u"01/03/2019", u"COFFEE", u"-12.50"},
                {u"01/07/2019", u"01/06/2019", u"REFUND", u"40.00"}}),
         {"2019-01-05\t-12.50\tCOFFEE\tCOFFEE\t\t0.00",
          "2019-01-07\t40.00\tREFUND\tREFUND\t\t0.00"},
         u"m/d/y"},
        {"a value date beside the booking date goes into no description",
         Table({u"Buchungstag", u"Valuta", u"Vorgang", u"Betrag"},
               {{u"02.01.2019", u"01.01.2019", u"MIETE", u"-12,50"},
                {u"03.01.2019", u"04.01.2019", u"GEHALT", u"40,00"}}),
         {"2019-01-02\t-12.50\tMIETE\tMIETE\t\t0.00", "2019-01-03\t40.00\tGEHALT\tGEHALT\t\t0.00"},
         u"d/m/y"},
        {"a value date under \"Wert\", a word that also heads amounts: its dates are none",
         Table({u"Buchung", u"Wert", u"Vorgang", u"Betrag"},
               {{u"02.01.2019", u"01.01.2019", u"MIETE", u"-12,50"},
                {u"03.01.2019", u"04.01.2019", u"GEHALT", u"40,00"}}),
         {"2019-01-02\t-12.50\tMIETE\tMIETE\t\t0.00", "2019-01-03\t40.00\tGEHALT\tGEHALT\t\t0.00"},
         u"d/m/y"},
        {"the same under a heading no list names",
         Table({u"Date", u"Cleared", u"Description", u"Amount"},
               {{u"02.01.2019", u"01.01.2019", u"RENT", u"-12,50"},
                {u"03.01.2019", u"04.01.2019", u"SALARY", u"40,00"}}),
         {"2019-01-02\t-12.50\tRENT\tRENT\t\t0.00", "2019-01-03\t40.00\tSALARY\tSALARY\t\t0.00"},
         u"d/m/y"},
        {"a date cell that prints the time of day too",
         Table({u"Date", u"Description", u"Amount"}, {{u"15.07.2019 10:42", u"CAFE", u"-4,50"},
                                                      {u"16.07.2019 09:05:33", u"REFUND", u"12,00"},
                                                      {u"2019-07-17T18:20", u"BOOKS", u"-20,00"},
                                                      {u"18/07/2019 2:05 PM", u"TAXI", u"-9,00"},
                                                      {u"19/07/2019, 21:15", u"HOTEL", u"-80,00"}}),
         {"2019-07-15\t-4.50\tCAFE\tCAFE\t\t0.00", "2019-07-16\t12.00\tREFUND\tREFUND\t\t0.00",
          "2019-07-17\t-20.00\tBOOKS\tBOOKS\t\t0.00", "2019-07-18\t-9.00\tTAXI\tTAXI\t\t0.00",
          "2019-07-19\t-80.00\tHOTEL\tHOTEL\t\t0.00"},
         u"d/m/y"},
        {"the time of day set apart from the date in its cell, beside it or under it",
         {{u"Date", 500, 100, 100},
          {u"Description", 500, 500, 200},
          {u"Amount", 500, 1300, 150},
          {u"15/07/2019", 580, 100, 150},
          {u"10:42", 580, 270, 80},
          {u"CAFE", 580, 500, 100},
          {u"-4,50", 580, 1330, 100},
          {u"16/07/2019", 660, 100, 150},
          {u"REFUND", 660, 500, 150},
          {u"12,00", 660, 1330, 100},
          {u"09:05:33", 700, 100, 130},
          {u"17/07/2019", 780, 100, 150},
          {u"BOOKS", 780, 500, 120},
          {u"-20,00", 780, 1330, 100},
          {u"18:20", 820, 100, 80}},
         {"2019-07-15\t-4.50\tCAFE\tCAFE\t\t0.00", "2019-07-16\t12.00\tREFUND\tREFUND\t\t0.00",
          "2019-07-17\t-20.00\tBOOKS\tBOOKS\t\t0.00"},
         u"d/m/y"},
    });
}

// A day's rows print the date on the first of them and the balance on the last; each row's
// type code stands before its details, which run over two lines with the amount on the second.
TEST_F(HeadingLayoutsTest, RowsGroupedByDay)
{
    // Runs here carry a fifth value, the height (43 or 45). The brought-forward and
    // carried-forward lines give no transactions. Rows without a date take the day's date above
    // them, e.g. the three rows after 14 Apr 25, and only the day's last row carries a balance
    // (574.64), the others 0.00. Amounts at 1547 under Paid out at 1456 are negative; 50.00 at
    // 1892 under Paid in at 1824 is positive. The type code at 470 (BP, TFR, DR, CR) leads the
    // payee, which leaves out all-digit words such as 123123 that the memo keeps.
    Check({
        {"the date and the balance printed once for the day's rows",
         {{u"Date", 1878, 222, 68, 43},
          {u"Payment type and details", 1878, 485, 404, 43},
          {u"Paid out", 1878, 1456, 156, 43},
          {u"Paid in", 1878, 1824, 134, 43},
          {u"Balance", 1878, 2137, 150, 43},
          {u"10 Apr 25", 1993, 222, 139, 45},
          {u"BALANCE BROUGHT FORWARD", 1993, 584, 515, 45},
          {u"656.04", 1993, 2205, 90, 45},
          {u"14 Apr 25", 2036, 222, 134, 43},
          {u"BP", 2036, 470, 39, 43},
          {u"Grace Kelly", 2036, 584, 158, 43},
          {u"Jason Gaol n Grub", 2083, 584, 247, 43},
          {u"30.00", 2083, 1547, 73, 43},
          {u"TFR", 2131, 470, 60, 43},
          {u"123123 11111111", 2131, 584, 240, 43},
          {u"INTERNET TRANSFER", 2178, 584, 340, 43},
          {u"26.40", 2178, 1547, 73, 43},
          {u"TFR", 2226, 470, 60, 43},
          {u"123123 11111111", 2226, 584, 240, 43},
          {u"INTERNET TRANSFER", 2273, 584, 340, 43},
          {u"25.00", 2273, 1547, 73, 43},
          {u"574.64", 2273, 2205, 90, 43},
          {u"22 Apr 25", 2321, 222, 134, 43},
          {u"TFR", 2321, 470, 60, 43},
          {u"123123 11111111", 2321, 584, 240, 43},
          {u"INTERNET TRANSFER", 2368, 584, 340, 43},
          {u"84.00", 2368, 1547, 73, 43},
          {u"DR", 2416, 470, 45, 43},
          {u"GIC ISA A/C Fee", 2416, 584, 238, 43},
          {u"0.47", 2416, 1566, 57, 43},
          {u"490.17", 2416, 2205, 90, 43},
          {u"06 May 25", 2463, 222, 143, 43},
          {u"CR", 2463, 470, 43, 43},
          {u"STILLS/NASH", 2463, 584, 207, 43},
          {u"50.00", 2463, 1892, 73, 43},
          {u"540.17", 2463, 2205, 90, 43},
          {u"06 May 25", 2560, 222, 143, 43},
          {u"BALANCE CARRIED FORWARD", 2560, 584, 515, 43},
          {u"540.17", 2560, 2205, 90, 43}},
         {"2025-04-14\t-30.00\tBP Grace Kelly Jason Gaol n Grub\tBP Grace Kelly Jason Gaol n "
          "Grub\t\t0.00",
          "2025-04-14\t-26.40\tTFR INTERNET TRANSFER\tTFR 123123 11111111 INTERNET "
          "TRANSFER\t\t0.00",
          "2025-04-14\t-25.00\tTFR INTERNET TRANSFER\tTFR 123123 11111111 INTERNET "
          "TRANSFER\t\t574.64",
          "2025-04-22\t-84.00\tTFR INTERNET TRANSFER\tTFR 123123 11111111 INTERNET "
          "TRANSFER\t\t0.00",
          "2025-04-22\t-0.47\tDR GIC ISA A/C Fee\tDR GIC ISA A/C Fee\t\t490.17",
          "2025-05-06\t50.00\tCR STILLS/NASH\tCR STILLS/NASH\t\t540.17"},
         u"d/m/y"},
    });
}

// A heading row of words no list knows over rows that print a code before their date: the
// cells under each heading say what its column is.
TEST_F(HeadingLayoutsTest, HeadingRowsNamedByTheirCells)
{
    // Headings no list knows are named by their cells: codes, then dates, words and figures.
    // "02-01-19 09:44" reads as 2 January 2019, and "750.00-" as -750.00. Amounts at 1770 under
    // Withdrawal at 1700 are money out and 1450 under Deposit at 1400 money in. The untaken (EUR)
    // column is found as a balance because its figures chain: 1,250.00 + 2,500.00 = 3,750.00, then
    // 3,750.00 - 4.50 = 3,745.50. The Devreden Bakiye line gives no transaction, and the TL signs
    // read as plain signs; D and A flags under Zk make 750.00 and 4.50 negative and 2,500.00
    // positive.
    Check({
        {"made-up words over a code, a date, words, the amount and the balance",
         {{u"Ident", 500, 100, 100},
          {u"Zorvet", 500, 400, 100},
          {u"Ulvenk", 500, 700, 100},
          {u"Kelmit", 500, 1400, 100},
          {u"Hestrup", 500, 1700, 120},
          {u"E2A5G1EP94", 580, 100, 220},
          {u"02/01/2019", 580, 400, 150},
          {u"RENT", 580, 700, 100},
          {u"-750.00", 580, 1380, 120},
          {u"1,250.00", 580, 1670, 150},
          {u"HWMU2T4WXS", 640, 100, 220},
          {u"03/01/2019", 640, 400, 150},
          {u"SALARY", 640, 700, 120},
          {u"2,500.00", 640, 1360, 140},
          {u"3,750.00", 640, 1670, 150}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00"},
         u"d/m/y"},
        {"the money headings over two lines, the balance named by the line above",
         {{u"Kelmit", 460, 1400, 100},
          {u"Saldo", 460, 1700, 100},
          {u"Receipt no.", 500, 100, 180},
          {u"Zorvet", 500, 400, 100},
          {u"Ulvenk", 500, 700, 100},
          {u"(NOK)", 500, 1400, 100},
          {u"(NOK)", 500, 1700, 100},
          {u"E2A5G1EP94", 580, 100, 220},
          {u"02-01-19 09:44", 580, 400, 230},
          {u"RENT", 580, 700, 100},
          {u"750.00-", 580, 1380, 120},
          {u"1250.00", 580, 1670, 130},
          {u"HWMU2T4WXS", 640, 100, 220},
          {u"03-01-19 10:05", 640, 400, 230},
          {u"SALARY", 640, 700, 120},
          {u"2500.00", 640, 1380, 120},
          {u"3750.00", 640, 1670, 130}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00"},
         u"d/m/y"},
        {"money in and out named over their currency, a heading row of its own refused",
         {{u"Receipt", 460, 100, 130},
          {u"Deposit", 460, 1400, 120},
          {u"Withdrawal", 460, 1700, 170},
          {u"Number", 500, 100, 130},
          {u"Zorvet", 500, 400, 100},
          {u"Ulvenk", 500, 700, 100},
          {u"(USD)", 500, 1420, 90},
          {u"(USD)", 500, 1720, 90},
          {u"E2A5G1EP94", 580, 100, 220},
          {u"02/01/2019", 580, 400, 150},
          {u"RENT", 580, 700, 100},
          {u"750.00", 580, 1770, 100},
          {u"HWMU2T4WXS", 640, 100, 220},
          {u"03/01/2019", 640, 400, 150},
          {u"SALARY", 640, 700, 120},
          {u"2500.00", 640, 1450, 110}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t0.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t0.00"},
         u"d/m/y"},
        {"a balance column whose heading was not taken, found by its figures chaining",
         {{u"Date", 500, 100, 100},
          {u"Description", 500, 400, 200},
          {u"Amount", 500, 1400, 130},
          {u"(EUR)", 500, 1700, 90},
          {u"02/01/2019", 580, 100, 150},
          {u"RENT", 580, 400, 100},
          {u"-750.00", 580, 1380, 120},
          {u"1,250.00", 580, 1670, 150},
          {u"03/01/2019", 640, 100, 150},
          {u"SALARY", 640, 400, 120},
          {u"2,500.00", 640, 1360, 140},
          {u"3,750.00", 640, 1670, 150},
          {u"04/01/2019", 700, 100, 150},
          {u"COFFEE", 700, 400, 120},
          {u"-4.50", 700, 1410, 90},
          {u"3,745.50", 700, 1670, 150}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00",
          "2019-01-04\t-4.50\tCOFFEE\tCOFFEE\t\t3745.50"},
         u"d/m/y"},
        {"made-up words over rows that begin with their date, a balance line among them",
         {{u"Plimsk", 500, 100, 100},
          {u"Ulvenk", 500, 400, 100},
          {u"Kelmit", 500, 1400, 100},
          {u"Bakiye (TRY)", 500, 1700, 180},
          {u"02/01/2019", 580, 100, 150},
          {u"Devreden Bakiye", 580, 400, 250},
          {u"TL 2,000.00", 580, 1690, 170},
          {u"02/01/2019", 640, 100, 150},
          {u"RENT", 640, 400, 100},
          {u"-TL 750.00", 640, 1360, 140},
          {u"TL 1,250.00", 640, 1690, 170},
          {u"03/01/2019", 700, 100, 150},
          {u"SALARY", 700, 400, 120},
          {u"+TL 2,500.00", 700, 1330, 170},
          {u"TL 3,750.00", 700, 1690, 170}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t1250.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t3750.00"},
         u"d/m/y"},
        {"the same with a debit and credit flag under a heading no list knows: read by each "
         "row's cells",
         {{u"Plimsk", 500, 100, 100},
          {u"Ulvenk", 500, 400, 100},
          {u"Kelmit", 500, 1400, 100},
          {u"Zk", 500, 1560, 40},
          {u"02/01/2019", 580, 100, 150},
          {u"RENT", 580, 400, 100},
          {u"750.00", 580, 1380, 120},
          {u"D", 580, 1560, 20},
          {u"03/01/2019", 640, 100, 150},
          {u"SALARY", 640, 400, 120},
          {u"2,500.00", 640, 1360, 140},
          {u"A", 640, 1560, 20},
          {u"04/01/2019", 700, 100, 150},
          {u"COFFEE", 700, 400, 120},
          {u"4.50", 700, 1410, 90},
          {u"D", 700, 1560, 20}},
         {"2019-01-02\t-750.00\tRENT\tRENT\t\t0.00",
          "2019-01-03\t2500.00\tSALARY\tSALARY\t\t0.00",
          "2019-01-04\t-4.50\tCOFFEE\tCOFFEE\t\t0.00"},
         u"d/m/y"},
    });
}

} // namespace
