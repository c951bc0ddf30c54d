// The window procedure's own messages, called directly: resizes are deferred to the next frame, and a
// minimised window keeps the pending size so that restoring it never resizes the buffers to 0 x 0.
#include <gtest/gtest.h>

#include "app/d3d_win32.h"
#include "app/window_win32.h"

namespace {

TEST(WindowProcedure, SizeMessagesStoreThePendingSizeExceptWhenMinimised) {
    graphics.pendingResizeWidth = 0;
    graphics.pendingResizeHeight = 0;

    EXPECT_EQ(wndProc(nullptr, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1560, 990)), 0);
    EXPECT_EQ(graphics.pendingResizeWidth, 1560u);
    EXPECT_EQ(graphics.pendingResizeHeight, 990u);

    EXPECT_EQ(wndProc(nullptr, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0)), 0);
    EXPECT_EQ(graphics.pendingResizeWidth, 1560u);
    EXPECT_EQ(graphics.pendingResizeHeight, 990u);

    EXPECT_EQ(wndProc(nullptr, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(2340, 1485)), 0);
    EXPECT_EQ(graphics.pendingResizeWidth, 2340u);
    EXPECT_EQ(graphics.pendingResizeHeight, 1485u);
    graphics.pendingResizeWidth = 0;
    graphics.pendingResizeHeight = 0;
}

}  // namespace
