/*
 * Reads whole files and replaces files through a temporary file that is renamed over the target.
 * SaveFileAtomically follows a symbolic link to its target and creates the temporary file with
 * mkstemp in the target's folder. It gives that file the old file's mode, writes the data, then
 * fsyncs, closes and renames it; on any failure it unlinks the temporary file and throws
 * EFileSaveError. A hook held at namespace scope lets tests force a half-written save that reports
 * ENOSPC. ReadWholeFile reads regular files only, and only when they fit the size limit.
 */
#include "conversion/WholeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// At namespace scope so that it outlives the process-wide settings store's final flush.
std::function<bool(const String&)> GSaveFaultHook;

std::function<bool(const String&)>& SaveFaultHook()
{
    return GSaveFaultHook;
}

fs::path ToPath(const String& fileName)
{
    return fs::path(ToUtf8(fileName));
}

String ErrorText(int error)
{
    return FromUtf8(std::strerror(error));
}

// Loops because write may accept fewer bytes than asked. EINTR retries, and any other error
// returns false with errno still set for the caller.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

void SetSaveFaultForTesting(std::function<bool(const String& fileName)> hook)
{
    SaveFaultHook() = std::move(hook);
}

void SaveFileAtomically(const String& fileName, std::string_view data)
{
    if (fileName.empty()) {
        throw EFileSaveError(fileName, u"no file name given");
    }
    fs::path target = ToPath(fileName);
    std::error_code ec;
    // Replace what a link points to, not the link itself.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        // When resolving fails, target stays the link's own path, so the rename replaces the link.
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec) {
            target = resolved;
        }
    }
    fs::path folder = target.parent_path();
    // A bare name such as "out.qif" has an empty parent path.
    if (folder.empty()) {
        folder = ".";
    }
    // For example "/a/out.qif" gives "/a/.out.qif.XXXXXX". mkstemp rewrites the six X's in place,
    // so it needs a writable, NUL-terminated buffer.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        const int error = errno;
        // Named after the file asked for: the temporary file is this program's business.
        throw EFileSaveError(fileName, ErrorText(error));
    }
    const std::string tempPath(tempName.data());

    // mkstemp makes the file private; give it the mode the old file had, else the usual one.
    struct stat old
    {
    };
    mode_t mode = 0;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is restored at once. With mask 022 the
        // mode is 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    std::size_t length = data.size();
    bool fault = false;
    // With 1000 bytes of data, only 500 are written and the save then fails as ENOSPC.
    if (SaveFaultHook() && SaveFaultHook()(fileName)) {
        length /= 2;
        fault = true;
    }
    bool ok = WriteAll(fd, data.data(), length) && !fault;
    int error = fault ? ENOSPC : errno;
    // fsync runs before the rename so the new content is on disk before it takes the target's
    // name.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // close always runs to free the descriptor, but its error counts only when nothing failed
    // earlier, so the first error is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(tempPath.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        throw EFileSaveError(fileName, ErrorText(error));
    }
}

// Cleared first so that every false return leaves data empty.
bool ReadWholeFile(const String& fileName, std::string& data, std::size_t maxBytes)
{
    data.clear();
    std::error_code ec;
    const fs::path path = ToPath(fileName);
    if (!fs::is_regular_file(path, ec)) {
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec || size > maxBytes) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    data.resize(static_cast<std::size_t>(size));
    in.read(data.data(), static_cast<std::streamsize>(size));
    // Shrinks to what was actually read, in case the file got shorter after its size was taken. A
    // short read sets eof and fail but not bad, so only an I/O error returns false.
    data.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}
