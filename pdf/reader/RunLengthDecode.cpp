#include "pdf/reader/RunLengthDecode.h"

#include <algorithm>
#include <cstdint>

bool RLEDecode(std::string_view Data, std::string& Result, std::size_t MaxSize)
{
    Result.clear();
    std::size_t pos = 0;
    while (pos < Data.size()) {
        const unsigned length = uint8_t(Data[pos++]);
        if (length == 128) {
            break;
        }
        const std::size_t room = MaxSize - Result.size();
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
