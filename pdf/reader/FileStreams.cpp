/*
 * Two byte streams, one over a memory buffer and one over a POSIX file descriptor, each with read,
 * write, seek and size calls. TStream::ReadString builds on Read, GetSize and GetPosition. The
 * memory stream keeps its own buffer and a position that may stand past the end. The file stream
 * passes each call to the descriptor and repeats transfers until they complete. Errors mostly
 * appear as short counts, a size of 0 or a position of 0; only a failed resize of a file throws.
 */
#include "pdf/reader/FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

std::string TStream::ReadString(std::int64_t Count)
{
    std::string result;
    if (Count <= 0) {
        return result;
    }
    // Clamped to the bytes that are left, so a huge Count allocates no more than the data holds. A
    // position past the end gives 0.
    const std::int64_t available = std::max<std::int64_t>(0, GetSize() - GetPosition());
    result.resize(std::size_t(std::min(Count, available)));
    // Read may return fewer bytes than asked for, so the string shrinks to what was actually read.
    result.resize(std::size_t(Read(result.data(), std::int64_t(result.size()))));
    return result;
}

// ---- Memory stream ----------------------------------------------------------------------

std::int64_t TTamselMemoryStream::Read(void* Buffer, std::int64_t Count)
{
    const std::int64_t size = GetSize();
    // A position past the end, which Seek allows, reads nothing.
    if (Count <= 0 || FPosition >= size) {
        return 0;
    }
    const std::int64_t n = std::min(Count, size - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, std::size_t(n));
    FPosition += n;
    return n;
}

std::int64_t TTamselMemoryStream::Write(const void* Buffer, std::int64_t Count)
{
    if (Count <= 0) {
        return 0;
    }
    // Writing past the end grows the buffer. If Seek moved the position beyond the end, resize
    // fills the gap with zero bytes.
    if (FPosition + Count > GetSize()) {
        FData.resize(std::size_t(FPosition + Count));
    }
    std::memcpy(FData.data() + FPosition, Buffer, std::size_t(Count));
    FPosition += Count;
    return Count;
}

std::int64_t TTamselMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const std::int64_t base = Origin == soBeginning ? 0
                              : Origin == soCurrent ? FPosition
                                                    : GetSize();
    // Clamped below at 0 but not above, so the position may pass the end.
    FPosition = std::max<std::int64_t>(0, base + Offset);
    return FPosition;
}

void TTamselMemoryStream::SetSize(std::int64_t NewSize)
{
    FData.resize(std::size_t(std::max<std::int64_t>(0, NewSize)));
    // Shrinking pulls the position back to the new end.
    FPosition = std::min(FPosition, GetSize());
}

// ---- File stream ------------------------------------------------------------------------

TTamselWideFileStream::~TTamselWideFileStream()
{
    // Only a non-negative descriptor is closed.
    if (FHandle >= 0) {
        ::close(FHandle);
    }
}

namespace {

// Repeats a read or write until Count bytes are done, the end is met or the system fails;
// interrupted calls are retried.
template <class TTransfer> std::int64_t TransferAll(std::int64_t Count, TTransfer Transfer)
{
    std::int64_t done = 0;
    while (done < Count) {
        const ssize_t n = Transfer(done, std::size_t(Count - done));
        // An interrupted call moved no data and is repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // 0 (end of file, or nothing written) or a failure stops the loop, and the count done so
        // far is returned.
        if (n <= 0) {
            break;
        }
        done += n;
    }
    return done;
}

} // namespace

std::int64_t TTamselWideFileStream::Read(void* Buffer, std::int64_t Count)
{
    return TransferAll(Count, [&](std::int64_t Done, std::size_t Size) {
        return ::read(FHandle, static_cast<char*>(Buffer) + Done, Size);
    });
}

std::int64_t TTamselWideFileStream::Write(const void* Buffer, std::int64_t Count)
{
    return TransferAll(Count, [&](std::int64_t Done, std::size_t Size) {
        return ::write(FHandle, static_cast<const char*>(Buffer) + Done, Size);
    });
}

std::int64_t TTamselWideFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t position = ::lseek(FHandle, off_t(Offset), whence);
    // A failed seek, such as one to before the start, rewinds to the beginning, so the stream is
    // left at 0 and 0 is returned.
    if (position < 0) {
        position = ::lseek(FHandle, 0, SEEK_SET);
    }
    return std::max<std::int64_t>(0, position);
}

std::int64_t TTamselWideFileStream::GetSize()
{
    struct stat info
    {
    };
    // Returns 0 when fstat fails.
    return ::fstat(FHandle, &info) == 0 ? std::int64_t(info.st_size) : 0;
}

void TTamselWideFileStream::SetSize(std::int64_t NewSize)
{
    // A negative size truncates the file to 0 bytes.
    if (::ftruncate(FHandle, off_t(std::max<std::int64_t>(0, NewSize))) != 0) {
        throw EZarnFileError(std::string("Cannot resize file: ") + std::strerror(errno));
    }
}
