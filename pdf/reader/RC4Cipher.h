#pragma once
// RC4, the stream cipher of the standard security handler's revisions 2 to 4.

#include <string>
#include <string_view>

// Result := Data under Key (encrypting and decrypting are the same call), as long as Data.
// Key bytes past the 256th change nothing. An empty key is no key: Result is all zeros.
void ARC4Encrypt(std::string_view Key, std::string_view Data, std::string& Result);
