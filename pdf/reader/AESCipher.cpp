/*
 * AES in CBC mode through OpenSSL's EVP interface, at three levels: raw block-aligned buffers
 * (zarnaes256enc/dec via RunCBC), byte strings with a caller-given 16-byte IV (via RunString), and
 * whole messages where a random IV precedes the ciphertext and PKCS#7-style padding fills the last
 * block. The key's length alone picks AES-128, -192 or -256. Errors come back as a return of 1
 * with zero-filled output, or, for message decryption, an empty Result.
 */
#include "pdf/reader/AESCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr std::size_t BlockSize = 16;

// Any other key length gives null, which RunCBC treats as a refusal.
const EVP_CIPHER* CipherForKey(std::size_t KeyLength)
{
    switch (KeyLength) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    case 32:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

struct TCipherContextFree
{
    void operator()(EVP_CIPHER_CTX* Context) const { EVP_CIPHER_CTX_free(Context); }
};

// CBC without padding over whole blocks. On any refusal Output is zeroed, so a failed call
// never leaves earlier or uninitialised bytes behind.
int RunCBC(bool Encrypt, const std::uint8_t* Input, std::size_t Length, const std::uint8_t* Key,
           std::size_t KeyLength, const std::uint8_t* IV, std::uint8_t* Output)
{
    const EVP_CIPHER* cipher = CipherForKey(KeyLength);
    // Input must be whole 16-byte blocks and fit the int that EVP takes; otherwise no context is
    // created and the chain below fails at its first test.
    const bool usable = cipher && Length % BlockSize == 0 && Length <= std::size_t(INT_MAX);
    std::unique_ptr<EVP_CIPHER_CTX, TCipherContextFree> context(usable ? EVP_CIPHER_CTX_new()
                                                                       : nullptr);
    int written = 0;
    int finished = 0;
    // Each step runs only if the one before succeeded; with padding off, Final adds nothing and
    // fails on a partial block, and the sum checks that exactly Length bytes came out.
    const bool ok =
        context &&
        EVP_CipherInit_ex(context.get(), cipher, nullptr, Key, IV, Encrypt ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
        (Length == 0 ||
         EVP_CipherUpdate(context.get(), Output, &written, Input, int(Length)) == 1) &&
        EVP_CipherFinal_ex(context.get(), Output + written, &finished) == 1 &&
        std::size_t(written) + std::size_t(finished) == Length;
    if (!ok) {
        std::fill(Output, Output + Length, std::uint8_t{0});
        return 1;
    }
    return 0;
}

std::int32_t RunString(bool Encrypt, std::string_view Key, std::string_view IV,
                       std::string_view Data, std::string& Result)
{
    // Result takes Data's size before any check, so a failure still leaves a zero-filled buffer of
    // that size; empty Data succeeds before the IV is examined.
    Result.assign(Data.size(), '\0');
    if (Data.empty()) {
        return 0;
    }
    if (IV.size() != BlockSize) {
        return 1;
    }
    auto bytes = [](std::string_view S) { return reinterpret_cast<const std::uint8_t*>(S.data()); };
    auto* output = reinterpret_cast<std::uint8_t*>(Result.data());
    return Encrypt
               ? zarnaes256enc(bytes(Data), Data.size(), bytes(Key), Key.size(), bytes(IV), output)
               : zarnaes256dec(bytes(Data), Data.size(), bytes(Key), Key.size(), bytes(IV), output);
}

} // namespace

int zarnaes256enc(const std::uint8_t* Input, std::size_t Length, const std::uint8_t* Key,
                  std::size_t KeyLength, const std::uint8_t* IV, std::uint8_t* Output)
{
    return RunCBC(true, Input, Length, Key, KeyLength, IV, Output);
}

int zarnaes256dec(const std::uint8_t* Input, std::size_t Length, const std::uint8_t* Key,
                  std::size_t KeyLength, const std::uint8_t* IV, std::uint8_t* Output)
{
    return RunCBC(false, Input, Length, Key, KeyLength, IV, Output);
}

std::int32_t AES256EncryptString(std::string_view Key, std::string_view IV, std::string_view Data,
                                 std::string& Result)
{
    return RunString(true, Key, IV, Data, Result);
}

std::int32_t AES256DecryptString(std::string_view Key, std::string_view IV, std::string_view Data,
                                 std::string& Result)
{
    return RunString(false, Key, IV, Data, Result);
}

std::int32_t AESEncryptStringNoPadding(std::string_view Key, std::string_view IV,
                                       std::string_view Data, std::string& Result)
{
    return AES256EncryptString(Key, IV, Data, Result);
}

void AESEncryptString(std::string_view Key, std::string_view Data, std::string& Result)
{
    std::string iv(BlockSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), int(BlockSize)) != 1) {
        // Without fresh randomness the IV stays zero: the data still decrypts, and it never
        // leaves memory on the reading road.
        std::fill(iv.begin(), iv.end(), '\0');
    }
    // Always 1 to 16 bytes, each holding the count: 20 bytes of data get twelve 0x0C to make 32,
    // and 32 bytes get sixteen 0x10 to make 48.
    const std::size_t padding = BlockSize - Data.size() % BlockSize;
    std::string padded;
    padded.reserve(Data.size() + padding);
    padded.append(Data);
    padded.append(padding, char(padding));
    std::string ciphertext;
    AES256EncryptString(Key, iv, padded, ciphertext);
    // AESDecryptString splits the leading 16-byte IV back off.
    Result = iv + ciphertext;
}

void AESDecryptString(std::string_view Key, std::string_view Data, std::string& Result)
{
    Result.clear();
    // The IV block plus at least one byte of ciphertext is needed; anything shorter leaves Result
    // empty.
    if (Data.size() <= BlockSize) {
        return;
    }
    std::string plaintext;
    AES256DecryptString(Key, Data.substr(0, BlockSize), Data.substr(BlockSize), plaintext);
    if (plaintext.empty()) {
        return;
    }
    // Ciphertext that is not whole blocks comes back zero-filled, so its last byte 0 fails the
    // test below; 0x03 instead requires the final three bytes all be 0x03, which are then cut off.
    const std::size_t padding = std::uint8_t(plaintext.back());
    if (padding < 1 || padding > BlockSize || padding > plaintext.size()) {
        return;
    }
    for (std::size_t i = plaintext.size() - padding; i < plaintext.size(); ++i) {
        if (std::uint8_t(plaintext[i]) != padding) {
            return;
        }
    }
    plaintext.resize(plaintext.size() - padding);
    Result = std::move(plaintext);
}
