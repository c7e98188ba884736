/*
 * Starts another program with posix_spawnp, reading from /dev/null and writing either to /dev/null
 * or to two temporary files named after this process, then waits for it to exit. When output is
 * captured, the files are read back and deleted. ProgramFolder reads the /proc/self/exe link.
 */
#include "Program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Passed to posix_spawnp so the child gets this process's environment.
extern char** environ;

namespace {

// The name depends only on the process id and the stream, so every capturing call from one process
// uses the same two files; O_TRUNC clears what an earlier run left.
std::string CaptureFile(const char* stream)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tallowby-run-" + std::to_string(getpid()) + "-" + stream + ".txt");
    return path.string();
}

std::string ReadAndRemove(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::remove(path.c_str());
    return text.str();
}

} // namespace

TProgramResult RunProgram(const std::vector<std::string>& arguments, bool captureOutput)
{
    TProgramResult result;
    // posix_spawnp takes non-const char pointers, so the pointers point into the caller's strings,
    // which outlive the call.
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    const std::string out = captureOutput ? CaptureFile("out") : "/dev/null";
    const std::string err = captureOutput ? CaptureFile("err") : "/dev/null";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so a child that reads input gets end of file at once.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // ExitCode stays -1 when the spawn failed, waitpid failed or the child ended by a signal.
    if (started == 0 && waitpid(pid, &status, 0) >= 0 && WIFEXITED(status)) {
        result.ExitCode = WEXITSTATUS(status);
    }
    if (captureOutput) {
        result.Out = ReadAndRemove(out);
        result.Err = ReadAndRemove(err);
    }
    return result;
}

std::string ProgramFolder()
{
    std::error_code error;
    // With the error_code overload a failed read gives an empty path, so the result is then an
    // empty string.
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}
