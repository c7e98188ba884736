#pragma once
// Small text and number helpers shared by every subsystem.

#include "model/Runtime.h"

#include <functional>
#include <vector>

// Every U+00A0 (no-break space) and U+C2A0 becomes a plain space.
String FixSpace(const String& s);

// low <= value <= high, both ends included.
bool between(int value, int low, int high);

// The larger of the two; a when equal.
int mymaxint(int a, int b);

String iif(bool flag, const String& whenTrue, const String& whenFalse);

// The first count code units of s, without leaving half of a surrogate pair at the end (a
// code-page conversion of the file would turn it into garbage).
String FirstChars(const String& s, int count);

using TJoinFunction = std::function<String(const String&)>;

// The items in order, each passed through fn when one is given, with separator between
// neighbours; an empty list gives an empty text.
String join(const String& separator, const TStringList& list, const TJoinFunction& fn = nullptr);
String join(const String& separator, const std::vector<String>& list,
            const TJoinFunction& fn = nullptr);

// 32-bit FNV-1a of the text's UTF-8 bytes, as unsigned decimal text.
String FNV1aHash(const String& s);
