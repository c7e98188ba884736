#pragma once
// Reading a statement file's text for the QIF and OFX readers: the bytes are decoded as UTF-16
// when they are written so, as UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise
// (so a result never depends on the machine's locale), then split into lines without copying
// them. Also the error these readers raise, the notes on what they went on without, and the
// amounts both read.

#include "model/Runtime.h"

#include <string_view>
#include <vector>

// A statement file that cannot be read: missing, unreadable, too large, or holding data the
// reader refuses. The message names the file or the line and reads well on its own.
class EStatementFormatError : public Exception
{
public:
    using Exception::Exception;
};

// What a reader went on without, for its caller: one sentence each ("Line 12: ..."), in the
// order met. A damaged file may repeat one fault on every record, so only the first few of each
// kind are kept, and one sentence after them counts the rest.
class TReadNotes
{
public:
    // out may be null: nothing is kept then.
    explicit TReadNotes(std::vector<String>* out) : FOut(out) {}
    TReadNotes(const TReadNotes&) = delete;
    TReadNotes& operator=(const TReadNotes&) = delete;

    // kind: a small number the reader gives each fault; line: 1-based, 0 for the whole file.
    void Add(unsigned kind, size_t line, const String& text);
    // Counts what was left unsaid, once the reading is over.
    void Finish();

private:
    static constexpr size_t KeptPerKind = 5;
    struct TKind
    {
        unsigned Kind = 0;
        size_t Kept = 0;
        size_t More = 0;
        size_t LastLine = 0;
        // Where the last sentence kept stands in the caller's list.
        size_t LastIndex = 0;
    };
    std::vector<String>* FOut;
    std::vector<TKind> FKinds;
};

// True when bytes is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// UTF-16 (little or big endian) after its byte-order mark, or without one when the first
// characters are ASCII written so; else UTF-8 without its byte-order mark when valid, else
// Windows-1252. NUL characters are no text of a statement: they are left out, and notes (when
// given) says on which line the first stood.
String DecodeStatementText(std::string_view bytes, TReadNotes* notes = nullptr);
// The file's bytes; raises EStatementFormatError when it is no regular file that can be read
// (CheckReadableFile) or is larger than a statement can be.
std::string ReadStatementFile(const String& FileName);
// "Line 12: the amount "1.2.3" cannot be read.": the sentence both readers raise for a value
// (what: "date", "amount", ...) that does not read; a value of a damaged file may run for
// megabytes, so only its start is quoted.
String UnreadableValue(size_t line, const String& what, std::u16string_view value);
// An amount as a QIF or OFX file writes it, read strictly by the amount recogniser; false for
// a text that is no amount, carries more than one sign ("--5", "-(5)") or lies past
// TFormatLimits::MaxAmount either way, and value is then 0.
bool ReadFileAmount(const String& text, double& value);
// Whether the figure of an amount (its digits and the separators among them; signs, brackets,
// currencies and markers aside) is written in a form the reader knows: digits with at most one
// decimal mark, their whole part plain or grouped by one separator ("," "." blank or
// apostrophe) in threes, or in the Indian way (twos, then a last three). "1,0.28" or "1,,0"
// is none: the amount recogniser drops the separators it does not place, and reads a figure
// the file may not mean.
bool InKnownAmountForm(std::u16string_view text);
// "the amount "1,0.28" is no number in a form the reader knows and reads 10.28.": the note
// for an amount InKnownAmountForm refuses, with what it was read as.
String UnknownAmountFormNote(std::u16string_view value, double read);
// An amount read that is not zero but less than half a cent either way: it is written 0.00.
bool BelowCents(double value);
// "the amount "1e-24" is too small for cents and reads 0.00.": the note both readers add, with
// its line, for such an amount.
String BelowCentsNote(std::u16string_view value);
// Raises EStatementFormatError ("The file is a PDF document, not a QIF file.") when bytes start
// as a PDF document does ("%PDF-" within the first kilobyte, where PDF readers look for it);
// format names what the reader expected.
void RefusePDFData(std::string_view bytes, const String& format);
// Lines as the readers walk them: views into text that outlives them.
using TLineViews = std::vector<std::u16string_view>;
// text split at CR LF, LF or CR, as TStringList::SetText splits it (no line after a final
// line break); the views point into text.
TLineViews SplitLines(std::u16string_view text);
// Views of the list's lines.
TLineViews LinesOf(const TStringList& list);
// Index of the first unit of s at or after from that is a or b; npos when there is none (also
// when from is past the end). Eight units at a time: the readers look for brackets and line
// breaks in texts of many megabytes.
size_t FindEitherUnit(std::u16string_view s, size_t from, char16_t a, char16_t b);
// s without the characters up to U+0020 at either end, as Trim cuts them.
std::u16string_view TrimView(std::u16string_view s);
// The file-name part of a path (after the last "/" or "\").
String FileNamePart(const String& FileName);
