/*
 * Reads one block's text or one bound coordinate, turning the caller's one-based indexes into
 * vector positions.
 */
#include "pdf/text/TextList.h"

std::u16string TPDFTextList::TextString(std::int32_t TextIndex) const
{
    if (TextIndex < 1 || TextIndex > TextCount()) {
        return {};
    }
    return FTexts[std::size_t(TextIndex - 1)].Text;
}

double TPDFTextList::TextBounds(std::int32_t TextIndex, std::int32_t BoundsIndex) const
{
    if (TextIndex < 1 || TextIndex > TextCount() || BoundsIndex < 1 || BoundsIndex > 8) {
        return -1.0;
    }
    // BoundsIndex 3, for example, reads Bounds[2], the bottom-right corner's x.
    return FTexts[std::size_t(TextIndex - 1)].Bounds[std::size_t(BoundsIndex - 1)];
}
