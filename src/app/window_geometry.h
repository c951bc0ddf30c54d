// The window's size and place on the screens and the opacity of its fades, as plain arithmetic: every
// decision about where the window goes is made here, from what the system reports, and window_win32.cpp
// only asks and applies.
#pragma once

#include <cstdint>
#include <vector>

#include "app/window_control.h"

// A rectangle in screen pixels, right and bottom exclusive (as a Windows RECT).
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(ScreenPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool overlaps(const ScreenRect& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool operator==(const ScreenRect&) const = default;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// A monitor as the system reports it: all of it, the part windows may cover (without the taskbar), its DPI.
struct Display {
    ScreenRect bounds;
    ScreenRect work;
    int dpi = 96;
    bool primary = false;
};

inline constexpr int kBaseDpi = 96;

// DPI / 96; 1 for a DPI the system could not tell (0 or less).
float scaleForDpi(int dpi);
// A length at 96 DPI in pixels at the scale, rounded: every window measure goes through here.
int scaledPixels(float length, float scale);

// 1560 x 990 at the scale.
WindowSize designedWindowSize(float scale);
// The smallest window the interface is laid out for, at the scale; never larger than the work area.
WindowSize minimumWindowSize(float scale, const ScreenRect& work);
// The window a fresh start opens: the designed size when the work area has room for it with a margin round it,
// else the work area less that margin; centred on the work area.
ScreenRect fittedWindowRect(float scale, const ScreenRect& work);
// The window moved (and, only when it is larger, shrunk) so that it lies wholly on the work area.
ScreenRect keptWithin(const ScreenRect& window, const ScreenRect& work);

// The display under the point, else the primary one, else the first; null when there are none.
const Display* displayAt(const std::vector<Display>& displays, ScreenPoint point);

// What the last run left on a display: the display's bounds (which display it was), the window's normal
// (restored) rectangle there, the DPI it had, and whether it was maximised.
struct RememberedPlace {
    ScreenRect display;
    ScreenRect window;
    int dpi = kBaseDpi;
    bool maximized = false;
};

// Where a start opens the window: on the display under the pointer (or the primary one), at the size and place
// remembered for that display when there is one (its size in proportion when the display's DPI changed since,
// never below the minimum, and moved onto the work area; a place off every display keeps only its size and is
// centred), else at fittedWindowRect.
struct OpeningPlace {
    ScreenRect window;
    int dpi = kBaseDpi;
    bool maximized = false;
};
OpeningPlace openingPlace(const std::vector<Display>& displays, ScreenPoint pointer,
                          const std::vector<RememberedPlace>& remembered);

// A new DPI for the window (it moved to a monitor of another scale, or the user changed the scale): the new
// scale, the rectangle the system suggested kept on the work area of the monitor it lies on, and the minimum
// size there.
struct ScaleChange {
    float scale = 1.0f;
    ScreenRect window;
    WindowSize minimum;
};
ScaleChange scaleChange(int newDpi, const ScreenRect& suggested, const ScreenRect& work);

// What a point of the borderless window does to the mouse, as the system's own frame would: the outer band
// resizes (not while maximised), the title bar's drag strip moves the window (and a double click on it
// maximises or restores), the rest belongs to the interface.
enum class WindowZone { Client, Caption, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
WindowZone windowZoneAt(ScreenPoint inWindow, WindowSize size, float scale, bool maximized);

inline constexpr uint64_t kFadeMilliseconds = 250;

// Opacity (0..255) after `elapsed` milliseconds of the fade-in; 255 once it is over.
int fadeInAlpha(uint64_t elapsedMs);
// Opacity after `elapsed` milliseconds of the fade-out; 0 once it is over.
int fadeOutAlpha(uint64_t elapsedMs);
