#include "model/FileCheck.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFileCheck CheckReadableFile(const String& fileName, const String& what)
{
    const String quoted = u"\"" + fileName + u"\"";
    const auto cannotOpen = [&quoted](int error) {
        return TFileCheck{TFileProblem::Unreadable, u"The file " + quoted + u" cannot be opened: " +
                                                        FromUtf8(std::strerror(error)) + u"."};
    };
    const std::string path = SystemFileName(fileName);
    struct stat info = {};
    // No name the system gives holds a NUL byte; cut there it would name another file.
    const bool nameless = path.empty() || path.find('\0') != std::string::npos;
    if (nameless || ::stat(path.c_str(), &info) != 0) {
        if (nameless || errno == ENOENT || errno == ENOTDIR) {
            return {TFileProblem::Missing, u"The file " + quoted + u" does not exist."};
        }
        return cannotOpen(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return {TFileProblem::Folder, quoted + u" is a folder, not " + what + u"."};
    }
    if (!S_ISREG(info.st_mode)) {
        return {TFileProblem::NotRegularFile,
                quoted + u" is not a regular file, so it cannot be read as " + what + u"."};
    }
    // Opened once to learn whether reading is allowed; without blocking, should the name have
    // become a pipe since.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0) {
        return cannotOpen(errno);
    }
    ::close(handle);
    return {};
}
