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

namespace {

// What the window procedure tells a sleeping frame loop: a resize or restore, a part of the window to paint
// again, and a worker's wake each ask for frames once; a minimise, and messages Dear ImGui takes as input, do
// not (Dear ImGui's own queue tells the loop about input).
TEST(WindowProcedure, ChangesThatNeedFramesAreReportedOnce) {
    takeWindowChange();
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool change;
    };
    for (const Case c :
         {Case{"restore", WM_SIZE, SIZE_RESTORED, true}, Case{"minimise", WM_SIZE, SIZE_MINIMIZED, false},
          Case{"a worker's wake", kWakeMessage, 0, true}, Case{"shown", WM_SHOWWINDOW, TRUE, true},
          Case{"the application activated", WM_ACTIVATEAPP, TRUE, true}, Case{"a system timer", WM_TIMER, 1, false}}) {
        wndProc(nullptr, c.message, c.wParam, MAKELPARAM(1560, 990));
        EXPECT_EQ(windowChangePending(), c.change) << c.what;
        EXPECT_EQ(takeWindowChange(), c.change) << c.what;
        EXPECT_FALSE(takeWindowChange()) << c.what;
    }
    graphics.pendingResizeWidth = 0;
    graphics.pendingResizeHeight = 0;
}

}  // namespace
