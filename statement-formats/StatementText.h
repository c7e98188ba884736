#pragma once
// Reading a statement file's text for the QIF and OFX readers: the bytes are decoded as UTF-8
// when they are valid UTF-8 and as Windows-1252 otherwise (so a result never depends on the
// machine's locale), then split into lines without copying them. Also the error these
// readers raise.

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

// True when bytes is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// UTF-8 without its byte-order mark when valid, else Windows-1252.
String DecodeStatementText(std::string_view bytes);
// The file's bytes; raises EStatementFormatError when it is no regular file that can be read
// (CheckReadableFile) or is larger than a statement can be.
std::string ReadStatementFile(const String& FileName);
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
