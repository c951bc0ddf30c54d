// The dot cursor's pixels: size and hot spot by scale, an opaque accent centre, a dark anti-aliased rim,
// transparency beyond the outer edge.
#include <gtest/gtest.h>

#include <cmath>

#include "app/cursor.h"

namespace {

// These helpers split a pixel packed as alpha in the top byte, then red, green and blue down to
// the low byte.
unsigned alpha(uint32_t p) {
    return p >> 24;
}
unsigned red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
unsigned green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
unsigned blue(uint32_t p) {
    return p & 0xFF;
}

// The size is 28 px per unit of scale with a 16 px floor, so 0.5 and 0.25 both give 16. The hot
// spot is half the size rounded down: 1.25 gives 35 px with the hot spot at 17.
TEST(DotCursor, SizeAndHotSpotFollowTheScaleWithA16PixelMinimum) {
    struct Case {
        float scale;
        int size;
        int hotSpot;
    };
    for (const Case& c : {Case{1.0f, 28, 14}, Case{0.5f, 16, 8}, Case{0.25f, 16, 8}, Case{1.5f, 42, 21},
                          Case{1.25f, 35, 17}, Case{2.0f, 56, 28}}) {
        SCOPED_TRACE(c.scale);
        const DotCursorImage image = dotCursorImage(c.scale);
        EXPECT_EQ(image.size, c.size);
        EXPECT_EQ(image.hotSpot, c.hotSpot);
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(c.size * c.size));
        // The hot spot is the pixel that holds the dot's centre, at odd sizes too.
        const float centre = static_cast<float>(c.size) / 2.0f;
        EXPECT_LE(static_cast<float>(image.hotSpot), centre);
        EXPECT_LT(centre, static_cast<float>(image.hotSpot + 1));
    }
}

TEST(DotCursor, TheCentreIsOpaqueAccentBlue) {
    const DotCursorImage image = dotCursorImage(1.0f);
    // Row 14, column 14 of the 28-wide image is the hot-spot pixel at scale 1.
    const uint32_t centre = image.pixels[14 * 28 + 14];
    EXPECT_EQ(alpha(centre), 255u);
    EXPECT_EQ(red(centre), 70u);
    EXPECT_EQ(green(centre), 85u);
    EXPECT_EQ(blue(centre), 255u);
}

// dotCursorPixel takes a distance from the centre and a scale. Premultiplying scales each rim
// channel by 215/255 in integers: 8 becomes 6 and 10 becomes 8.
TEST(DotCursor, ThePixelAt4Point2HasTheRimColourAtAlpha215Premultiplied) {
    const uint32_t p = dotCursorPixel(4.2f, 1.0f);
    EXPECT_EQ(alpha(p), 215u);
    EXPECT_EQ(red(p), 8u * 215u / 255u);
    EXPECT_EQ(green(p), 8u * 215u / 255u);
    EXPECT_EQ(blue(p), 10u * 215u / 255u);
}

TEST(DotCursor, EveryPixelBeyond5Point4IsFullyTransparentAndColoursArePremultiplied) {
    for (float scale : {1.0f, 1.5f}) {
        const DotCursorImage image = dotCursorImage(scale);
        const float c = image.size / 2.0f;
        int opaque = 0;
        for (int i = 0; i < image.size; ++i) {
            for (int j = 0; j < image.size; ++j) {
                const uint32_t p = image.pixels[i * image.size + j];
                // d runs from the pixel's centre to the image centre. Beyond 4.6 times the scale
                // plus 0.8, which is 5.4 at scale 1 and 7.7 at 1.5, every pixel must be zero.
                const float d = std::hypot(j + 0.5f - c, i + 0.5f - c);
                if (d >= 4.6f * scale + 0.8f) {
                    EXPECT_EQ(p, 0u) << i << "," << j;
                }
                // With premultiplied alpha, no colour channel can exceed alpha.
                EXPECT_LE(red(p), alpha(p));
                EXPECT_LE(green(p), alpha(p));
                EXPECT_LE(blue(p), alpha(p));
                opaque += alpha(p) == 255 ? 1 : 0;
            }
        }
        EXPECT_GT(opaque, 20);  // a dot, not a speck
    }
}

}  // namespace
