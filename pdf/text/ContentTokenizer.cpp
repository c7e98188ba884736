#include "pdf/text/ContentTokenizer.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"

#include <algorithm>

namespace {

bool IsDelimiter(char C)
{
    return IsContentWhiteSpace(C) || C == '(' || C == ')' || C == '/' || C == '<' || C == '>' ||
           C == '[' || C == ']' || C == '%';
}

bool IsHexDigit(char C)
{
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

constexpr int OperandStep = 100;

} // namespace

bool IsContentWhiteSpace(char C)
{
    return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32;
}

TPDFContentTokenizer::TPDFContentTokenizer(std::string AContent)
{
    Reset(std::move(AContent));
}

void TPDFContentTokenizer::Reset(std::string AContent)
{
    FContent = std::move(AContent);
    ContentPos = 1;
    FOperands.assign(OperandStep, std::string());
    FOperandCount = 0;
    ArrayCount = 0;
    Damaged = false;
    FUnclosedScanBytes = 0;
}

std::string TPDFContentTokenizer::NextToken()
{
    const std::int64_t L = ContentLength();
    // S(i): the byte at 1-based position i; positions past the end hold NUL, which matches
    // none of the closing bytes looked for below.
    const auto S = [&](std::int64_t i) {
        return i >= 1 && i <= L ? FContent[std::size_t(i - 1)] : '\0';
    };
    const auto Slice = [&](std::int64_t from, std::int64_t to) {
        return FContent.substr(std::size_t(from - 1), std::size_t(to - from + 1));
    };
    // A string, hexadecimal string or dictionary that does not close before the content ends
    // is damage, not a token that swallows the rest of the page: its opening byte is passed
    // over and the bytes after it are read as tokens.
    for (std::int64_t P = ContentPos;;) {
        if (P > L) {
            return {};
        }
        // A comment runs to the end of its line; its words are no operators.
        while (P <= L && (IsContentWhiteSpace(S(P)) || S(P) == '%')) {
            if (S(P) == '%') {
                while (P <= L && S(P) != '\n' && S(P) != '\r') {
                    ++P;
                }
            } else {
                ++P;
            }
        }
        if (P == L) {
            ContentPos = L + 1;
            // A string or dictionary opened by the last byte does not close, and a closing
            // byte there closes nothing.
            if (S(L) == '(' || S(L) == ')' || S(L) == '<' || S(L) == '>') {
                Damaged = true;
            }
            return Slice(L, L);
        }
        if (P > L) {
            ContentPos = P;
            return {};
        }
        const std::int64_t start = P;
        const char first = S(start);
        if (first == '(') {
            P = StringEnd(start);
        } else if (first == '<' && S(start + 1) == '<') {
            P = DictionaryEnd(start);
        } else if (first == '<') {
            do {
                ++P;
                if (P < L && S(P) != '>' && !IsHexDigit(S(P)) && !IsContentWhiteSpace(S(P))) {
                    // A byte no hexadecimal string holds: the string is read as it stands.
                    Damaged = true;
                }
            } while (S(P) != '>' && P < L);
            P = S(P) == '>' ? P + 1 : 0;
        } else if (first == '[' || first == ']' || first == '\'') {
            ++P;
        } else if (first == ')' || first == '>') {
            // A closing byte without its opening one.
            Damaged = true;
            ++P;
        } else {
            bool delimiter = false;
            do {
                ++P;
                delimiter = IsDelimiter(S(P));
            } while (!delimiter && P < L);
            if (P == L) {
                // The last byte ends the content: part of the token, or a delimiter skipped.
                ContentPos = L + 1;
                if (delimiter && S(L) != '%' && S(L) != '[' && S(L) != ']' &&
                    !IsContentWhiteSpace(S(L))) {
                    Damaged = true;
                }
                return Slice(start, delimiter ? L - 1 : L);
            }
        }
        if (P == 0) {
            Damaged = true;
            FUnclosedScanBytes += L - start;
            if (FUnclosedScanBytes > ReaderLimits::MaxUnclosedScanBytes) {
                ContentPos = L + 1;
                return Slice(start, L);
            }
            P = start + 1;
            continue;
        }
        ContentPos = P;
        return Slice(start, std::min(P - 1, L));
    }
}

std::int64_t TPDFContentTokenizer::StringEnd(std::int64_t Start) const
{
    const std::int64_t L = ContentLength();
    int depth = 1;
    bool escaped = false;
    std::int64_t P = Start;
    while (P < L) {
        ++P;
        const char c = FContent[std::size_t(P - 1)];
        if (escaped) {
            escaped = false;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return P + 1;
        } else if (c == '\\') {
            escaped = true;
        }
    }
    return 0;
}

std::int64_t TPDFContentTokenizer::DictionaryEnd(std::int64_t Start) const
{
    const std::int64_t L = ContentLength();
    const auto S = [&](std::int64_t i) {
        return i >= 1 && i <= L ? FContent[std::size_t(i - 1)] : '\0';
    };
    std::int64_t P = Start + 2;
    while (P <= L && IsContentWhiteSpace(S(P))) {
        ++P;
    }
    // A dictionary's keys are names: "<<" before anything else is damage (a hexadecimal
    // string whose first digit was damaged into "<").
    if (S(P) != '/' && S(P) != '>') {
        return 0;
    }
    // Dictionaries inside it close with their own ">>", and strings in it may hold any byte.
    int depth = 1;
    while (P <= L) {
        const char c = S(P);
        if (c == '(') {
            P = StringEnd(P);
            if (P == 0) {
                return 0;
            }
        } else if (c == '<' && S(P + 1) == '<') {
            ++depth;
            P += 2;
        } else if (c == '>' && S(P + 1) == '>') {
            P += 2;
            if (--depth == 0) {
                return P;
            }
        } else if (c == '<') {
            while (P <= L && S(P) != '>') {
                ++P;
            }
            ++P;
        } else {
            ++P;
        }
    }
    return 0;
}

void TPDFContentTokenizer::AddOperand(const std::string& Token)
{
    if (Token.empty()) {
        return;
    }
    if (FOperandCount >= ReaderLimits::MaxOperands) {
        // Operators read from the top: the older half will never be asked for.
        const int drop = FOperandCount / 2;
        std::move(FOperands.begin() + drop, FOperands.begin() + FOperandCount, FOperands.begin());
        FOperandCount -= drop;
    }
    ++FOperandCount;
    if (FOperandCount >= int(FOperands.size())) {
        FOperands.resize(FOperands.size() + OperandStep);
    }
    FOperands[std::size_t(FOperandCount - 1)] = Token;
}

double TPDFContentTokenizer::PopDouble()
{
    if (FOperandCount < 1) {
        return 0;
    }
    --FOperandCount;
    double value = 0;
    PDFStrToFloatVar(FOperands[std::size_t(FOperandCount)], value);
    return value;
}

std::string TPDFContentTokenizer::PopString()
{
    if (FOperandCount < 1) {
        return {};
    }
    --FOperandCount;
    return FOperands[std::size_t(FOperandCount)];
}

void TPDFContentTokenizer::CollectArray()
{
    ArrayCount = 0;
    for (;;) {
        std::string token = NextToken();
        if (token.empty() || token == "]") {
            return;
        }
        AddOperand(token);
        ++ArrayCount;
    }
}

const std::string* TPDFContentTokenizer::Operand(int Depth) const
{
    if (Depth < 0 || Depth >= FOperandCount) {
        return nullptr;
    }
    return &FOperands[std::size_t(FOperandCount - 1 - Depth)];
}
