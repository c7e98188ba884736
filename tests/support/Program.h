#pragma once
// Runs another program for a test (qpdf, the tools beside the test program) without a shell:
// arguments are passed as they are, whatever characters they hold.

#include <string>
#include <vector>

struct TProgramResult
{
    // -1 when the program did not start or did not exit normally.
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// arguments[0] is looked up on the PATH when it holds no "/". Output is kept only when asked.
TProgramResult RunProgram(const std::vector<std::string>& arguments, bool captureOutput = false);

// The folder of the running test program (the tools are built beside it).
std::string ProgramFolder();
