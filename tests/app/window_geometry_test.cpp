// The window's size and place by DPI, and the opacity of the fades.
#include <gtest/gtest.h>

#include "app/window_geometry.h"

namespace {

TEST(WindowGeometry, SizeScalesWithDpiAndTheWindowIsCentred) {
    const WindowPlacement at96 = centredWindowPlacement(1.0f, 1920, 1080);
    EXPECT_EQ(at96.width, 1560);
    EXPECT_EQ(at96.height, 990);
    EXPECT_EQ(at96.x, 180);
    EXPECT_EQ(at96.y, 45);

    const WindowPlacement at144 = centredWindowPlacement(1.5f, 2560, 1600);
    EXPECT_EQ(at144.width, 2340);
    EXPECT_EQ(at144.height, 1485);
    EXPECT_EQ(at144.x, 110);
    EXPECT_EQ(at144.y, 57);  // integer division of 115 by 2

    // A screen smaller than the window puts it partly off-screen rather than shrinking it.
    const WindowPlacement small = centredWindowPlacement(1.0f, 1280, 720);
    EXPECT_EQ(small.x, -140);
    EXPECT_EQ(small.y, -135);
}

TEST(WindowGeometry, FadesRunA250MillisecondRamp) {
    struct Case {
        uint64_t ms;
        int in;
        int out;
    };
    for (const Case& c : {Case{0, 0, 255}, Case{1, 1, 254}, Case{125, 127, 128}, Case{249, 253, 2}, Case{250, 255, 0},
                          Case{10000, 255, 0}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(fadeInAlpha(c.ms), c.in);
        EXPECT_EQ(fadeOutAlpha(c.ms), c.out);
    }
}

}  // namespace
