// RC4 and the AES-CBC wrappers of the security handler, against published vectors and the
// string form of encrypted PDF strings and streams.
#include "pdf/reader/AESCipher.h"
#include "pdf/reader/RC4Cipher.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

// Wraps the out-parameter form of ARC4Encrypt so the cases compare plain return values; result
// starts empty, so only what ARC4Encrypt writes is seen.
std::string RC4(std::string_view Key, std::string_view Data)
{
    std::string result;
    ARC4Encrypt(Key, Data, result);
    return result;
}

} // namespace

TEST(RC4Cipher, PublishedVectors)
{
    struct TCase
    {
        std::string Key;
        std::string Plain;
        const char* Cipher;
    };
    const TCase cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
        // RFC 6229, 40-bit key, the first 16 bytes of key stream.
        {FromHex("0102030405"), std::string(16, '\0'), "b2396305f03dc027ccc3524a0a1118a8"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ToHex(RC4(c.Key, c.Plain)), c.Cipher) << c.Plain;
        // RC4 XORs the data with a stream that depends only on the key, so a second pass under the
        // same key must restore the plaintext.
        EXPECT_EQ(RC4(c.Key, RC4(c.Key, c.Plain)), c.Plain) << "twice under one key";
    }
    EXPECT_EQ(RC4("Key", ""), "");
}

TEST(RC4Cipher, KeyBytesPast256CountForNothingAndNoKeyGivesZeros)
{
    std::string key(300, '\0');
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = char(i * 7 + 1);
    }
    const std::string data = "statement line 1";
    EXPECT_EQ(RC4(key, data), RC4(key.substr(0, 256), data));
    std::string changed = key;
    // Flipping the low bit of the first key byte must change the output, so the comparison above
    // cannot pass merely because the key is ignored.
    changed[0] ^= 1;
    EXPECT_NE(RC4(key, data), RC4(changed, data));

    // The result is seeded with stale text to show that an empty key overwrites it with zero bytes
    // of the data's length rather than keeping or appending to it.
    std::string result = "stale";
    ARC4Encrypt("", data, result);
    EXPECT_EQ(result, std::string(data.size(), '\0'));
}

// The same plaintext and IV are used with 16-, 24- and 32-byte keys; each encryptor must give the
// listed bytes, and the no-padding form must match them too, so neither adds a padding block to
// two whole blocks.
TEST(AESCipher, CBCVectorsForEachKeyLength)
{
    // NIST SP 800-38A, F.2.1, F.2.3 and F.2.5: two blocks each.
    const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain =
        FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    struct TCase
    {
        const char* Key;
        const char* Cipher;
    };
    const TCase cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
    };
    for (const TCase& c : cases) {
        const std::string key = FromHex(c.Key);
        std::string out;
        // A return of 0 means success; the refusal test below expects non-zero for bad input.
        EXPECT_EQ(AES256EncryptString(key, iv, plain, out), 0);
        EXPECT_EQ(ToHex(out), c.Cipher);
        std::string back;
        EXPECT_EQ(AES256DecryptString(key, iv, out, back), 0);
        EXPECT_EQ(back, plain);
        EXPECT_EQ(AESEncryptStringNoPadding(key, iv, plain, out), 0);
        EXPECT_EQ(ToHex(out), c.Cipher);
    }
    EXPECT_EQ(ToHex(iv), "000102030405060708090a0b0c0d0e0f") << "the caller's IV is not changed";
}

// Each bad key, IV or length must make both directions return non-zero and leave zero bytes of the
// input's length; empty data with a good key succeeds with an empty output.
TEST(AESCipher, RefusalsLeaveZerosOfTheInputLength)
{
    const std::string key(16, 'k');
    const std::string iv(16, '\0');
    struct TCase
    {
        std::string Key;
        std::string IV;
        std::string Data;
        const char* Why;
    };
    const TCase cases[] = {
        {key, iv, std::string(20, 'x'), "not whole blocks"},
        {std::string(15, 'k'), iv, std::string(32, 'x'), "a 15-byte key"},
        {std::string(48, 'k'), iv, std::string(32, 'x'), "a 48-byte key"},
        {"", iv, std::string(16, 'x'), "no key"},
        {key, std::string(8, '\0'), std::string(16, 'x'), "a short IV"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The stale text is 33 bytes, longer than the data of every case, so an output only partly
        // overwritten would fail the check.
        std::string out = "stale bytes that must not survive";
        EXPECT_NE(AES256DecryptString(c.Key, c.IV, c.Data, out), 0);
        EXPECT_EQ(out, std::string(c.Data.size(), '\0'));
        out = "stale";
        EXPECT_NE(AES256EncryptString(c.Key, c.IV, c.Data, out), 0);
        EXPECT_EQ(out, std::string(c.Data.size(), '\0'));
    }
    std::string out = "stale";
    EXPECT_EQ(AES256DecryptString(key, iv, "", out), 0);
    EXPECT_EQ(out, "");
}

// The string form puts a 16-byte IV before the ciphertext and pads to whole blocks: 16 bytes
// become 16 + 16 + 16 = 48, and 1000 bytes become 16 + 1008 = 1024.
TEST(AESCipher, StringFormCarriesIVAndPadding)
{
    const std::string key = FromHex("000102030405060708090a0b0c0d0e0f");
    struct TCase
    {
        std::size_t Length;
        std::size_t Encrypted;
    };
    // IV, then the data padded to whole blocks; whole blocks gain a full block.
    const TCase cases[] = {{0, 32}, {1, 32}, {15, 32}, {16, 48}, {17, 48}, {1000, 1024}};
    for (const TCase& c : cases) {
        std::string data(c.Length, '\0');
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Bytes i*31 vary along the data, so a decryption that misplaced a block would not
            // match by chance.
            data[i] = char(i * 31);
        }
        std::string encrypted;
        AESEncryptString(key, data, encrypted);
        EXPECT_EQ(encrypted.size(), c.Encrypted) << c.Length;
        std::string decrypted = "stale";
        AESDecryptString(key, encrypted, decrypted);
        EXPECT_EQ(decrypted, data) << c.Length;
        std::string again;
        AESEncryptString(key, data, again);
        // Two encryptions of the same data must begin with different IVs, so the IV is chosen anew
        // on each call.
        EXPECT_NE(again.substr(0, 16), encrypted.substr(0, 16)) << "a fresh IV every time";
    }
}

// Each plaintext is encrypted without padding and the IV is put in front, so decryption sees
// exactly the trailing bytes the case names; a last byte outside 1..16, or a run that does not
// repeat it, must give an empty string, never a partial one.
TEST(AESCipher, BadPaddingOrShortDataDecryptsToNothing)
{
    const std::string key(32, '\x42');
    const std::string iv = FromHex("0f0e0d0c0b0a09080706050403020100");
    // Plaintexts encrypted without padding, so that their last bytes are what the case says.
    struct TCase
    {
        std::string Plain;
        const char* Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {std::string(16, '\x10'), "", "a whole block of padding: the empty string"},
        {std::string(15, 'a') + '\x01', "aaaaaaaaaaaaaaa", "one byte of padding"},
        {std::string(15, 'a') + '\0', "", "last byte 0"},
        {std::string(15, 'a') + '\x11', "", "last byte above 16"},
        {std::string(14, 'a') + Bytes({1, 2}), "", "01 02: the last two bytes are not both 2"},
        {std::string(16, 'a') + std::string(15, 'b') + '\x11', "", "17 in a two-block text"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        std::string cipher;
        ASSERT_EQ(AES256EncryptString(key, iv, c.Plain, cipher), 0);
        std::string out = "stale";
        AESDecryptString(key, iv + cipher, out);
        EXPECT_EQ(out, c.Expected);
    }
    // Data holding only an IV, a ciphertext of 20 bytes and a 7-byte key must each decrypt to the
    // empty string, replacing the stale text.
    std::string out = "stale";
    AESDecryptString(key, std::string(16, 'x'), out);
    EXPECT_EQ(out, "") << "an IV alone";
    out = "stale";
    AESDecryptString(key, iv + std::string(20, 'x'), out);
    EXPECT_EQ(out, "") << "a ciphertext that is not whole blocks";
    out = "stale";
    AESDecryptString(std::string(7, 'k'), iv + std::string(32, 'x'), out);
    EXPECT_EQ(out, "") << "an unusable key";
}
