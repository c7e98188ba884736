#pragma once
// AES in CBC mode for the security handler (the block cipher is OpenSSL's libcrypto). The key
// length picks AES-128, AES-192 or AES-256 (16, 24 or 32 bytes), whatever a routine's name
// says. Whenever the cipher refuses (a key of another length, an IV that is not 16 bytes,
// data that is not whole blocks) the output is zeros of the input's length, never stale or
// uninitialised bytes, so that it cannot pass for plaintext.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The form of encrypted strings and streams (crypt filters AESV2 and AESV3): a 16-byte IV,
// then the CBC ciphertext of the data padded with 1 to 16 bytes each holding the pad length.
// Encrypting uses a fresh random IV; so an empty string becomes 32 bytes.
void AESEncryptString(std::string_view Key, std::string_view Data, std::string& Result);
// Empty when Data is 16 bytes or shorter, when the cipher refuses or when the padding is not
// valid (a wrong key, damaged data).
void AESDecryptString(std::string_view Key, std::string_view Data, std::string& Result);

// CBC over Data with the given IV and no padding; Result is as long as Data. 0 on success,
// non-zero when the cipher refuses. Empty Data gives an empty Result and 0.
std::int32_t AES256EncryptString(std::string_view Key, std::string_view IV, std::string_view Data,
                                 std::string& Result);
std::int32_t AES256DecryptString(std::string_view Key, std::string_view IV, std::string_view Data,
                                 std::string& Result);
// The same as AES256EncryptString; the revision 6 password hash calls it by this name.
std::int32_t AESEncryptStringNoPadding(std::string_view Key, std::string_view IV,
                                       std::string_view Data, std::string& Result);

// The bridge to the block cipher: Length bytes of Input under a key of KeyLength bytes with
// a 16-byte IV (not changed) into Output (Length bytes). 0 on success; on refusal non-zero,
// and Output holds zeros.
int zarnaes256enc(const std::uint8_t* Input, std::size_t Length, const std::uint8_t* Key,
                  std::size_t KeyLength, const std::uint8_t* IV, std::uint8_t* Output);
int zarnaes256dec(const std::uint8_t* Input, std::size_t Length, const std::uint8_t* Key,
                  std::size_t KeyLength, const std::uint8_t* IV, std::uint8_t* Output);
