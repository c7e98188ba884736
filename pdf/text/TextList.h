#pragma once
// The text of one page as it leaves the PDF library: an ordered list of text blocks, each
// with its text, its four corners in page space, its colour, font name and size and the
// advance of every character.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The colour key of a block and its components.
struct TPDFTextColor
{
    // "#RRGGBB", or eight hexadecimal digits CCMMYYKK without "#" in CMYK mode.
    std::string HexColor;
    // Red, green and blue as fractions of 255, or cyan, magenta, yellow and black.
    std::vector<double> Color;
};

struct TPDFTextListItem
{
    // x1, y1, x2, y2, x3, y3, x4, y4 (bound index 1 is Bounds[0]): the corners bottom-left,
    // bottom-right, top-right and top-left of upright text, in points, y growing upward.
    std::array<double, 8> Bounds{};
    std::u16string Text;
    TPDFTextColor Color;
    std::string FontName;
    double FontSize = 0;
    // One advance per UTF-16 unit of Text.
    std::vector<double> Widths;
};

class TPDFTextList
{
public:
    void AddText(const TPDFTextListItem& Item) { FTexts.push_back(Item); }
    std::int32_t TextCount() const { return std::int32_t(FTexts.size()); }
    // TextIndex counts from 1; empty outside 1..TextCount.
    std::u16string TextString(std::int32_t TextIndex) const;
    // Both indexes count from 1; -1.0 outside 1..TextCount or 1..8.
    double TextBounds(std::int32_t TextIndex, std::int32_t BoundsIndex) const;

    const std::vector<TPDFTextListItem>& Texts() const { return FTexts; }

private:
    std::vector<TPDFTextListItem> FTexts;
};
