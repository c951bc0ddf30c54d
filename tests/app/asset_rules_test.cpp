// The size rules of the logo and the fonts.
#include <gtest/gtest.h>

#include "app/assets.h"

namespace {

// logoDrawnHeight is 38 times the scale rounded to nearest, so 1.5 gives 57. logoDecodeSize keeps
// the aspect ratio at the target height: 512x256 gives 76x38, and 256x512 gives 19x38. A source no
// taller than the target (40x20) is left as is. The width never falls below 1 (3x5000 gives 1x38).
// A zero source or target height returns the source unchanged.
TEST(AssetRules, TheLogoDecodesAtTheHeightTheTitleBarDrawsIt) {
    EXPECT_EQ(logoDrawnHeight(1.0f), 38);
    EXPECT_EQ(logoDrawnHeight(1.25f), 48);  // 47.5 rounds up
    EXPECT_EQ(logoDrawnHeight(1.5f), 57);
    struct Case {
        ImageSize source;
        int height;
        ImageSize decoded;
    };
    for (const Case& c :
         {Case{{512, 512}, 38, {38, 38}}, Case{{512, 256}, 38, {76, 38}}, Case{{256, 512}, 38, {19, 38}},
          Case{{40, 20}, 38, {40, 20}}, Case{{38, 38}, 38, {38, 38}}, Case{{3, 5000}, 38, {1, 38}},
          Case{{512, 0}, 38, {512, 0}}, Case{{512, 256}, 0, {512, 256}}, Case{{512, 512}, 57, {57, 57}}}) {
        SCOPED_TRACE(std::to_string(c.source.width) + "x" + std::to_string(c.source.height));
        const ImageSize d = logoDecodeSize(c.source, c.height);
        EXPECT_EQ(d.width, c.decoded.width);
        EXPECT_EQ(d.height, c.decoded.height);
    }
}

// Each size is size times scale rounded half up: 15 at 1.5 is 22.5, which gives 23; 21 at 1.25 is
// 26.25, which gives 26; 34 at 1.25 is 42.5, which gives 43.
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
