#pragma once
// The PDF library's own toolbox, so that reading a PDF never depends on the user's locale:
// routines on byte strings (std::string holding any byte value; positions 1-based, indexes
// and counts outside a string clipped, never an error), a number parser and printer that
// always use a point, PDF date strings, file and path helpers, token splitting and the
// 128-bit remainder of the revision 6 password hash.

#include "pdf/reader/FileStreams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using TDateTime = double; // days since 30 December 1899, time as the fraction

// Text that is no valid integer (ZarnStrToInt).
class EZarnConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// ---- Unicode and UTF-8 -----------------------------------------------------------------------

// A leading byte-order mark is dropped; each invalid sequence becomes U+FFFD.
std::u16string ZarnUTF8Decode(std::string_view S);
// The same, invalid sequences skipped.
std::u16string ZarnUTF8DecodeIgnore(std::string_view S);
bool ZarnValidUTF8(std::string_view S);
// UTF-8 of ZarnLengthAdjustment(Text); a leading mark dropped, what cannot be encoded U+FFFD.
std::string ZarnUTF8Encode(std::u16string_view Text);
// FE FF: UTF-16BE (as a PDF text string); anything else: UTF-8.
std::u16string ZarnUnicodeParm(std::string_view S);
// An XMP packet in UTF-8, UTF-16BE or UTF-16LE (told by how "<?xpacket" is written); empty
// when the packet header is not found.
std::u16string QorvexXMPToWideString(std::string_view S);

// ---- Byte and wide text --------------------------------------------------------------------

// Each byte becomes the code unit of the same value, and back (units above 0xFF are left out).
std::u16string ZarnAnsiToNative(std::string_view S);
std::u16string ZarnAnsiStringToWideString(std::string_view S);
// Through the 8-bit code page of this platform (Latin-1): units above 0xFF become "?".
std::string ZarnWideStringToAnsiString(std::u16string_view S);

// ---- Numbers to text and back --------------------------------------------------------------

// Leading spaces, any number of "-", digits, an optional "." and digits; stops at the first
// other byte. No "+" and no exponent: "+5" gives 0, "5e3" gives 5.
void PDFStrToFloatVar(std::string_view S, double& Value);
double PDFStrToFloat(std::string_view S);
// Trimmed text of digits, at most one "." and a "-" only as its first "-" in front.
bool PDFIsFloat(std::string_view S);
// Mantissa "E" exponent (upper-case E only; 0 without one).
double ExpToFloatVar(std::string_view S);

// At most Decimals decimals: Value x 10^Decimals rounded half to even, trailing zeros and a
// bare point removed, "0" for zero (never "-0").
std::string ZarnDoubleToStr(double Value, int Decimals);
std::string ZarnDoubleToStrConst(int Decimals, double Value);
std::string ZarnPaddedDouble(double Value, int Width, int Decimals);
// Zero-padded to Len digits; a negative value gives Len zeros.
std::string ZarnPaddedInt(std::int64_t Value, int Len);

// Half to even whatever rounding mode is set; 0 when the result does not fit 64 bits (also
// for NaN and infinities).
std::int64_t ZarnRound(long double Value);
enum TZarnRoundMode
{
    zrmNearest,
    zrmDown,
    zrmUp,
    zrmTruncate
};
// Sets the floating-point rounding mode of this thread; returns the previous one.
TZarnRoundMode ZarnSetRoundMode(TZarnRoundMode Mode);
bool ZarnSameValue(double A, double B);

// Optional leading spaces, "+" or "-", decimal digits or hexadecimal ones after "$", "x", "X",
// "0x" or "0X", nothing after; raises EZarnConvertError outside the signed 32-bit range.
std::int32_t ZarnStrToInt(std::string_view S);
std::int32_t ZarnStrToIntDef(std::string_view S, std::int32_t Default);
std::int64_t ZarnStrToInt64Def(std::string_view S, std::int64_t Default);
std::string ZarnIntToStr(std::int32_t Value);
std::string ZarnInt64ToStr(std::int64_t Value);
// Upper-case, at least Digits digits; a negative value as its 32-bit two's complement.
std::string ZarnIntToHex(std::int32_t Value, int Digits);
// General format, 15 significant digits, a point as separator ("0.1", "1E20").
std::string ZarnFloatToStr(double Value);
// Pattern of "0" (digit always written), "#" (digit when needed) and "." (decimal point);
// other characters as they stand. Halves round away from zero; a point as separator.
std::string ZarnFormatFloat(std::string_view Pattern, double Value);
// Pattern letters yyyy yy m mm d dd h hh n nn s ss (an m after h means minutes), 24-hour
// clock; other characters as they stand.
std::string ZarnFormatDateTime(std::string_view Pattern, TDateTime DateTime);

// Remainder of the 128-bit unsigned value Words (Words[0] least significant) by Divisor.
std::uint32_t QorvexInt128Mod(const std::array<std::uint32_t, 4>& Words, std::uint32_t Divisor);
// One long-division step: returns (Remainder x 2^32 + Word) div Divisor, leaves the remainder.
std::uint32_t QorvexDivideWithRemainder(std::uint32_t Word, std::uint32_t Divisor,
                                        std::uint32_t& Remainder);

// ---- Byte strings ----------------------------------------------------------------------------

int ZarnPos(std::string_view SubStr, std::string_view S);
std::string ZarnCopy(std::string_view S, std::int64_t Index, std::int64_t Count);
// Without leading and trailing bytes up to 0x20.
std::string ZarnTrim(std::string_view S);
bool ZarnStartsWith(std::string_view S, std::string_view Prefix);
bool ZarnEndsWith(std::string_view S, std::string_view Suffix);
// ASCII letters only.
std::string ZarnUpperCase(std::string_view S);
std::string ZarnLowerCase(std::string_view S);
// Every occurrence, case-sensitive, searched again after the inserted text; Flags unused.
std::string ZarnStringReplace(std::string_view S, std::string_view Old, std::string_view New,
                              int Flags);
int GetTokCount(std::string_view S, char Separator);
// Token N (1-based) of S; the first byte never counts as a separator.
std::string GetTok(std::string_view S, char Separator, int N);

// ---- Wide strings ----------------------------------------------------------------------------

// Without leading and trailing U+0020.
std::u16string ZarnWideStringTrim(std::u16string_view S);
// 0 when absent; an empty SubStr gives the length of S plus 1.
int ZarnWideStringPos(std::u16string_view SubStr, std::u16string_view S);
void ZarnWideStringInsert(std::u16string_view Source, std::u16string& S, int Index);
enum TZarnReplaceFlag
{
    zrfReplaceAll = 1,
    zrfIgnoreCase = 2
};
std::u16string ZarnWideStringReplace(std::u16string_view S, std::u16string_view Old,
                                     std::u16string_view New, int Flags);
int GetWideTokCount(std::u16string_view S, char16_t Separator);
std::u16string GetWideTok(std::u16string_view S, char16_t Separator, int N);

// ---- Dates -----------------------------------------------------------------------------------

TDateTime ZarnNow();
// "D:" yyyymmddhhmmss and the zone ("Z", or "+hh'mm'" / "-hh'mm'") of the current offset
// from UTC; ToLocal first moves a UTC date-time to local time.
std::string MakePDFDateTime(bool ToLocal, TDateTime DateTime);
std::string GetPDFDateTime();

// ---- Files and folders (names are UTF-16, given to the system as UTF-8) ------------------------

// Open modes: access 0 read, 1 write, 2 both; sharing 0x10 exclusive, 0x20 deny write,
// 0x30 deny read, 0x40 deny none; 0xFF00 creates the file.
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyRead = 0x0030;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;
inline constexpr std::uint16_t fmCreate = 0xFF00;

bool ZarnFileExists(const std::u16string& FileName);
bool ZarnDirectoryExists(const std::u16string& DirName);
bool ZarnDeleteFile(const std::u16string& FileName);
// Raises EZarnFileError when the file cannot be opened or created.
std::unique_ptr<TTamselWideFileStream> ZarnCreateFileStream(const std::u16string& FileName,
                                                            std::uint16_t Mode);
// Opens (or, with fmCreate, creates) the file and closes it again: true when that worked.
bool ZarnCanCreateFileStream(const std::u16string& FileName, std::uint16_t Mode);
std::u16string ZarnExpandFileName(const std::u16string& FileName);
// The part after the last "/", "\" or ":".
std::u16string ZarnExtractFileName(const std::u16string& Path);
// From the last "." of the file-name part, "." included; empty without one.
std::u16string ZarnExtractFileExt(const std::u16string& Path);
std::u16string ZarnChangeFileExt(const std::u16string& Path, const std::u16string& Extension);
std::u16string ZarnGetTempFolder();
// Inserts Data at Position, moving the rest of the stream up; the stream's position stays on
// the same byte.
void ZarnStreamInsert(TStream& Stream, std::string_view Data, std::int64_t Position);

// ---- Identifiers and page lists
// ------------------------------------------------------------------------------

// 8 lower-case hexadecimal characters from the MD5 of a random UUID and the time.
std::string ZarnRandomID();

using TTamselPageList = std::vector<std::int32_t>;
// "3-1,2" style page lists; characters other than digits, "," and "-" are dropped (or fail the
// call with FailOnBadChar). A failed call leaves the list empty and returns false.
bool ZarnParsePageRangeList(std::string_view Text, int MinPage, int MaxPage, bool FailOutOfRange,
                            bool FailOnBadChar, bool FailOnDuplicate, bool AllowDuplicates,
                            bool Sort, TTamselPageList& List);
