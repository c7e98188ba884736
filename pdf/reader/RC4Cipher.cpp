/*
 * Runs RC4: the key schedule permutes a 256-byte table, then each output byte is a table byte
 * XORed with the data.
 */
#include "pdf/reader/RC4Cipher.h"

#include <array>
#include <cstdint>
#include <utility>

void ARC4Encrypt(std::string_view Key, std::string_view Data, std::string& Result)
{
    // Sized before the key check, so an empty key leaves Data.size() zero bytes.
    Result.assign(Data.size(), '\0');
    if (Key.empty()) {
        return;
    }
    std::array<std::uint8_t, 256> s;
    for (int i = 0; i < 256; ++i) {
        s[i] = std::uint8_t(i);
    }
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        // The key repeats cyclically over the 256 steps, so key bytes past the 256th are never
        // read.
        j = std::uint8_t(j + s[i] + std::uint8_t(Key[i % Key.size()]));
        std::swap(s[i], s[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    for (std::size_t n = 0; n < Data.size(); ++n) {
        i = std::uint8_t(i + 1);
        j = std::uint8_t(j + s[i]);
        std::swap(s[i], s[j]);
        // XOR with the keystream, so running the output through again restores Data.
        Result[n] = char(std::uint8_t(Data[n]) ^ s[std::uint8_t(s[i] + s[j])]);
    }
}
