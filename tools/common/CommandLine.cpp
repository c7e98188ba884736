/*
 * Steps through argv a word at a time, treating words that start with "-" as options until "--",
 * after which every word is a name; Value consumes the word after the current option.
 */
#include "tools/common/CommandLine.h"

#include <cstdio>

TCommandLine::TCommandLine(int argc, char** argv, const char* Tool)
    : FCount(argc), FWords(argv), FTool(Tool)
{
}

bool TCommandLine::Next()
{
    // FIndex starts at 0, so the pre-increment skips argv[0], the program's name.
    while (++FIndex < FCount) {
        FWord = FWords[FIndex];
        if (!FOptionsEnded && FWord == "--") {
            FOptionsEnded = true;
            continue;
        }
        const bool option = !FOptionsEnded && FWord.size() > 1 && FWord[0] == '-';
        FOption = option ? FWord : std::string();
        return true;
    }
    FWord.clear();
    FOption.clear();
    return false;
}

bool TCommandLine::Value(std::string& Out)
{
    if (FIndex + 1 >= FCount) {
        return false;
    }
    // Advancing FIndex here makes the next call to Next skip the value.
    Out = FWords[++FIndex];
    return true;
}

void TCommandLine::SayUnknownOption() const
{
    if (FOption == "--help" || FOption == "-h") {
        return;
    }
    std::fprintf(stderr,
                 "%s: %s is no option of this tool; a file whose name starts with \"-\" goes "
                 "after \"--\"\n",
                 FTool, FOption.c_str());
}
