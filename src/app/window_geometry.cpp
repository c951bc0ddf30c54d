/*
 * Window placement and hit-testing arithmetic with no platform calls. It scales the layout's
 * designed lengths by a display's DPI and fits and centres the window on a work area. It reopens a
 * remembered place on the display under the pointer, rescaled when that display's DPI has changed.
 * keptWithin is the last step of these placements, so their rectangles stay on the work area.
 * windowZoneAt sorts a window-relative point into resize edges, the caption drag strip or client
 * area, and the fade functions turn elapsed milliseconds into an alpha.
 */
#include "app/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/layout.h"

namespace {

// The widest the caption buttons reach in from the right edge, with the gap that ends the drag strip.
float captionButtonsWidth() {
    // In unscaled layout units; windowZoneAt multiplies it by the scale.
    return 2.0f * layout::kCaptionButtonWidth + 12.0f;
}

// `value` * to / from, rounded, in 64 bits: a remembered length at another DPI.
int rescaled(int value, int to, int from) {
    // The product is widened so value * to cannot overflow. Halves round away from zero, so
    // negative offsets round like positive ones: rescaled(100, 144, 96) is 14448 / 96 = 150, and
    // rescaled(-3, 1, 2) is -4 / 2 = -2. from must not be zero.
    const int64_t product = static_cast<int64_t>(value) * to;
    const int64_t half = from / 2;
    return static_cast<int>(product >= 0 ? (product + half) / from : (product - half) / from);
}

// A rectangle of the size centred on the work area, kept on it.
ScreenRect centredOn(const ScreenRect& work, int width, int height) {
    // A size larger than the work area gives a negative offset here; keptWithin then shrinks it
    // and pins it to the work area. Work 0..1920 and width 1000 give left 460 and right 1460.
    const ScreenRect r{work.left + (work.width() - width) / 2, work.top + (work.height() - height) / 2,
                       work.left + (work.width() - width) / 2 + width, work.top + (work.height() - height) / 2 + height};
    return keptWithin(r, work);
}

}  // namespace

float scaleForDpi(int dpi) {
    // A DPI of zero or below counts as unknown and gives scale 1; twice kBaseDpi gives 2.0.
    return dpi > 0 ? static_cast<float>(dpi) / static_cast<float>(kBaseDpi) : 1.0f;
}

int scaledPixels(float length, float scale) {
    // Adds 0.5 and truncates, so non-negative lengths round half up: 101 * 1.25 = 126.25 gives
    // 126.
    return static_cast<int>(length * scale + 0.5f);
}

WindowSize designedWindowSize(float scale) {
    return WindowSize{scaledPixels(layout::kWindowWidth, scale), scaledPixels(layout::kWindowHeight, scale)};
}

WindowSize minimumWindowSize(float scale, const ScreenRect& work) {
    // The minimum is capped at the work area's size, or at 1 when that is empty, so a small screen
    // can always hold it.
    return WindowSize{std::min(scaledPixels(layout::kMinWindowWidth, scale), std::max(work.width(), 1)),
                      std::min(scaledPixels(layout::kMinWindowHeight, scale), std::max(work.height(), 1))};
}

ScreenRect fittedWindowRect(float scale, const ScreenRect& work) {
    const WindowSize designed = designedWindowSize(scale);
    const int margin = scaledPixels(layout::kScreenMargin, scale);
    // A work area narrower than two margins (no real screen is) is taken whole.
    const int roomX = work.width() > 2 * margin ? work.width() - 2 * margin : work.width();
    const int roomY = work.height() > 2 * margin ? work.height() - 2 * margin : work.height();
    // Example: designed width 1200, work width 1366, margin 20: room is 1326, so the width stays
    // 1200 and left is 683 - 600 = 83.
    return centredOn(work, std::max(std::min(designed.width, roomX), 1), std::max(std::min(designed.height, roomY), 1));
}

ScreenRect keptWithin(const ScreenRect& window, const ScreenRect& work) {
    const int width = std::min(window.width(), work.width());
    const int height = std::min(window.height(), work.height());
    // The size is cut to the work area first, so work.right - width is never below work.left and
    // std::clamp gets a valid range.
    const int left = std::clamp(window.left, work.left, work.right - width);
    const int top = std::clamp(window.top, work.top, work.bottom - height);
    return ScreenRect{left, top, left + width, top + height};
}

// Picks the display that contains the point, else the primary one, else the first; null only when
// the list is empty.
const Display* displayAt(const std::vector<Display>& displays, ScreenPoint point) {
    for (const Display& d : displays) {
        if (d.bounds.contains(point)) {
            return &d;
        }
    }
    for (const Display& d : displays) {
        if (d.primary) {
            return &d;
        }
    }
    return displays.empty() ? nullptr : &displays.front();
}

OpeningPlace openingPlace(const std::vector<Display>& displays, ScreenPoint pointer,
                          const std::vector<RememberedPlace>& remembered) {
    const Display* display = displayAt(displays, pointer);
    if (display == nullptr) {
        // No display known: the window is fitted to a 1920x1080 area at base scale and is not
        // maximised.
        return OpeningPlace{fittedWindowRect(1.0f, ScreenRect{0, 0, 1920, 1080}), kBaseDpi, false};
    }
    const float scale = scaleForDpi(display->dpi);
    const ScreenRect& work = display->work;
    // The last entry for this display counts: the file keeps one per display, and a damaged one may hold more.
    const auto found = std::find_if(remembered.rbegin(), remembered.rend(),
                                    [&](const RememberedPlace& r) { return r.display == display->bounds; });
    // A positive dpi is also what rescaled needs as its divisor.
    if (found == remembered.rend() || found->dpi <= 0 || found->window.width() <= 0 || found->window.height() <= 0) {
        return OpeningPlace{fittedWindowRect(scale, work), display->dpi, false};
    }
    const RememberedPlace& r = *found;
    // Remembered at another DPI: the same size in the interface's own measures, and the same offset from the
    // display's corner.
    const WindowSize minimum = minimumWindowSize(scale, work);
    // Remembered 1000 wide at 96 DPI, now on 144 DPI: 1500, and never less than the new minimum.
    const int width = std::max(rescaled(r.window.width(), display->dpi, r.dpi), minimum.width);
    const int height = std::max(rescaled(r.window.height(), display->dpi, r.dpi), minimum.height);
    // The offset from the display's corner is rescaled, so 200 pixels in at 96 DPI becomes 300 at
    // 144.
    const int left = display->bounds.left + rescaled(r.window.left - display->bounds.left, display->dpi, r.dpi);
    const int top = display->bounds.top + rescaled(r.window.top - display->bounds.top, display->dpi, r.dpi);
    const ScreenRect place{left, top, left + width, top + height};
    // Tested on the remembered rectangle against every display's work area: a place that is on no
    // screen any more is centred rather than pulled to an edge.
    const bool onSomeDisplay = std::any_of(displays.begin(), displays.end(),
                                           [&](const Display& d) { return d.work.overlaps(r.window); });
    const ScreenRect window = onSomeDisplay ? keptWithin(place, work) : centredOn(work, width, height);
    return OpeningPlace{window, display->dpi, r.maximized};
}

ScaleChange scaleChange(int newDpi, const ScreenRect& suggested, const ScreenRect& work) {
    ScaleChange change;
    change.scale = scaleForDpi(newDpi);
    change.minimum = minimumWindowSize(change.scale, work);
    ScreenRect window = suggested;
    // Keeps the suggested left and top and only grows the size to the new minimum before pulling
    // it onto the work area.
    window.right = window.left + std::max(window.width(), change.minimum.width);
    window.bottom = window.top + std::max(window.height(), change.minimum.height);
    change.window = keptWithin(window, work);
    return change;
}

WindowZone windowZoneAt(ScreenPoint p, WindowSize size, float scale, bool maximized) {
    // A maximised window has no resize border. Corners are tested before edges, so with a border
    // of 5, the point (2, 2) is TopLeft and not Left.
    if (!maximized) {
        // At least one pixel, so even a tiny scale keeps a resize edge.
        const int border = std::max(1, scaledPixels(layout::kResizeBorder, scale));
        const bool left = p.x < border;
        const bool right = p.x >= size.width - border;
        const bool top = p.y < border;
        const bool bottom = p.y >= size.height - border;
        if (top && left) {
            return WindowZone::TopLeft;
        }
        if (top && right) {
            return WindowZone::TopRight;
        }
        if (bottom && left) {
            return WindowZone::BottomLeft;
        }
        if (bottom && right) {
            return WindowZone::BottomRight;
        }
        if (left) {
            return WindowZone::Left;
        }
        if (right) {
            return WindowZone::Right;
        }
        if (top) {
            return WindowZone::Top;
        }
        if (bottom) {
            return WindowZone::Bottom;
        }
    }
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    // The caption strip runs from the top to the title bar's height and from the left edge to
    // where the caption buttons begin; the buttons and everything below it are client.
    const bool inStrip = y >= 0.0f && y < layout::kTitleBarHeight * scale && x >= 0.0f &&
                         x < static_cast<float>(size.width) - captionButtonsWidth() * scale;
    return inStrip ? WindowZone::Caption : WindowZone::Client;
}

int fadeInAlpha(uint64_t elapsedMs) {
    if (elapsedMs >= kFadeMilliseconds) {
        return 255;
    }
    // A linear ramp computed in 64 bits; halfway through an even kFadeMilliseconds this gives 127.
    return static_cast<int>(elapsedMs * 255 / kFadeMilliseconds);
}

int fadeOutAlpha(uint64_t elapsedMs) {
    if (elapsedMs >= kFadeMilliseconds) {
        return 0;
    }
    // Before the end, the subtracted part stays below 255, so the alpha reaches 0 only once the
    // fade is over.
    return 255 - static_cast<int>(elapsedMs * 255 / kFadeMilliseconds);
}
