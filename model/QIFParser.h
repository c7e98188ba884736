#pragma once
// The writing side of QIF output: the receiving programs (targets) the user can pick, the
// date format each of them expects, the account header lines and one record per
// transaction. The file around them (block order, encoding) is assembled by the window.
//
// Every value written into a line has its control characters replaced by a blank, so text
// read from a statement can never end a line early or forge further QIF lines.

#include "model/Runtime.h"

#include <cstdint>

class TParsedAccount;
class TParsedTransaction;

// ---- Targets ----------------------------------------------------------------------------

// Indexes into the target list, in the order of the "QIF target:" box.
inline constexpr uint8_t QIFTargetQuicken2018 = 0;
inline constexpr uint8_t QIFTargetQuicken2017 = 1;
inline constexpr uint8_t QIFTargetQuicken2015 = 2;
inline constexpr uint8_t QIFTargetQuicken2014 = 3;
inline constexpr uint8_t QIFTargetBanktivity = 4;
inline constexpr uint8_t QIFTargetMSMoney = 5;
inline constexpr uint8_t QIFTargetNetSuite = 6;
inline constexpr uint8_t QIFTargetMYOB = 7;
inline constexpr uint8_t QIFTargetReckon = 8;
inline constexpr uint8_t QIFTargetYNAB = 9;
inline constexpr uint8_t QIFTargetQuicken2007Mac = 10;
inline constexpr uint8_t QIFTargetAccountEdge = 11;
inline constexpr uint8_t QIFTargetOldMSMoneyNonUS = 12;
inline constexpr uint8_t QIFTargetQuickenFrench2015 = 13;
inline constexpr uint8_t QIFTargetQuickenFrenchBefore2015 = 14;
inline constexpr int QIFTargetCount = 15;
// An empty selection in the target box.
inline constexpr uint8_t QIFNoTarget = 255;

// ---- Writer -----------------------------------------------------------------------------

class TQIFParser
{
public:
    TQIFParser() = delete;

    // Replaces the content of strings (when given) with the fifteen target names.
    static void AddQIFTargets(TStringList* strings);
    // The target's fixed date format, or empty when the user's choice applies (also for a
    // byte that is no target).
    static String OutputDateFormatForTarget(uint8_t QIFTarget);
    // Replaces the content of strings (when given) with the date formats the user chooses
    // from for a target without its own ("QIF Dates:"); the first is the choice until the user
    // makes one.
    static void AddQIFOutputDateFormats(TStringList* strings);
    // True when the target reads the "!ACCOUNT" block for an account of this QIF type.
    static bool TargetWritesAccountHeader(uint8_t QIFTarget, const String& QIFType);
    // True when the target reads the cleared ("C") line.
    static bool TargetWritesCleared(uint8_t QIFTarget);

    // "Bank", "CCard", "Cash", "Invst", "Oth A" or "Oth L" for an account type text (or the
    // default one when it is empty).
    static String QIFAccountType(const String& RawAccountType, const String& DefaultAccountType);
    // The header lines of account A (may be nullptr: the default label and type apply) into
    // QIFLines, which is cleared first; the "!ACCOUNT" block, when the target reads one, is
    // also appended to AccountLines. Returns QIFLines.
    static TStringList& QIFAccountInfo(const TParsedAccount* A, TStringList& QIFLines,
                                       TStringList& AccountLines, const String& DefaultAccountType,
                                       const String& DefaultAccountLabel, uint8_t QIFTarget);
    // The lines of one record into QIFLines, which is cleared first; "^" is the last line.
    // Amounts use "," as decimal separator when QIFDecimalComma, else "."; the process-wide
    // locale settings are never changed. T's reference loses its "+" signs (the transaction
    // keeps that change). Returns QIFLines.
    static TStringList& TransactionToQIF(TParsedTransaction& T, TStringList& QIFLines,
                                         bool QIFDecimalComma, int AmountDecimals,
                                         int SharesDecimals, bool AlwaysMarkCleared,
                                         uint8_t QIFTarget);
    // Adds QIFType + QIFValue (control characters blanked) when QIFValue is not empty.
    static void TransactionItemToQIF(TStringList& QIFLines, const String& QIFType,
                                     const String& QIFValue);
    // "BUY" for BUY..., "SELL" for SELL... (not BUYX, SELLX), else the action upper-cased.
    static String GetInvestmentAction(const String& RawAction);
    // "*" -> "-", "…" -> ".", "!" -> ".", "'" -> " ".
    static String Cleanup(const String& s);

    // The date in a QIF date format ("DD", "MM", "MMM", "YY", "YYYY"); "-", ".", "/" and "'"
    // print as they stand. Month names come from the locale settings.
    static String FormatQIFDate(TDateTime date, const String& dateFormat,
                                const TFormatSettings& settings);
    // The date as the target writes it: its fixed format, else the date format option.
    static String QIFDate(TDateTime date, uint8_t QIFTarget);
    // s with every control character (C0, DEL, C1, line and paragraph separators) replaced
    // by a blank.
    static String LineValue(const String& s);

    // ---- Options (process-wide, for the whole run)
    static void SetDateFormat(const String& s);
    static const String& DateFormat();
    // Category cut to 32 characters when on, to 255 when off.
    static void SetLimitCategory(bool value);
    // Payee and memo cut to 64 characters when on, to 255 when off.
    static void SetLimitMemo(bool value);
    // The reference stands in for an empty check number when on.
    static void SetPassTransactionID(bool value);
    // Kept for the readers and other writers; this writer does not read them.
    static void SetBuyChangeToReinvDiv(bool value);
    static void SetDuplicatePayeeMemo(bool value);
    static void SetUseMemoForPayee(bool value);
    static void SetRemap(uint8_t PayeeAs, uint8_t MemoAs, uint8_t CheckAs, uint8_t CategoryAs);
    // The four codes last given to SetRemap, for the QIF reader (RemapTransaction's order).
    struct TRemap
    {
        uint8_t PayeeAs = 0;
        uint8_t MemoAs = 0;
        uint8_t CheckAs = 0;
        uint8_t CategoryAs = 0;
    };
    static TRemap Remap();
    // Every option back to its initial value.
    static void ResetOptions();
};
