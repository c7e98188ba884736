#pragma once
// qpdf as the independent oracle of the reader's tests: many runs at once over a corpus.

#include "support/Program.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Runs qpdf with Arguments; its standard output in Output. The exit code (0 fine, 3 fine with
// warnings, 2 failed), -1 when it could not run.
inline int RunQpdf(const std::vector<std::string>& Arguments, std::string& Output)
{
    std::vector<std::string> all{"qpdf"};
    all.insert(all.end(), Arguments.begin(), Arguments.end());
    TProgramResult result = RunProgram(all, true);
    Output = std::move(result.Out);
    return result.ExitCode;
}

inline int RunQpdf(const std::vector<std::string>& Arguments)
{
    return RunProgram([&] {
               std::vector<std::string> all{"qpdf"};
               all.insert(all.end(), Arguments.begin(), Arguments.end());
               return all;
           }())
        .ExitCode;
}

struct TQpdfResult
{
    int Code = -1;
    std::string Output;
};

// Runs qpdf once for each argument list, a few processes at a time (each qpdf start costs
// tens of milliseconds, so a corpus is checked in parallel); results in the same order.
inline std::vector<TQpdfResult> RunQpdfAll(const std::vector<std::vector<std::string>>& Runs,
                                           std::size_t Parallel = 8)
{
    std::vector<TQpdfResult> results(Runs.size());
    std::map<pid_t, std::size_t> running;
    const std::string stem = (std::filesystem::temp_directory_path() /
                              ("qpdf-oracle-all-" + std::to_string(::getpid()) + "-"))
                                 .string();
    auto collect = [&] {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        const auto found = running.find(pid);
        if (found == running.end()) {
            return false;
        }
        TQpdfResult& result = results[found->second];
        result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const std::string path = stem + std::to_string(found->second);
        std::ifstream in(path, std::ios::binary);
        result.Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        running.erase(found);
        return true;
    };
    for (std::size_t k = 0; k < Runs.size(); ++k) {
        while (running.size() >= Parallel && collect()) {
        }
        std::vector<std::string> all{"qpdf"};
        all.insert(all.end(), Runs[k].begin(), Runs[k].end());
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const std::string path = stem + std::to_string(k);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "qpdf", &actions, nullptr, argv.data(), environ) == 0) {
            running[pid] = k;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    while (!running.empty() && collect()) {
    }
    return results;
}
