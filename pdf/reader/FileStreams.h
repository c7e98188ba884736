#pragma once
// Byte streams of the PDF library: the abstract TStream with a position and a size, an
// in-memory stream and the file stream the reader opens PDF files with.

#include <cstdint>
#include <stdexcept>
#include <string>

// Opening or creating a file failed.
class EZarnFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum TSeekOrigin
{
    soBeginning,
    soCurrent,
    soEnd
};

class TStream
{
public:
    virtual ~TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Bytes actually read or written; never more than Count, 0 at the end or on failure.
    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
    // The new position; a position before the start becomes 0.
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
    virtual std::int64_t GetSize() = 0;
    virtual void SetSize(std::int64_t NewSize) = 0;

    std::int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t Position) { Seek(Position, soBeginning); }
    // Up to Count bytes from the current position.
    std::string ReadString(std::int64_t Count);
    void WriteString(const std::string& Data) { Write(Data.data(), std::int64_t(Data.size())); }

protected:
    TStream() = default;
};

class TTamselMemoryStream : public TStream
{
public:
    TTamselMemoryStream() = default;
    explicit TTamselMemoryStream(std::string Data) : FData(std::move(Data)) {}

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t GetSize() override { return std::int64_t(FData.size()); }
    void SetSize(std::int64_t NewSize) override;

    const std::string& DataString() const { return FData; }

private:
    std::string FData;
    std::int64_t FPosition = 0;
};

// A file opened by ZarnCreateFileStream (LibraryHelpers.h); closed when destroyed.
class TTamselWideFileStream : public TStream
{
public:
    // Takes over an open file descriptor.
    explicit TTamselWideFileStream(int Handle) : FHandle(Handle) {}
    ~TTamselWideFileStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t GetSize() override;
    void SetSize(std::int64_t NewSize) override;

private:
    int FHandle;
};
