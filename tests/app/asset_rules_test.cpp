// The size rules of the logo and the fonts.
#include <gtest/gtest.h>

#include "app/assets.h"

namespace {

TEST(AssetRules, TheLogoDecodesAtTwiceItsDrawnHeightOnItsLongerSide) {
    EXPECT_EQ(logoMaxEdge(1.0f), 76);
    EXPECT_EQ(logoMaxEdge(1.5f), 114);
    struct Case {
        ImageSize source;
        int maxEdge;
        ImageSize decoded;
    };
    for (const Case& c : {Case{{512, 256}, 76, {76, 38}}, Case{{40, 20}, 76, {40, 20}}, Case{{76, 76}, 76, {76, 76}},
                          Case{{256, 512}, 76, {38, 76}}, Case{{5000, 3}, 76, {76, 1}}, Case{{512, 0}, 76, {512, 0}},
                          Case{{512, 256}, 0, {512, 256}}, Case{{512, 512}, 114, {114, 114}}}) {
        SCOPED_TRACE(std::to_string(c.source.width) + "x" + std::to_string(c.source.height));
        const ImageSize d = logoDecodeSize(c.source, c.maxEdge);
        EXPECT_EQ(d.width, c.decoded.width);
        EXPECT_EQ(d.height, c.decoded.height);
    }
}

TEST(AssetRules, FontPixelSizesRoundHalfUp) {
    const float sizes[] = {15, 18, 21, 27, 34};
    const float at15[] = {23, 27, 32, 41, 51};
    const float at125[] = {19, 23, 26, 34, 43};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fontPixelSize(sizes[i], 1.0f), sizes[i]);
        EXPECT_EQ(fontPixelSize(sizes[i], 1.5f), at15[i]);
        EXPECT_EQ(fontPixelSize(sizes[i], 1.25f), at125[i]);
    }
}

}  // namespace
