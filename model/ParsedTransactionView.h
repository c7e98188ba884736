#pragma once
// A transaction as a row of texts: one text per column of a fixed header, formatted for
// display or for output, and four row layouts for CSV files that other applications import
// (Mint, POSH, QB, Xero). Holds no transactions; the class keeps only its format texts, its
// cached caption lists and its own column positions (never the grid's).

#include "model/ParsedColumns.h"
#include "model/Runtime.h"

class TParsedTransaction;

class TParsedTransactionView
{
public:
    TParsedTransactionView() = delete;

    // One text per header column, in header order; builds the header when needed. output
    // selects the output formats, else the view formats; they stay current afterwards.
    static TStringList Row(const TParsedTransaction& T, bool output);
    // The same into existingRow, which is cleared first; returns existingRow.
    static TStringList& Row(const TParsedTransaction& T, bool output, TStringList& existingRow);
    // The text of header column N in the current formats; empty for a column that holds no
    // caption (every column before the header is built).
    static String ColumnValue(const TParsedTransaction& T, int N);
    // Built on first request and kept.
    static const TStringList& Header();
    static int ColumnCount();
    // Captions of right-aligned columns; built on first request and kept.
    static const TStringList& RightColumns();
    // The right-aligned captions followed by the date captions.
    static TStringList DateAmountColumns();
    // The positions of the header's captions; separate from ParsedColumnPositions().
    static const TParsedColumnPositions& ColumnPositions();

    static void SetViewDateFormat(const String& s);
    static void SetViewAmountFormat(const String& s);
    static void SetViewPriceFormat(const String& s);
    static void SetViewQuantityFormat(const String& s);
    static void SetOutputDateFormat(const String& s);
    static void SetOutputAmountFormat(const String& s);
    static void SetOutputPriceFormat(const String& s);
    static void SetOutputQuantityFormat(const String& s);
    // Copies the four output formats (output) or the four view formats into the current ones.
    static void SetFormats(bool output);
    // Back to the start-up state: initial formats, view formats current, no header built.
    static void Reset();

    // ---- CSV row layouts (header captions and one text per caption)
    static TStringList POSHHeader();
    static TStringList POSHRow(const TParsedTransaction& T);
    static TStringList XeroHeader();
    static TStringList XeroRow(const TParsedTransaction& T);
    static TStringList QBHeader();
    static TStringList QBRow(const TParsedTransaction& T);
    static TStringList MintHeader();
    static TStringList MintRow(const TParsedTransaction& T);
    // Every "€" replaced by "E".
    static String MintCleanup(const String& s);
    // One CSV line of the fields: a field holding the separator, a quote, a line break or
    // blanks at either end is quoted, its quotes doubled.
    static String CSVLine(const TStringList& fields, char16_t separator = u',');
};
