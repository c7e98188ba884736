#include "pdf/reader/RunLengthDecode.h"

#include <algorithm>
#include <cstdint>

namespace {

// Bytes after the end marker: white space, as a writer may leave before "endstream", or damage.
bool OnlySpace(std::string_view Rest)
{
    return std::all_of(Rest.begin(), Rest.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
    });
}

} // namespace

bool RLEDecode(std::string_view Data, std::string& Result, std::size_t MaxSize, bool* Damaged)
{
    Result.clear();
    std::size_t pos = 0;
    const auto damaged = [Damaged] {
        if (Damaged) {
            *Damaged = true;
        }
    };
    while (pos < Data.size()) {
        const unsigned length = uint8_t(Data[pos++]);
        if (length == 128) {
            if (!OnlySpace(Data.substr(pos))) {
                damaged();
            }
            break;
        }
        const std::size_t room = MaxSize - Result.size();
        if (length < 128 && length + 1 > Data.size() - pos) {
            damaged();
        } else if (length > 128 && pos >= Data.size()) {
            damaged();
        }
        if (length < 128) {
            const std::size_t count = std::min<std::size_t>(length + 1, Data.size() - pos);
            const std::size_t kept = std::min(count, room);
            Result.append(Data.substr(pos, kept));
            pos += count;
            if (kept < count) {
                return false;
            }
        } else if (pos < Data.size()) {
            const std::size_t count = 257 - length;
            Result.append(std::min(count, room), Data[pos++]);
            if (count > room) {
                return false;
            }
        }
    }
    return true;
}
