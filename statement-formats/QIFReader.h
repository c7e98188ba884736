#pragma once
// The reading side of QIF: a QIF file into accounts, transactions with their split parts and
// investment fields, categories and securities of the statement model, and the account-list
// block of a QIF file. The writing side, whose remap codes (TQIFParser::SetRemap) the reader
// applies, is TQIFParser in model/QIFParser.h; the model cannot reach this folder, so the two
// sides are two classes.
//
// Class-level operations only; the reader keeps nothing between calls apart from what it
// changes in the model: the preferred date order, the securities registry and the accounts it
// creates, which stay in ParsedAccounts() while they hold transactions.

#include "model/ParsedTransaction.h"
#include "model/Runtime.h"

#include <vector>

// One QIF line taken apart by getQIFValue.
struct TagValue
{
    String Tag;
    String SubTag;
    String Value;
    String FullValue;
};

// The line trimmed and, when it is longer than one character and starts with a double quote,
// without that quote (and a closing one). Tag: the first character, the first two for "K...";
// FullValue: the rest; Value: FullValue, except for "M" and "!" lines holding a colon, whose
// SubTag and Value are the trimmed texts before and after the first colon.
TagValue getQIFValue(const String& line);

class TQIFReader
{
public:
    TQIFReader() = delete;

    // Reads the file (DecodeStatementText) and runs ParseStrings on its lines. Never raises: a
    // file that cannot be read or is refused gives 0, and ErrorMessage (when given) receives
    // the reason; it is cleared otherwise. Warnings: as for ParseStrings, and the NUL
    // characters left out.
    static int ParseFile(const String& filename, const TLoadCallback& LoadCallback,
                         const TImportItemCallback& ViewCallback,
                         const TImportCategoryItemCallback& ViewCategoryCallback,
                         const TImportMemorizedItemCallback& ViewMemorizedCallback,
                         const TImportResetCallback& ResetCallback, const String& aDateFormat,
                         const String& aCurrency, String* ErrorMessage = nullptr,
                         std::vector<String>* Warnings = nullptr);

    // Reads the lines; returns the number of transactions finished (their rows 1 to n).
    // - LoadCallback(0, 0) at the start, (1, n) before every line (false ends the reading, and
    //   the pending record is taken as it stands), (2, 0) at the end, also when an error
    //   leaves the reader.
    // - ViewCallback receives each transaction, ViewMemorizedCallback each memorized one and
    //   ViewCategoryCallback each category; the receiver takes the object over. Without the
    //   callback, transactions stay with their account (which then owns them) and categories
    //   are discarded. ResetCallback is not called.
    // - filename: its file-name part names the accounts the file does not name; aDateFormat:
    //   the day-month-year order of the dates (also made the recogniser's preferred order);
    //   aCurrency: the currency of every account created.
    // - Warnings (when given) receives a sentence, naming the line, for each transaction left
    //   out: one without a date (memorized ones need none), and a last one without its "^",
    //   inside which the file ends (unless LoadCallback ended the reading).
    // Raises EStatementFormatError, naming the line, for a date or an amount that cannot be
    // read (at the end of its record, so a file cut short keeps the records before), for a
    // file with neither a QIF header nor a record end ("^"), which is no QIF file, and for a
    // file that holds more than a statement can; exceptions of the callbacks pass through.
    static int ParseStrings(const TStringList& list, const String& filename,
                            const TLoadCallback& LoadCallback,
                            const TImportItemCallback& ViewCallback,
                            const TImportCategoryItemCallback& ViewCategoryCallback,
                            const TImportMemorizedItemCallback& ViewMemorizedCallback,
                            const TImportResetCallback& ResetCallback, const String& aDateFormat,
                            const String& aCurrency, std::vector<String>* Warnings = nullptr);

    // Inserts at the top of QIFLines the account list of a QIF file: "!OPTION:AUTOSWITCH", an
    // "N" (name), "T" (QIF type) and "^" line for every account of AccList (nullptr entries
    // are skipped), "!CLEAR:AUTOSWITCH" and "!OPTION:AUTOSWITCH". Returns QIFLines.
    static TStringList& QIFAccountListInfo(const std::vector<TParsedAccount*>& AccList,
                                           TStringList& QIFLines, const String& DefaultAccountType,
                                           const String& DefaultAccountLabel);
};
