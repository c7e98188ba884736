/*
 * Computes MD5 and SHA-256, SHA-384 and SHA-512 digests. MD5 keeps a context of state, bit count
 * and a 64-byte buffer, and runs in three steps: init, update, then final. Final pads the message,
 * appends the bit length little-endian and clears the context. The SHA-2 classes follow the same
 * init, update and final pattern. They share templated feed, compress and finish routines,
 * parameterised by a word-traits struct. SHA-384 and SHA-512 differ only in their starting values
 * and in how many hash words Final writes. The one-shot functions wrap these objects and split
 * long inputs into pieces that fit the 32-bit Update size.
 */
#include "pdf/reader/Digest.h"

#include <algorithm>
#include <cstring>

namespace {

// ---- MD5 ----

struct TMD5Context
{
    // The running four-word MD5 state: MacMD5Init sets the starting words, and each 64-byte block
    // adds its result into them.
    std::array<uint32_t, 4> State{};
    // Two words, so a length past 2^32 bits carries into the high word. Bits 3 to 8 of the low
    // word also give how full Buffer is.
    std::array<uint32_t, 2> Count{}; // message length in bits, low word first
    // Bytes of a block that is not yet full. Their count is (Count[0] >> 3) & 63, not a separate
    // field.
    std::array<uint8_t, 64> Buffer{};
};

// Rotates left by n. The shift amounts used are 4 to 23, so neither shift reaches 32.
uint32_t Macrot(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The four round functions, one for each group of 16 steps in MacTransform.
uint32_t MacF(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & y) | (~x & z);
}
uint32_t MacG(uint32_t x, uint32_t y, uint32_t z)
{
    return (x & z) | (y & ~z);
}
uint32_t MacH(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
uint32_t MacI(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

// Reads four bytes as a little-endian word, the order MD5 uses for message words, the length and
// the digest; the SHA-2 code below reads big-endian instead.
uint32_t MacDecode(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The inverse of MacDecode: the low byte is written first.
void MacEncode(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void MacTransform(std::array<uint32_t, 4>& state, const uint8_t* block)
{
    // Shift amounts and sine-derived constants of the 64 steps (RFC 1321 3.4).
    static constexpr int Shifts[4][4] = {
        {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    static constexpr uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
        0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
        0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
        0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
        0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
        0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
        0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
        0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
        0xeb86d391};
    // The block as sixteen little-endian words, zeroed at the end of the transform.
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = MacDecode(block + 4 * i);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // The round decides both the function and the message word: steps 0 to 15 use word i, steps 16
    // to 31 use (5i+1) mod 16, and so on. For example, step 17 uses (85+1) mod 16 = 6.
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = MacF(b, c, d);
            word = i;
            break;
        case 1:
            f = MacG(b, c, d);
            word = (5 * i + 1) % 16;
            break;
        case 2:
            f = MacH(b, c, d);
            word = (3 * i + 5) % 16;
            break;
        default:
            f = MacI(b, c, d);
            word = (7 * i) % 16;
            break;
        }
        // The new b is computed from the old a, b, c and d before they move down one place (a
        // takes d, d takes c, c takes b), so the order of these assignments matters.
        const uint32_t rotated = b + Macrot(a + f + x[word] + K[i], Shifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // The block's result is added into the chaining state modulo 2^32 rather than replacing it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof x);
}

void MacMD5Init(TMD5Context& context)
{
    // Zeroes the count and the buffer, so a reused context starts at length 0.
    context = TMD5Context{};
    context.State = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
}

void MacMD5Update(TMD5Context& context, const uint8_t* input, std::size_t length)
{
    // The byte offset within the buffered block, taken before the count grows: the bit count
    // divided by 8, modulo 64.
    std::size_t index = (context.Count[0] >> 3) & 0x3F;
    // The length is added as one 64-bit value, so a carry out of the low word reaches the high
    // word.
    const uint64_t bits =
        (uint64_t(context.Count[1]) << 32 | context.Count[0]) + uint64_t(length) * 8;
    context.Count[0] = uint32_t(bits);
    context.Count[1] = uint32_t(bits >> 32);

    std::size_t i = 0;
    const std::size_t partLength = 64 - index;
    // When the input fills the buffered block, that block is completed and compressed, whole
    // 64-byte blocks are then compressed straight from the input, and the rest is buffered.
    // Example: with 10 bytes buffered and 150 new, 54 complete the block, 64 are compressed from
    // input offset 54, and the last 32 are buffered at offset 0.
    if (length >= partLength) {
        std::memcpy(&context.Buffer[index], input, partLength);
        MacTransform(context.State, context.Buffer.data());
        for (i = partLength; i + 63 < length; i += 64) {
            MacTransform(context.State, input + i);
        }
        index = 0;
    }
    if (i < length) {
        std::memcpy(&context.Buffer[index], input + i, length - i);
    }
}

TMD5Digest MacMD5Final(TMD5Context& context)
{
    uint8_t bits[8];
    // The bit length is captured before padding, because the padding Updates below advance Count.
    MacEncode(context.Count[0], bits);
    MacEncode(context.Count[1], bits + 4);
    const std::size_t index = (context.Count[0] >> 3) & 0x3F;
    // Padding brings the buffered length to 56 modulo 64, so the 8 length bytes end a block. It is
    // always 1 to 64 bytes: offset 0 gives 56, offset 56 gives 64, offset 60 gives 60.
    const std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    // A 0x80 byte followed by zeros, long enough for the longest pad of 64 bytes.
    static constexpr uint8_t Padding[64] = {0x80};
    MacMD5Update(context, Padding, padLength);
    MacMD5Update(context, bits, 8);
    TMD5Digest digest;
    for (int i = 0; i < 4; ++i) {
        MacEncode(context.State[i], digest.data() + 4 * i);
    }
    // Clears state, count and buffer so the context keeps nothing of the message.
    context = TMD5Context{};
    return digest;
}

// ---- SHA-2 ----

uint32_t ReadBig32(const uint8_t* p)
{
    // Big-endian, the order in which SHA-2 reads message words and writes its length.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint64_t ReadBig64(const uint8_t* p)
{
    return uint64_t(ReadBig32(p)) << 32 | ReadBig32(p + 4);
}

constexpr uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint64_t K512[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc,
    0x3956c25bf348b538, 0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118,
    0xd807aa98a3030242, 0x12835b0145706fbe, 0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2,
    0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235, 0xc19bf174cf692694,
    0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5,
    0x983e5152ee66dfab, 0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4,
    0xc6e00bf33da88fc2, 0xd5a79147930aa725, 0x06ca6351e003826f, 0x142929670a0e6e70,
    0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed, 0x53380d139d95b3df,
    0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30,
    0xd192e819d6ef5218, 0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8,
    0x19a4c116b8d2d0c8, 0x1e376c085141ab53, 0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8,
    0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373, 0x682e6ff3d6b2b8a3,
    0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b,
    0xca273eceea26619c, 0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178,
    0x06f067aa72176fba, 0x0a637dc5a2c898a6, 0x113f9804bef90dae, 0x1b710b35131c471b,
    0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc, 0x431d67c49c100d4c,
    0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

// The two SHA-2 families differ only in word size, round count and these functions.
struct TSha256Words
{
    using Word = uint32_t;
    // The number of rounds, which is also the length of the message schedule w in Sha2Compress.
    static constexpr int Rounds = 64;
    static constexpr const Word* K = K256;
    static Word Read(const uint8_t* p) { return ReadBig32(p); }
    // Rotates right. Every amount used in this struct is 2 to 25, so no shift reaches 32.
    static Word Ror(Word x, int n) { return (x >> n) | (x << (32 - n)); }
    static Word Sum0(Word x) { return Ror(x, 2) ^ Ror(x, 13) ^ Ror(x, 22); }
    static Word Sum1(Word x) { return Ror(x, 6) ^ Ror(x, 11) ^ Ror(x, 25); }
    static Word Sigma0(Word x) { return Ror(x, 7) ^ Ror(x, 18) ^ (x >> 3); }
    static Word Sigma1(Word x) { return Ror(x, 17) ^ Ror(x, 19) ^ (x >> 10); }
};

struct TSha512Words
{
    using Word = uint64_t;
    static constexpr int Rounds = 80;
    static constexpr const Word* K = K512;
    static Word Read(const uint8_t* p) { return ReadBig64(p); }
    // Every amount used in this struct is 1 to 61, so both shifts stay within 64 bits.
    static Word Ror(Word x, int n) { return (x >> n) | (x << (64 - n)); }
    static Word Sum0(Word x) { return Ror(x, 28) ^ Ror(x, 34) ^ Ror(x, 39); }
    static Word Sum1(Word x) { return Ror(x, 14) ^ Ror(x, 18) ^ Ror(x, 41); }
    static Word Sigma0(Word x) { return Ror(x, 1) ^ Ror(x, 8) ^ (x >> 7); }
    static Word Sigma1(Word x) { return Ror(x, 19) ^ Ror(x, 61) ^ (x >> 6); }
};

// One block of 16 words; the schedule and the block are cleared afterwards.
template <class TWords, std::size_t BlockSize>
void Sha2Compress(std::array<typename TWords::Word, 8>& hash, std::array<uint8_t, BlockSize>& block)
{
    using Word = typename TWords::Word;
    // The message schedule: the first 16 words come from the block, and each later word from four
    // earlier ones, w[i-16] to w[i-2].
    Word w[TWords::Rounds];
    for (int i = 0; i < 16; ++i) {
        w[i] = TWords::Read(&block[sizeof(Word) * i]);
    }
    for (int i = 16; i < TWords::Rounds; ++i) {
        w[i] = w[i - 16] + TWords::Sigma0(w[i - 15]) + w[i - 7] + TWords::Sigma1(w[i - 2]);
    }
    // A working copy of the eight words a to h, with v[0] as a.
    std::array<Word, 8> v = hash;
    for (int i = 0; i < TWords::Rounds; ++i) {
        const Word t1 =
            v[7] + TWords::Sum1(v[4]) + ((v[4] & v[5]) ^ (~v[4] & v[6])) + TWords::K[i] + w[i];
        const Word t2 = TWords::Sum0(v[0]) + ((v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]));
        // Shifting every word down one place, then adding t1 to e (now the old d) and setting a to
        // t1 + t2, gives the eight assignments of a round.
        for (int j = 7; j > 0; --j) {
            v[j] = v[j - 1];
        }
        v[4] += t1;
        v[0] = t1 + t2;
    }
    for (int i = 0; i < 8; ++i) {
        hash[i] += v[i];
    }
    // Sha2Finish depends on the block being zeroed here. It needs every byte after Index to be
    // zero. This holds because Burn and each compression zero the buffer, and Sha2Feed only writes
    // below Index.
    std::memset(w, 0, sizeof w);
    block.fill(0);
}

// Appends bytes to the block buffer, compressing every block that fills up.
template <class TWords, std::size_t BlockSize>
void Sha2Feed(std::array<typename TWords::Word, 8>& hash, std::array<uint8_t, BlockSize>& block,
              uint32_t& index, const void* buffer, uint32_t size)
{
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (size > 0) {
        // Copies at most what still fits in the block. Index stays below BlockSize between calls,
        // because a full block is compressed and Index reset at once.
        const uint32_t piece = std::min<uint32_t>(size, uint32_t(BlockSize) - index);
        std::memcpy(&block[index], p, piece);
        index += piece;
        p += piece;
        size -= piece;
        if (index == BlockSize) {
            Sha2Compress<TWords>(hash, block);
            index = 0;
        }
    }
}

// The 0x80 byte, zeros, the bit length (high half, then low half) big-endian in the last
// 2 x sizeof(Word) bytes, then the hash words big-endian.
template <class TWords, std::size_t BlockSize>
void Sha2Finish(std::array<typename TWords::Word, 8>& hash, std::array<uint8_t, BlockSize>& block,
                uint32_t index, typename TWords::Word lenHi, typename TWords::Word lenLo,
                uint8_t* digest, int words)
{
    using Word = typename TWords::Word;
    // The offset of the length field: 56 for SHA-256 (64 - 2 x 4) and 112 for SHA-384/512 (128 - 2
    // x 8).
    const std::size_t lengthAt = BlockSize - 2 * sizeof(Word);
    block[index] = 0x80;
    // When the 0x80 byte lands inside the length field, this block is compressed first and the
    // length goes into the now zeroed block. Example: SHA-256 with 58 bytes buffered puts 0x80 at
    // 58, past 56, so two compressions follow.
    if (index >= lengthAt) {
        Sha2Compress<TWords>(hash, block);
    }
    for (std::size_t i = 0; i < sizeof(Word); ++i) {
        block[lengthAt + i] = uint8_t(lenHi >> (8 * (sizeof(Word) - 1 - i)));
        block[lengthAt + sizeof(Word) + i] = uint8_t(lenLo >> (8 * (sizeof(Word) - 1 - i)));
    }
    Sha2Compress<TWords>(hash, block);
    // Only the first `words` hash words are written: 8 for SHA-256 and SHA-512, 6 for SHA-384.
    for (int i = 0; i < words; ++i) {
        for (std::size_t b = 0; b < sizeof(Word); ++b) {
            digest[sizeof(Word) * i + b] = uint8_t(hash[i] >> (8 * (sizeof(Word) - 1 - b)));
        }
    }
}

template <class TDigest, class THash> void DigestBytes(std::string_view bytes, TDigest& digest)
{
    THash hash;
    hash.Init();
    // Update takes 32-bit sizes; feed longer inputs in pieces.
    std::size_t done = 0;
    while (done < bytes.size()) {
        // At most 2^30 bytes per call, within Update's 32-bit size. An empty input makes no Update
        // call, and Final still pads it into one block.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        hash.Update(bytes.data() + done, uint32_t(piece));
        done += piece;
    }
    // Final also Burns the object, so the local hash keeps no state after the digest is written.
    hash.Final(digest.data());
}

} // namespace

// One-shot MD5 over S's bytes, including an empty S. MacMD5Final clears the local context before
// returning.
TMD5Digest MD5String(std::string_view S)
{
    TMD5Context context;
    MacMD5Init(context);
    MacMD5Update(context, reinterpret_cast<const uint8_t*>(S.data()), S.size());
    return MacMD5Final(context);
}

std::string MD5DigestToString(const TMD5Digest& Digest)
{
    return std::string(reinterpret_cast<const char*>(Digest.data()), Digest.size());
}

std::string MD5Print(const TMD5Digest& Digest)
{
    // Each byte gives its high nibble first, so 0x3a becomes "3a".
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (uint8_t b : Digest) {
        text += Hex[b >> 4];
        text += Hex[b & 15];
    }
    return text;
}

void SHA256ByteArray(std::string_view Bytes, TSHA256Digest& Digest)
{
    DigestBytes<TSHA256Digest, TDCP_sha256>(Bytes, Digest);
}

void SHA384ByteArray(std::string_view Bytes, TSHA384Digest& Digest)
{
    DigestBytes<TSHA384Digest, TDCP_sha384>(Bytes, Digest);
}

void SHA512ByteArray(std::string_view Bytes, TSHA512Digest& Digest)
{
    DigestBytes<TSHA512Digest, TDCP_sha512>(Bytes, Digest);
}

// Update and Final call this first. Use before Init, or after Final (which Burns), therefore
// throws instead of hashing from zeroed state.
void TDCP_hash::CheckInitialized() const
{
    if (!fInitialized) {
        throw EDCP_hash("Hash not initialized");
    }
}

// ---- SHA-256 ----

void TDCP_sha256::Init()
{
    // Burn runs first so lengths, index and buffer left from an earlier use are reset.
    Burn();
    CurrentHash = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    fInitialized = true;
}

void TDCP_sha256::Burn()
{
    LenHi = 0;
    LenLo = 0;
    Index = 0;
    CurrentHash.fill(0);
    HashBuffer.fill(0);
    fInitialized = false;
}

void TDCP_sha256::Update(const void* Buffer, uint32_t Size)
{
    CheckInitialized();
    // Size << 3 keeps the low 32 bits of the bit count, and Size >> 29 the bits shifted out. A
    // 2^30-byte piece gives bitsLow 0 and adds 2 to LenHi, which is 2^33 bits.
    const uint32_t bitsLow = Size << 3;
    LenHi += Size >> 29;
    LenLo += bitsLow;
    // The carry out of the low word: after a wraparound the sum is smaller than what was added.
    if (LenLo < bitsLow) {
        ++LenHi;
    }
    Sha2Feed<TSha256Words>(CurrentHash, HashBuffer, Index, Buffer, Size);
}

void TDCP_sha256::Final(uint8_t* Digest)
{
    CheckInitialized();
    // Writes 8 words, 32 bytes. Burn then clears the state and ends the object's use until the
    // next Init.
    Sha2Finish<TSha256Words>(CurrentHash, HashBuffer, Index, LenHi, LenLo, Digest, 8);
    Burn();
}

// ---- SHA-384 / SHA-512 ----

void TDCP_sha512base::Start(const std::array<uint64_t, 8>& InitialHash)
{
    Burn();
    CurrentHash = InitialHash;
    fInitialized = true;
}

void TDCP_sha512base::Burn()
{
    LenHi = 0;
    LenLo = 0;
    Index = 0;
    CurrentHash.fill(0);
    HashBuffer.fill(0);
    fInitialized = false;
}

void TDCP_sha512base::Update(const void* Buffer, uint32_t Size)
{
    CheckInitialized();
    // The bit count of a 32-bit size fits in 35 bits, so LenHi changes only through LenLo's carry.
    const uint64_t bits = uint64_t(Size) << 3;
    LenLo += bits;
    if (LenLo < bits) {
        ++LenHi;
    }
    Sha2Feed<TSha512Words>(CurrentHash, HashBuffer, Index, Buffer, Size);
}

void TDCP_sha512base::Finish(uint8_t* Digest, int Words)
{
    CheckInitialized();
    // Words is 6 or 8, as passed by the two subclasses' Final.
    Sha2Finish<TSha512Words>(CurrentHash, HashBuffer, Index, LenHi, LenLo, Digest, Words);
    Burn();
}

void TDCP_sha384::Init()
{
    Start({0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
           0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4});
}

void TDCP_sha384::Final(uint8_t* Digest)
{
    // The first six of the eight hash words form the 48-byte digest.
    Finish(Digest, 6);
}

void TDCP_sha512::Init()
{
    Start({0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
           0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179});
}

void TDCP_sha512::Final(uint8_t* Digest)
{
    Finish(Digest, 8);
}
