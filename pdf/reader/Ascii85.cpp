#include "pdf/reader/Ascii85.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

void WriteGroup(std::string& Out, std::uint32_t Group, int Count)
{
    for (int i = 0; i < Count; ++i) {
        Out += char(Group >> (24 - 8 * i));
    }
}

// Whether the scan stopped at the end marker "~>" (white space may stand between its two
// bytes) or at the end of the data.
bool EndsWell(std::string_view Source, std::size_t Stop)
{
    if (Stop >= Source.size()) {
        return true;
    }
    if (Source[Stop] != '~') {
        return false;
    }
    std::size_t next = Stop + 1;
    while (next < Source.size() && IsSpace(Source[next])) {
        ++next;
    }
    return next >= Source.size() || Source[next] == '>';
}

} // namespace

std::string Ascii85Decode(std::string_view Source, std::size_t MaxSize, bool* Damaged)
{
    std::size_t end = 0;
    while (end < Source.size() && (IsSpace(Source[end]) || Source[end] == 'z' ||
                                   (Source[end] >= '!' && Source[end] <= 'u'))) {
        ++end;
    }
    bool damaged = !EndsWell(Source, end);
    std::string out;
    out.reserve(std::min(end / 5 * 4 + 4, MaxSize));
    std::uint32_t group = 0;
    int digits = 0;
    for (std::size_t i = 0; i < end && out.size() < MaxSize; ++i) {
        const char c = Source[i];
        if (IsSpace(c)) {
            continue;
        }
        if (c == 'z') {
            damaged = damaged || digits != 0;
            WriteGroup(out, 0, 4);
            group = 0;
            digits = 0;
            continue;
        }
        group = group * 85 + std::uint32_t(c - '!'); // modulo 2^32, as the digits come
        if (++digits == 5) {
            WriteGroup(out, group, 4);
            group = 0;
            digits = 0;
        }
    }
    if (digits >= 2 && out.size() < MaxSize) {
        for (int i = digits; i < 5; ++i) {
            group = group * 85 + 84; // completed with "u"
        }
        WriteGroup(out, group, digits - 1);
    }
    // A single digit left over holds no byte: the group lost some of its digits.
    damaged = damaged || digits == 1;
    if (out.size() > MaxSize) {
        out.resize(MaxSize);
    }
    if (Damaged && damaged) {
        *Damaged = true;
    }
    return out;
}
