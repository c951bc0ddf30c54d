// The native stand-in for the window seam: it records what the title bar asked of the window.
#pragma once

#include "app/window_control.h"

struct FakeWindow {
    int minimizeRequests = 0;
};

// The one fake window; tests reset it with `fakeWindow() = FakeWindow{}`.
FakeWindow& fakeWindow();
