/*
 * Small shared helpers: space normalising, an inclusive range test, a maximum, a string
 * conditional, joining with an optional per-item transform, surrogate-safe truncation and a text
 * hash.
 */
#include "model/TextAndNumberHelpers.h"

#include <cstdint>

String FixSpace(const String& s)
{
    String result = ReplaceAll(s, String(1, u'\uC2A0'), u" ");
    return ReplaceAll(result, String(1, u'\u00A0'), u" ");
}

bool between(int value, int low, int high)
{
    return low <= value && value <= high;
}

int mymaxint(int a, int b)
{
    return b > a ? b : a;
}

String iif(bool flag, const String& whenTrue, const String& whenFalse)
{
    return flag ? whenTrue : whenFalse;
}

String join(const String& separator, const std::vector<String>& list, const TJoinFunction& fn)
{
    String result;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        result += fn ? fn(list[i]) : list[i];
    }
    return result;
}

String join(const String& separator, const TStringList& list, const TJoinFunction& fn)
{
    return join(separator, list.Items(), fn);
}

String FirstChars(const String& s, int count)
{
    if (count <= 0) {
        return String();
    }
    // A count at or beyond the length returns s whole, so a pair is never split there.
    if (static_cast<size_t>(count) >= s.size()) {
        return s;
    }
    String result = s.substr(0, static_cast<size_t>(count));
    // A high surrogate at the end means its low half was cut off: count 3 on "ab" followed by a
    // surrogate pair keeps only "ab".
    if (result.back() >= 0xD800 && result.back() <= 0xDBFF) {
        result.pop_back();
    }
    return result;
}

String FNV1aHash(const String& s)
{
    // The 32-bit FNV-1a offset basis; each byte is XORed in before the multiply by the FNV prime,
    // and unsigned arithmetic wraps modulo 2^32.
    uint32_t hash = 2166136261u;
    for (unsigned char byte : ToUtf8(s)) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return IntToStr(static_cast<int64_t>(hash));
}
