#pragma once
// The content-stream tokenizer and operand stack of one content stream. The tokenizer knows
// literal strings, hexadecimal strings, dictionaries, the array brackets, the single quote
// and comments, and cuts everything else at white space and the delimiters ( ) / < > [ ] %.
// Operands are kept as raw token text and converted when an operator pops them.

#include <cstdint>
#include <string>
#include <vector>

class TPDFContentTokenizer
{
public:
    explicit TPDFContentTokenizer(std::string AContent = {});

    // New content from its start, with an empty operand stack.
    void Reset(std::string AContent);

    // The next token; empty at the end of the content. Every token takes at least one byte.
    std::string NextToken();
    // Pushes Token; an empty one is ignored.
    void AddOperand(const std::string& Token);
    // The top operand as a number (leading "-" signs, digits and a fraction; no exponent),
    // removed; 0 on an empty stack.
    double PopDouble();
    // The top operand as written, removed; empty on an empty stack.
    std::string PopString();
    // After a "[" token: pushes the items up to the closing "]" as they are written and
    // counts them in ArrayCount; a nested "[" is an item and the first "]" closes.
    void CollectArray();
    // The operand Depth places below the top (0 is the top), or nullptr.
    const std::string* Operand(int Depth) const;

    const std::string& Content() const { return FContent; }
    std::int64_t ContentLength() const { return std::int64_t(FContent.size()); }
    // 1-based position of the next byte to read.
    std::int64_t ContentPos = 1;
    int OperandCount() const { return FOperandCount; }
    // Items of the last array, or 1 for the single-string text operators.
    int ArrayCount = 0;
    // Set when the content met since Reset holds damage: a string, hexadecimal string or
    // dictionary that does not close, a byte no hexadecimal string holds, a ")" or ">" that
    // closes nothing (set also by the interpreter for what it cannot read).
    bool Damaged = false;

private:
    // 1-based position after the literal string opened at Start, or 0 when it does not close.
    std::int64_t StringEnd(std::int64_t Start) const;
    // The same for a dictionary opened at Start ("<<"), also 0 when what follows is no key.
    std::int64_t DictionaryEnd(std::int64_t Start) const;

    std::string FContent;
    // Bytes looked through for ends that were not found (ReaderLimits::MaxUnclosedScanBytes).
    std::int64_t FUnclosedScanBytes = 0;
    std::vector<std::string> FOperands;
    int FOperandCount = 0;
};

// White space of content streams: NUL, TAB, LF, FF, CR and SPACE.
bool IsContentWhiteSpace(char C);
