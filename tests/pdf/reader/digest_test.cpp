/*
 * Checks the library's MD5, SHA-256, SHA-384 and SHA-512 against published digests and against
 * OpenSSL's EVP_Digest over the same bytes. Ours dispatches on a name to the library's one-shot
 * functions, and Hex turns a digest into lower-case hex, so both sides compare as text. Pattern
 * supplies pseudo-random bytes of every value for the length sweep and the piecewise test. The
 * later tests cover the incremental TDCP_hash classes, which raise EDCP_hash when Update or Final
 * comes before Init or after Final, and the MD5 printing helpers.
 */
#include "pdf/reader/Digest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace {

std::string Hex(const uint8_t* data, std::size_t size)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += Digits[data[i] >> 4];
        text += Digits[data[i] & 15];
    }
    return text;
}

// Overload for the fixed-size digest arrays, so the digest length comes from the type.
template <std::size_t N> std::string Hex(const std::array<uint8_t, N>& digest)
{
    return Hex(digest.data(), N);
}

// EVP_Digest returns 1 on success and writes the digest length into size, so the text has 32
// digits for MD5 and 128 for SHA-512; EXPECT_EQ is used because gtest's ASSERT macros need a void
// function.
std::string OpenSSLDigest(const EVP_MD* md, std::string_view bytes)
{
    uint8_t out[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), out, &size, md, nullptr), 1);
    return Hex(out, size);
}

// Any kind other than md5, sha256 or sha384 falls through to SHA-512.
std::string Ours(const std::string& kind, std::string_view bytes)
{
    if (kind == "md5") {
        return Hex(MD5String(bytes));
    }
    if (kind == "sha256") {
        TSHA256Digest d;
        SHA256ByteArray(bytes, d);
        return Hex(d);
    }
    if (kind == "sha384") {
        TSHA384Digest d;
        SHA384ByteArray(bytes, d);
        return Hex(d);
    }
    TSHA512Digest d;
    SHA512ByteArray(bytes, d);
    return Hex(d);
}

// Bytes of every value, not only text, so byte order and sign slips show.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    // Each byte is the top 8 bits of a 32-bit linear congruential state; unsigned wraparound
    // supplies the modulus, and the top bits vary more than the low ones.
    uint32_t state = 0x9E3779B9u;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    return bytes;
}

TEST(Digest, PublishedVectors)
{
    struct TCase
    {
        const char* Kind;
        std::string Message;
        const char* Expected;
    };
    // The 56-byte message leaves no room for the 0x80 byte and the 8-byte length in one 64-byte
    // block (56 + 1 + 8 = 65), so SHA-256 padding spills into a second block; the 112-byte one
    // does the same for 128-byte blocks.
    const std::string fips448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string fips896 = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                                "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
    // The last case hashes a million bytes in one call, driving long runs of whole blocks.
    const TCase cases[] = {
        // RFC 1321 appendix A.5
        {"md5", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"md5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"md5", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"md5", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"md5",
         "1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // FIPS 180-4 examples
        {"sha256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"sha256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha256", fips448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"sha384", "",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f1"
         "4898b95b"},
        {"sha384", "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
         "34c825a7"},
        {"sha384", fips896,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa"
         "91746039"},
        {"sha512", "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2"
         "877eec2f63b931bd47417a81a538327af927da3e"},
        {"sha512", "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
         "a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"sha512", fips896,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99de"
         "c4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {"sha256", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Ours(c.Kind, c.Message), c.Expected)
            << c.Kind << " of " << c.Message.size() << " bytes";
    }
}

// Every length up to three SHA-512 blocks crosses each padding boundary (55/56/63/64 and
// 111/112/127/128 bytes) and the multi-block paths.
TEST(Digest, MatchesOpenSSLAtEveryLength)
{
    // ASSERT stops the sweep at the first length that differs, so one fault does not print
    // hundreds of failures.
    const std::string data = Pattern(400);
    for (std::size_t size = 0; size <= data.size(); ++size) {
        const std::string_view bytes(data.data(), size);
        ASSERT_EQ(Ours("md5", bytes), OpenSSLDigest(EVP_md5(), bytes)) << size;
        ASSERT_EQ(Ours("sha256", bytes), OpenSSLDigest(EVP_sha256(), bytes)) << size;
        ASSERT_EQ(Ours("sha384", bytes), OpenSSLDigest(EVP_sha384(), bytes)) << size;
        ASSERT_EQ(Ours("sha512", bytes), OpenSSLDigest(EVP_sha512(), bytes)) << size;
    }
}

// Updates of uneven sizes fill the block buffer partly, exactly and across its end.
TEST(Digest, PiecewiseUpdatesEqualOneUpdate)
{
    const std::string data = Pattern(1000);
    // The pieces sum to 884 bytes; 1 + 63 fills exactly one 64-byte block, 65 and 129 cross block
    // ends, and the hash is compared with OpenSSL over the same 884 bytes.
    const std::size_t pieces[] = {1, 63, 64, 65, 127, 128, 129, 7, 300};
    std::vector<std::unique_ptr<TDCP_hash>> hashes;
    hashes.push_back(std::make_unique<TDCP_sha256>());
    hashes.push_back(std::make_unique<TDCP_sha384>());
    hashes.push_back(std::make_unique<TDCP_sha512>());
    // Kept in the same order as hashes, so index h pairs each class with its OpenSSL digest.
    const EVP_MD* mds[] = {EVP_sha256(), EVP_sha384(), EVP_sha512()};
    for (std::size_t h = 0; h < hashes.size(); ++h) {
        TDCP_hash& hash = *hashes[h];
        hash.Init();
        std::size_t done = 0;
        for (std::size_t piece : pieces) {
            hash.Update(data.data() + done, uint32_t(piece));
            done += piece;
        }
        // DigestSize sizes the buffer for each algorithm, so one loop handles all three lengths.
        std::vector<uint8_t> digest(hash.DigestSize());
        hash.Final(digest.data());
        EXPECT_EQ(Hex(digest.data(), digest.size()),
                  OpenSSLDigest(mds[h], std::string_view(data.data(), done)))
            << h;
    }
}

// The 64-byte buffer is large enough for SHA-512; Final leaves the object needing Init again, as a
// second Final and an Update after Final both raise.
TEST(Digest, UseWithoutInitRaises)
{
    TDCP_sha256 sha256;
    uint8_t digest[64];
    EXPECT_THROW(sha256.Update("a", 1), EDCP_hash);
    sha256.Init();
    sha256.Update("a", 1);
    sha256.Final(digest);
    try {
        sha256.Update("a", 1);
        FAIL() << "Update after Final must raise";
    } catch (const EDCP_hash& e) {
        EXPECT_STREQ(e.what(), "Hash not initialized");
    }
    TDCP_sha512 sha512;
    EXPECT_THROW(sha512.Final(digest), EDCP_hash);
    sha512.Init();
    sha512.Final(digest);
    EXPECT_THROW(sha512.Final(digest), EDCP_hash);
}

TEST(Digest, MD5Printing)
{
    // Digits above 9 print in lower case, high half first.
    const TMD5Digest digest = MD5String("message digest");
    EXPECT_EQ(MD5Print(digest), "f96b697d7cb7938d525a2f31aaf161d0");
    // MD5DigestToString gives the 16 raw bytes in the order MD5Print shows them: F9 first, D0
    // last.
    const std::string raw = MD5DigestToString(digest);
    ASSERT_EQ(raw.size(), 16u);
    EXPECT_EQ(uint8_t(raw[0]), 0xF9);
    EXPECT_EQ(uint8_t(raw[15]), 0xD0);
    // A digest holding NUL bytes keeps all 16 of them.
    TMD5Digest zeros{};
    EXPECT_EQ(MD5DigestToString(zeros), std::string(16, '\0'));
}

} // namespace
