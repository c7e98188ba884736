/*
 * Checks that the glyph-name resource inflates to its known length and that resource 1 is empty.
 */
#include "pdf/text/TextData.h"

#include <gtest/gtest.h>

TEST(TextData, ResourcesInflate)
{
    EXPECT_EQ(InflateTextDataResource(GlyphNameTableResource).size(), 62992u);
    EXPECT_TRUE(TextDataResource(1).empty());
}
