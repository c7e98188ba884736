#pragma once
// Message digests of the PDF library: MD5 (RFC 1321) and SHA-256/384/512 (FIPS 180-4).
// The security handler derives keys and checks passwords with them; random identifiers are
// made from MD5.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using TMD5Digest = std::array<uint8_t, 16>;
using TSHA256Digest = std::array<uint8_t, 32>;
using TSHA384Digest = std::array<uint8_t, 48>;
using TSHA512Digest = std::array<uint8_t, 64>;

TMD5Digest MD5String(std::string_view S);
// The digest's 16 bytes as they are (NUL bytes included).
std::string MD5DigestToString(const TMD5Digest& Digest);
// 32 lower-case hexadecimal digits.
std::string MD5Print(const TMD5Digest& Digest);

void SHA256ByteArray(std::string_view Bytes, TSHA256Digest& Digest);
void SHA384ByteArray(std::string_view Bytes, TSHA384Digest& Digest);
void SHA512ByteArray(std::string_view Bytes, TSHA512Digest& Digest);

class EDCP_hash : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A hash object is used once: Init, any number of Update calls, Final. Final clears it, so
// Update or Final without a new Init raise EDCP_hash.
class TDCP_hash
{
public:
    virtual ~TDCP_hash() = default;

    virtual void Init() = 0;
    // Digest receives DigestSize() bytes.
    virtual void Final(uint8_t* Digest) = 0;
    virtual void Burn() = 0;
    virtual void Update(const void* Buffer, uint32_t Size) = 0;
    virtual std::size_t DigestSize() const = 0;

protected:
    void CheckInitialized() const;

    bool fInitialized = false;
};

class TDCP_sha256 : public TDCP_hash
{
public:
    ~TDCP_sha256() override { Burn(); }

    void Init() override;
    void Final(uint8_t* Digest) override;
    void Burn() override;
    void Update(const void* Buffer, uint32_t Size) override;
    std::size_t DigestSize() const override { return 32; }

private:
    uint32_t LenHi = 0;
    uint32_t LenLo = 0;
    uint32_t Index = 0;
    std::array<uint32_t, 8> CurrentHash{};
    std::array<uint8_t, 64> HashBuffer{};
};

// SHA-384 and SHA-512 share the compression; they differ in initial values and output length.
class TDCP_sha512base : public TDCP_hash
{
public:
    ~TDCP_sha512base() override { Burn(); }

    void Burn() override;
    void Update(const void* Buffer, uint32_t Size) override;

protected:
    void Start(const std::array<uint64_t, 8>& InitialHash);
    void Finish(uint8_t* Digest, int Words);

private:
    uint64_t LenHi = 0;
    uint64_t LenLo = 0;
    uint32_t Index = 0;
    std::array<uint64_t, 8> CurrentHash{};
    std::array<uint8_t, 128> HashBuffer{};
};

class TDCP_sha384 : public TDCP_sha512base
{
public:
    void Init() override;
    void Final(uint8_t* Digest) override;
    std::size_t DigestSize() const override { return 48; }
};

class TDCP_sha512 : public TDCP_sha512base
{
public:
    void Init() override;
    void Final(uint8_t* Digest) override;
    std::size_t DigestSize() const override { return 64; }
};
