#pragma once
// TOFXParser: the statement model written as the lines of an OFX 1.02 file in its SGML form
// (OFXWriter.cpp), and OFX or QFX files, SGML or XML, read back into it (OFXReader.cpp).
// Class-level operations only; the settings are process-wide and last until changed.
//
// The writer appends lines to a caller's list; it opens no file and chooses no byte encoding
// (the header only declares the charset of the "Encoding" setting). The reader scans the text
// for tags, pairs each tag with the text up to the next "<" and drives a small state machine
// from the pairs: end tags are optional except for the aggregates it watches.

#include "model/ParsedTransaction.h"
#include "model/Runtime.h"

#include <vector>

class TOFXParser
{
public:
    TOFXParser() = delete;

    // ---- Settings (initial values in brackets)

    // Position of the chosen entry of the OFX version list [0: "Regular OFX"]. Entries other
    // than "Regular OFX" are recognised only once FillOFXVersions has given them positions.
    static void SetOFXVersion(int value);
    static int OFXVersion();
    // Position in the QFX version list [-3: none]; only "YNAB" changes the output.
    static void SetQFXVersion(int value);
    static int QFXVersion();
    // "Western" (ASCII reduction, charset 1252), "UTF8", "Unicode", "Polish", "Hebrew" or
    // "Japanese" ["Western"].
    static void SetEncoding(const String& value);
    static const String& Encoding();
    // Trimmed; an empty text restores the initial value ["10000001"].
    static void SetDefaultAccountID(const String& value);
    static const String& GetDefaultAccountID();
    // Trimmed; an empty text restores the initial value ["122000661"].
    static void SetDefaultBankID(const String& value);
    static const String& GetDefaultBankID();
    static void SetDefaultCurrency(const String& value); // ["USD"]
    static const String& GetDefaultCurrency();
    // Always write Currency (which also becomes the default currency) when Force is set.
    static void SetForceCurrency(bool Force, const String& Currency);
    // Account type text for accounts of type code 0 ["CHECKING"].
    static void SetDefaultAccountType(const String& value);
    static const String& GetDefaultAccountType();
    static void SetBranchID(const String& value);     // trimmed; written only when not empty [""]
    static void SetAddDescriptionToPayee(bool value); // payee + " " + memo [false]
    // Any non-empty check number marks a check; when false only a non-zero integer [true].
    static void SetNonNumericChecks(bool value);
    static void SetCloseAllTags(bool value); // element lines get their end tag [false]
    // FITIDs are generated even for transactions with a reference [false].
    static void SetGenerateUniqueReference(bool value);
    // Generated FITIDs come from the transaction's date, amount and payee [false].
    static void SetDeterministicReference(bool value);
    // The account's own bank ID instead of the default one [false].
    static void SetKeepAsInSource(bool value);
    // Memos are cut to MemoLimit characters [true, 255].
    static void SetLimitMemo(bool value, int MemoLimit);
    // Split parts are written as records of their own instead of the parent [true].
    static void MakeSplitTransactionsSeparate(bool value);
    // Every setting back to its initial value (the version lists unfilled again).
    static void ResetOptions();

    // ---- Lists (each replaces the content of the list it is given)

    static void FillOFXVersions(TStringList& list);
    static void FillQFXVersions(TStringList& list);
    static void FillOFXEncoding(TStringList& list);
    static void FillCurrencies(TStringList& list);

    // ---- Writing (each appends lines to OFXLines)

    // Header lines and the sign-on block; INTUBID is not used.
    static void AddOFXHeader(TStringList& OFXLines, const String& INTUBID);
    // Open and close the message-set block of the account's type.
    static void AddAccountTypeHeader(TStringList& OFXLines, const TParsedAccount& A);
    static void AddAccountTypeFooter(TStringList& OFXLines, const TParsedAccount& A);
    // Open and close the statement of the account.
    static void AddAccountHeader(TStringList& OFXLines, const TParsedAccount& A);
    static void AddAccountFooter(TStringList& OFXLines, const TParsedAccount& A);
    // One STMTTRN record, or one for each part of a split transaction (the parts take the
    // parent's date and a payee and memo built from it). T's check number loses "<", ">" and
    // "<br>" (the transaction keeps that change).
    static void AddTransaction(TStringList& OFXLines, TParsedTransaction& T);
    // The security list.
    static void OFXSecurities(TStringList& OFXLines, const TSecurityList& LSecurities);
    static void AddOFXFooter(TStringList& OFXLines);
    // A whole file: the header, every account with its transactions (split parts through
    // their parent), the securities registry when it holds any, the footer.
    static void AddOFXFile(TStringList& OFXLines, const std::vector<TParsedAccount*>& Accounts);

    // One element line: OFXTag and the trimmed value, with the end tag when CloseThisTag or
    // the CloseAllTags setting is set; nothing for a value that trims to nothing.
    static void AddOFXTag(TStringList& OFXLines, const String& OFXTag, const String& value,
                          bool CloseThisTag);
    // The same after taking every "<" and ">" out of the value.
    static void TransactionItemToOFX(TStringList& OFXLines, const String& OFXType,
                                     const String& OFXValue);

    // "YYYYMMDDHHMMSS.000[zone]" (ADateFormat, a FormatDateTime pattern, replaces the digits);
    // the version in force overrides the layout, and the zone is the local offset from UTC in
    // whole hours in force at that date.
    static String OFXDateToStr(TDateTime d, const String& ADateFormat = String());
    static String OFXDateToStrShort(TDateTime d);
    // "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;".
    static String EscapeOFXString(const String& s);
    // With the "Western" encoding: characters outside ASCII become "?" and control characters
    // a blank; unchanged otherwise.
    static String NormalizeASCII(const String& s);
    // Upper-cased and trimmed; "BUY..." -> "BUY", "SELL..." -> "SELL".
    static String GetInvestmentAction(const String& s);
    // A process-wide counter: the next value, starting at 1.
    static int RowCounter();

    // ---- Reading

    // Reads the file (DecodeStatementText) and returns ParseStrings of its lines; raises
    // EStatementFormatError when the file cannot be read. Warnings: as for ParseStrings, and
    // the NUL characters left out.
    static int ParseFile(const String& FileName, const TLoadCallback& LoadCallback,
                         const TImportItemCallback& ViewCallback,
                         std::vector<String>* Warnings = nullptr);
    // Reads the lines into one account per statement; returns the number of transactions made.
    // LoadCallback: (0, 0) at the start, (1, transactions so far) before each pair and (1, index)
    // after each delivered transaction (false stops the reading, or that account's delivery),
    // (2, 0) at the end, also when an error leaves the reader. ViewCallback receives every
    // transaction kept and takes it over; without it they stay with their account.
    // Warnings (when given) receives a sentence, naming the line, for each transaction left out
    // (it has no date, or as a bank transaction no amount; its start tag is missing; the file
    // ends inside it) or ended without its end tag, and for a file that ends inside a
    // statement. Raises EStatementFormatError for a date or a number of a transaction that
    // cannot be read (naming its line), for lines without "<OFX>" or "<OFC>", which are no OFX
    // file, and for a file that holds more than a statement can.
    static int ParseStrings(const TStringList& Lines, const String& FileName,
                            const TLoadCallback& LoadCallback,
                            const TImportItemCallback& ViewCallback,
                            std::vector<String>* Warnings = nullptr);
    // "YYYYMMDDHHMMSS.XXX[zone]" read as written (the zone ignored); 0 when no valid date.
    static TDateTime OFXStrToDate(const String& s);
    // "&amp;" in any letter case -> "&".
    static String ConvertSpecialCharacters(const String& s);
};
