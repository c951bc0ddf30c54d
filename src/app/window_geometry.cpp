#include "app/window_geometry.h"
#include "app/layout.h"

WindowPlacement centredWindowPlacement(float dpiScale, int screenWidth, int screenHeight) {
    WindowPlacement p;
    p.width = static_cast<int>(layout::kWindowWidth * dpiScale + 0.5f);
    p.height = static_cast<int>(layout::kWindowHeight * dpiScale + 0.5f);
    p.x = (screenWidth - p.width) / 2;
    p.y = (screenHeight - p.height) / 2;
    return p;
}

int fadeInAlpha(uint64_t elapsedMs) {
    if (elapsedMs >= kFadeMilliseconds) {
        return 255;
    }
    return static_cast<int>(elapsedMs * 255 / kFadeMilliseconds);
}

int fadeOutAlpha(uint64_t elapsedMs) {
    if (elapsedMs >= kFadeMilliseconds) {
        return 0;
    }
    return 255 - static_cast<int>(elapsedMs * 255 / kFadeMilliseconds);
}
