// The window's size and place on the screen and the opacity of its fades, as plain arithmetic.
#pragma once

#include <cstdint>

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// 1560 x 990 at 96 DPI, scaled and centred on a screen of the given size.
WindowPlacement centredWindowPlacement(float dpiScale, int screenWidth, int screenHeight);

inline constexpr uint64_t kFadeMilliseconds = 250;

// Opacity (0..255) after `elapsed` milliseconds of the fade-in; 255 once it is over.
int fadeInAlpha(uint64_t elapsedMs);
// Opacity after `elapsed` milliseconds of the fade-out; 0 once it is over.
int fadeOutAlpha(uint64_t elapsedMs);
