#pragma once
// The command line as every tool reads it: options (some with a value) first, then names;
// "--" ends the options, so a file whose name starts with "-" is named after it. A word that
// looks like an option but is none of the tool's is said as such, not taken for a file.

#include <string>

class TCommandLine
{
public:
    // Tool: the program's name, which starts what it says on stderr.
    TCommandLine(int argc, char** argv, const char* Tool);

    // Moves to the next word that is an option or a name ("--" itself is neither); false at
    // the end.
    bool Next();
    // The current word when it is an option, empty when it is a name: a word starting with
    // "-" (but "-" alone) before "--".
    const std::string& Option() const { return FOption; }
    // The current word.
    const std::string& Word() const { return FWord; }
    // Takes the word after the current option as its value; false when there is none.
    bool Value(std::string& Out);
    // Says on stderr that the current option is none of the tool's, and how to name a file
    // that starts with "-". Says nothing for --help and -h, which ask for the usage alone.
    void SayUnknownOption() const;

private:
    int FCount;
    char** FWords;
    const char* FTool;
    int FIndex = 0;
    bool FOptionsEnded = false;
    std::string FWord;
    std::string FOption;
};
