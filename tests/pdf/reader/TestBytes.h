#pragma once
// Byte strings written as lists of byte values or in hexadecimal, for the PDF library's
// tests.

#include <initializer_list>
#include <string>
#include <string_view>

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) {
        s.push_back(char(v));
    }
    return s;
}

// "0a1B..." to its bytes (pairs of hexadecimal digits).
inline std::string FromHex(std::string_view Hex)
{
    std::string s;
    for (std::size_t i = 0; i + 1 < Hex.size(); i += 2) {
        s.push_back(char(std::stoi(std::string(Hex.substr(i, 2)), nullptr, 16)));
    }
    return s;
}

// Bytes as lower-case hexadecimal digits.
inline std::string ToHex(std::string_view Bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : Bytes) {
        hex += Digits[c >> 4];
        hex += Digits[c & 15];
    }
    return hex;
}
