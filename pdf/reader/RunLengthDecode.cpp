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

// The bytes the runs make, found by a walk over their length bytes: runs make up to 64 times
// their data, and a result grown run by run would copy itself over and over on the way.
std::size_t DecodedSize(std::string_view Data)
{
    std::size_t size = 0;
    std::size_t pos = 0;
    while (pos < Data.size()) {
        const unsigned length = uint8_t(Data[pos++]);
        if (length == 128) {
            break;
        }
        if (length < 128) {
            const std::size_t count = std::min<std::size_t>(length + 1, Data.size() - pos);
            size += count;
            pos += count;
        } else if (pos < Data.size()) {
            size += 257 - length;
            ++pos;
        }
    }
    return size;
}

} // namespace

bool RLEDecode(std::string_view Data, std::string& Result, std::size_t MaxSize, bool* Damaged)
{
    Result.clear();
    Result.reserve(std::min(DecodedSize(Data), MaxSize));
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
