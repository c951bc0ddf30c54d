// The native stand-in for the window seam: a scripted cursor and a window position that records what the
// title bar asked of it.
#pragma once

#include "app/window_control.h"

struct FakeWindow {
    ScreenPoint cursor;
    ScreenPoint topLeft;
    int moves = 0;
    int minimizeRequests = 0;
};

// The one fake window; tests reset it with `fakeWindow() = FakeWindow{}`.
FakeWindow& fakeWindow();
