#include "pdf/text/ContentTokenizer.h"

#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/ReaderLimits.h"

#include <algorithm>

namespace {

bool IsDelimiter(char C)
{
    return IsContentWhiteSpace(C) || C == '(' || C == '/' || C == '<' || C == '[' || C == ']';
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
    std::int64_t P = ContentPos;
    if (P > L) {
        return {};
    }
    while (P <= L && IsContentWhiteSpace(S(P))) {
        ++P;
    }
    if (P == L) {
        ContentPos = L + 1;
        return Slice(L, L);
    }
    if (P > L) {
        ContentPos = P;
        return {};
    }
    const std::int64_t start = P;
    const char first = S(start);
    if (first == '(') {
        int depth = 1;
        bool escaped = false;
        do {
            ++P;
            if (escaped) {
                escaped = false;
            } else if (S(P) == '(') {
                ++depth;
            } else if (S(P) == ')') {
                --depth;
            } else if (S(P) == '\\') {
                escaped = true;
            }
        } while (depth != 0 && P < L);
        ++P;
    } else if (first == '<' && S(start + 1) == '<') {
        do {
            ++P;
        } while (!(S(P) == '>' && S(P + 1) == '>') && P < L);
        ++P;
        if (P < L) {
            ++P;
        }
    } else if (first == '<') {
        do {
            ++P;
        } while (S(P) != '>' && P < L);
        ++P;
    } else if (first == '[' || first == ']' || first == '\'') {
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
            return Slice(start, delimiter ? L - 1 : L);
        }
    }
    ContentPos = P;
    return Slice(start, std::min(P - 1, L));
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
