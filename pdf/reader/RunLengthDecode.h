#pragma once
// The RunLengthDecode filter: a length byte 0-127 copies the next 1-128 bytes, 129-255
// repeats the next byte 2-128 times, 128 ends the data.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Never fails: a missing end marker decodes to the end of the data and a run cut short by the
// end is written as far as it goes. Result receives the decoded bytes; it stops growing at
// MaxSize (the bytes up to there are kept), and the answer is false exactly then. Damaged
// (when given) is set for a run cut short by the end, and for data after the end marker other
// than white space: a length byte damaged into one or the other loses what follows.
bool RLEDecode(std::string_view Data, std::string& Result,
               std::size_t MaxSize = std::numeric_limits<std::size_t>::max(),
               bool* Damaged = nullptr);
