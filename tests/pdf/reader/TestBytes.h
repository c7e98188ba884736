#pragma once
// Byte strings written as lists of byte values, for the PDF library's tests.

#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values) {
        s.push_back(char(v));
    }
    return s;
}
