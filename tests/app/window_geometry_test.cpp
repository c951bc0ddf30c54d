// The window's size and place on the screens, its zones for the mouse, a change of DPI, and the opacity of the
// fades: the decisions window_win32.cpp applies.
#include <gtest/gtest.h>

#include <ostream>

#include "app/window_geometry.h"

// Prints the edges and the size, so gtest shows readable rectangles when an EXPECT_EQ on them
// fails.
std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ") " << r.width() << "x"
               << r.height();
}

namespace {

// Right and bottom are stored as left + width and top + height.
ScreenRect rectAt(int x, int y, int width, int height) {
    return ScreenRect{x, y, x + width, y + height};
}

// The edges are compared inclusively, so a window exactly the size of the work area counts as on
// it.
bool onWorkArea(const ScreenRect& window, const ScreenRect& work) {
    return window.left >= work.left && window.top >= work.top && window.right <= work.right &&
           window.bottom <= work.bottom;
}

// A fresh start: the designed size while it fits with the margin round it, else the work area less the margin,
// centred. The screens of the laptops that could not use the program before are among them: at 1366x768 and
// 100 %, and 1920x1080 at 125 % and 150 %, the window used to stand off every edge.
TEST(WindowGeometry, AFreshStartTakesTheDesignedSizeOrTheWorkAreaLessAMarginCentred) {
    struct Case {
        const char* screen;
        float scale;
        ScreenRect work;
        ScreenRect expected;
    };
    for (const Case& c : {
             // Each axis is decided alone. The designed 1560x990 at scale 1 is kept and centred
             // where it fits inside a margin of 16 px times the scale on each side; otherwise that
             // axis becomes the work area less the margin. On the second monitor, 1560 + 32 > 1280
             // gives width 1248 at x 1936, while 990 + 32 <= 1024 keeps height 990, centred at
             // -200 + 17 = -183.
             Case{"1920x1080 at 100 %", 1.0f, rectAt(0, 0, 1920, 1080), rectAt(180, 45, 1560, 990)},
             Case{"the same with a taskbar", 1.0f, rectAt(0, 0, 1920, 1040), rectAt(180, 25, 1560, 990)},
             Case{"2560x1600 at 150 %", 1.5f, rectAt(0, 0, 2560, 1600), rectAt(110, 57, 2340, 1485)},
             Case{"1366x768 at 100 %", 1.0f, rectAt(0, 0, 1366, 768), rectAt(16, 16, 1334, 736)},
             Case{"1366x728 (taskbar) at 100 %", 1.0f, rectAt(0, 0, 1366, 728), rectAt(16, 16, 1334, 696)},
             Case{"1920x1080 at 125 %", 1.25f, rectAt(0, 0, 1920, 1080), rectAt(20, 20, 1880, 1040)},
             Case{"1920x1080 at 150 %", 1.5f, rectAt(0, 0, 1920, 1080), rectAt(24, 24, 1872, 1032)},
             Case{"a second monitor above and right", 1.0f, rectAt(1920, -200, 1280, 1024),
                  rectAt(1936, -183, 1248, 990)},
             Case{"a tiny screen: its whole work area", 1.0f, rectAt(0, 0, 20, 20), rectAt(0, 0, 20, 20)},
         }) {
        SCOPED_TRACE(c.screen);
        const ScreenRect r = fittedWindowRect(c.scale, c.work);
        EXPECT_EQ(r, c.expected);
        // Every result must lie inside its work area, including the tiny screen, where the margin
        // would leave no room.
        EXPECT_TRUE(onWorkArea(r, c.work));
    }
}

TEST(WindowGeometry, TheMinimumSizeScalesAndNeverExceedsTheWorkArea) {
    // The minimum is 900x520 times the scale, limited to the work area on each axis: 1350x780 at
    // 150 %, and 800x480 on an 800x480 screen.
    EXPECT_EQ(minimumWindowSize(1.0f, rectAt(0, 0, 1920, 1080)), (WindowSize{900, 520}));
    EXPECT_EQ(minimumWindowSize(1.5f, rectAt(0, 0, 1920, 1080)), (WindowSize{1350, 780}));
    EXPECT_EQ(minimumWindowSize(1.0f, rectAt(0, 0, 800, 480)), (WindowSize{800, 480}));
    // 1560x990 times 1.25 is 1950x1237.5, which comes out as 1238.
    EXPECT_EQ(designedWindowSize(1.25f), (WindowSize{1950, 1238}));
}

TEST(WindowGeometry, AWindowIsKeptWhollyOnTheWorkArea) {
    const ScreenRect work = rectAt(0, 0, 1920, 1040);
    struct Case {
        const char* what;
        ScreenRect window;
        ScreenRect expected;
    };
    for (const Case& c : {
             // A window hanging over an edge is moved back by the overhang: 1500 + 800 - 1920
             // gives left 1120. A window larger than the work area is cut to it.
             Case{"inside: unchanged", rectAt(100, 100, 800, 600), rectAt(100, 100, 800, 600)},
             Case{"off the left and top", rectAt(-97, -111, 800, 600), rectAt(0, 0, 800, 600)},
             Case{"off the right and bottom", rectAt(1500, 900, 800, 600), rectAt(1120, 440, 800, 600)},
             Case{"larger than the work area: shrunk", rectAt(-210, -202, 2340, 1485), rectAt(0, 0, 1920, 1040)},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keptWithin(c.window, work), c.expected);
    }
}

// The fields are bounds, work area, DPI and the primary flag. The second display sits to the right
// at 144 DPI, which is scale 1.5.
const std::vector<Display> kTwoDisplays = {
    Display{rectAt(0, 0, 1920, 1080), rectAt(0, 0, 1920, 1040), 96, true},
    Display{rectAt(1920, 0, 2560, 1440), rectAt(1920, 0, 2560, 1400), 144, false},
};

TEST(WindowGeometry, TheWindowOpensOnTheDisplayUnderThePointerOrElseThePrimary) {
    // The display under the pointer wins. A pointer off every display falls back to the primary. A
    // list without a primary falls back to its first entry, and an empty list gives nullptr.
    EXPECT_EQ(displayAt(kTwoDisplays, ScreenPoint{2500, 300}), &kTwoDisplays[1]);
    EXPECT_EQ(displayAt(kTwoDisplays, ScreenPoint{10, 10}), &kTwoDisplays[0]);
    EXPECT_EQ(displayAt(kTwoDisplays, ScreenPoint{-500, -500}), &kTwoDisplays[0]) << "off every display: primary";
    const std::vector<Display> noPrimary = {kTwoDisplays[1]};
    EXPECT_EQ(displayAt(noPrimary, ScreenPoint{-500, -500}), &noPrimary[0]);
    EXPECT_EQ(displayAt({}, ScreenPoint{0, 0}), nullptr);

    // With nothing remembered, the window is fitted on the pointer's display at that display's
    // scale, 144 / 96 = 1.5.
    const OpeningPlace second = openingPlace(kTwoDisplays, ScreenPoint{2500, 300}, {});
    EXPECT_EQ(second.dpi, 144);
    EXPECT_EQ(second.window, fittedWindowRect(1.5f, kTwoDisplays[1].work));
    EXPECT_FALSE(second.maximized);
}

// What the last run left for a display, and what a start makes of it.
TEST(WindowGeometry, ARememberedPlaceIsTakenForItsDisplayKeptOnItAndIgnoredOffEveryDisplay) {
    const ScreenRect primary = kTwoDisplays[0].bounds;
    const ScreenRect secondary = kTwoDisplays[1].bounds;
    struct Case {
        const char* what;
        ScreenPoint pointer;
        RememberedPlace remembered;
        ScreenRect expected;
        bool maximized;
    };
    for (const Case& c : {
             // A remembered place is used only when its display bounds match the pointer's
             // display, and it is then clamped like any window. Partly off, it is moved back: 1500
             // + 1200 > 1920 gives left 720. Wholly off, it is centred at its own size: (1920 -
             // 1200) / 2 = 360 and (1040 - 700) / 2 = 170. Too small, it is grown to the minimum
             // from its top-left corner.
             Case{"as it was", {10, 10}, {primary, rectAt(50, 60, 1200, 700), 96, false}, rectAt(50, 60, 1200, 700),
                  false},
             Case{"maximised, with its normal place", {10, 10}, {primary, rectAt(50, 60, 1200, 700), 96, true},
                  rectAt(50, 60, 1200, 700), true},
             Case{"for the other display only: the fitted place", {10, 10},
                  {secondary, rectAt(2000, 60, 1200, 700), 144, false}, fittedWindowRect(1.0f, kTwoDisplays[0].work),
                  false},
             Case{"partly off its display: moved onto its work area", {10, 10},
                  {primary, rectAt(1500, 700, 1200, 700), 96, false}, rectAt(720, 340, 1200, 700), false},
             Case{"off every display: its size, centred", {10, 10},
                  {primary, rectAt(-5000, -5000, 1200, 700), 96, false}, rectAt(360, 170, 1200, 700), false},
             Case{"smaller than the minimum: the minimum", {10, 10}, {primary, rectAt(50, 60, 300, 200), 96, false},
                  rectAt(50, 60, 900, 520), false},
             Case{"larger than the work area: the work area", {10, 10},
                  {primary, rectAt(0, 0, 4000, 3000), 96, false}, rectAt(0, 0, 1920, 1040), false},
             Case{"remembered at 96 DPI on a display now at 144: the same size to the eye", {2500, 300},
                  {secondary, rectAt(2020, 100, 1000, 600), 96, false}, rectAt(2070, 150, 1500, 900), false},
         }) {
        SCOPED_TRACE(c.what);
        // When the display's DPI now differs from the remembered one, the size and the offset from
        // the display's corner scale by the ratio. 1000x600 at 96 on a 144 display becomes
        // 1500x900, and the offset (100, 100) from (1920, 0) becomes (150, 150), which gives
        // (2070, 150).
        const OpeningPlace place = openingPlace(kTwoDisplays, c.pointer, {c.remembered});
        EXPECT_EQ(place.window, c.expected);
        EXPECT_EQ(place.maximized, c.maximized);
    }
}

// WM_DPICHANGED: the new scale and the rectangle the system suggests, on the work area of its monitor.
TEST(WindowGeometry, ADpiChangeTakesTheSuggestedRectangleKeptOnItsMonitor) {
    struct Case {
        const char* what;
        int dpi;
        ScreenRect suggested;
        ScreenRect work;
        ScreenRect expected;
    };
    for (const Case& c : {
             // The suggested rectangle is kept when it fits, otherwise moved by its overhang or
             // cut to the work area. The minimum then applies at the new scale: 192 DPI gives 2.0,
             // so 900x520 becomes 1800x1040, which grows the suggested 1000x600.
             Case{"fits: as suggested", 144, rectAt(2000, 100, 1800, 1200), rectAt(1920, 0, 2560, 1400),
                  rectAt(2000, 100, 1800, 1200)},
             Case{"a 96 DPI window grown to 144 on a smaller monitor: shrunk to the work area", 144,
                  rectAt(100, 50, 2340, 1485), rectAt(0, 0, 1920, 1040), rectAt(0, 0, 1920, 1040)},
             Case{"hanging off the edge: moved on", 120, rectAt(1500, 500, 1300, 700), rectAt(0, 0, 1920, 1040),
                  rectAt(620, 340, 1300, 700)},
             Case{"below the minimum at the new scale: the minimum", 192, rectAt(0, 0, 1000, 600),
                  rectAt(0, 0, 3840, 2100), rectAt(0, 0, 1800, 1040)},
         }) {
        SCOPED_TRACE(c.what);
        const ScaleChange change = scaleChange(c.dpi, c.suggested, c.work);
        EXPECT_FLOAT_EQ(change.scale, c.dpi / 96.0f);
        EXPECT_EQ(change.window, c.expected);
        // The minimum handed back must equal what minimumWindowSize gives for the new scale on
        // this monitor.
        EXPECT_EQ(change.minimum, minimumWindowSize(change.scale, c.work));
    }
}

// The outer 6 px at scale resize, the strip left of the caption buttons moves the window; a maximised window has
// no edges to pull.
TEST(WindowGeometry, TheOuterBandResizesAndTheTitleStripMoves) {
    struct Case {
        const char* what;
        float scale;
        ScreenPoint at;
        bool maximized;
        WindowZone expected;
    };
    // This is the designed size at 100 %, so x 1559 and y 989 are the last pixels.
    const WindowSize size{1560, 990};
    for (const Case& c : {
             // The band is 6 px at scale 1 (x 5 is edge, x 6 client) and 9 px at 150 %. A point in
             // the band on both axes is a corner, and the top band wins over the title bar under
             // it. The 100 % cases fit a 48 px title bar and a 96 px button area: y 60 is client,
             // and x 1489, 71 px from the right edge, is a button.
             Case{"top-left corner", 1.0f, {0, 0}, false, WindowZone::TopLeft},
             Case{"top-right corner", 1.0f, {1559, 5}, false, WindowZone::TopRight},
             Case{"bottom-left corner", 1.0f, {2, 985}, false, WindowZone::BottomLeft},
             Case{"bottom-right corner", 1.0f, {1555, 989}, false, WindowZone::BottomRight},
             Case{"left edge", 1.0f, {5, 500}, false, WindowZone::Left},
             Case{"just inside the left edge", 1.0f, {6, 500}, false, WindowZone::Client},
             Case{"right edge", 1.0f, {1554, 500}, false, WindowZone::Right},
             Case{"top edge over the title bar", 1.0f, {700, 3}, false, WindowZone::Top},
             Case{"bottom edge", 1.0f, {700, 987}, false, WindowZone::Bottom},
             Case{"the title strip", 1.0f, {700, 24}, false, WindowZone::Caption},
             Case{"the logo", 1.0f, {30, 24}, false, WindowZone::Caption},
             Case{"the minimise button", 1.0f, {1489, 24}, false, WindowZone::Client},
             Case{"the close button", 1.0f, {1535, 24}, false, WindowZone::Client},
             Case{"the navigation", 1.0f, {700, 60}, false, WindowZone::Client},
             Case{"at 150 % the band is 9 px", 1.5f, {8, 500}, false, WindowZone::Left},
             Case{"and the title bar 72 px", 1.5f, {700, 70}, false, WindowZone::Caption},
             Case{"and the strip ends 144 px before the right edge", 1.5f, {1560 - 140, 30}, false, WindowZone::Client},
             Case{"maximised: no edge", 1.0f, {0, 500}, true, WindowZone::Client},
             Case{"maximised: the top is the caption", 1.0f, {700, 0}, true, WindowZone::Caption},
         }) {
        SCOPED_TRACE(c.what);
        // For a maximised window the band does not exist, so its left border is client and its top
        // row is caption.
        EXPECT_EQ(windowZoneAt(c.at, size, c.scale, c.maximized), c.expected);
    }
}

TEST(WindowGeometry, FadesRunA250MillisecondRamp) {
    struct Case {
        uint64_t ms;
        int in;
        int out;
    };
    // Fade-in is ms * 255 / 250 truncated, held at 255 from 250 ms on, so 125 ms gives 127.5,
    // shown as 127. Fade-out is 255 minus that: 128 at 125 ms and 0 from 250 ms on.
    for (const Case& c : {Case{0, 0, 255}, Case{1, 1, 254}, Case{125, 127, 128}, Case{249, 253, 2}, Case{250, 255, 0},
                          Case{10000, 255, 0}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(fadeInAlpha(c.ms), c.in);
        EXPECT_EQ(fadeOutAlpha(c.ms), c.out);
    }
}

}  // namespace
