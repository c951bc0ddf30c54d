// Where each page, the search results, the selection bar and the overlays enter the frame. A page or
// overlay is a member operation defined in the room of its own subsystem and is called from here; a page
// whose operation does not exist yet leaves its area empty.
#include "app/app.h"

void App::drawPage([[maybe_unused]] float x, [[maybe_unused]] float y, [[maybe_unused]] float width,
                   [[maybe_unused]] float height) {
    switch (page) {
        case Page::Dashboard:
        case Page::Privacy:
        case Page::Performance:
        case Page::Gaming:
        case Page::Network:
        case Page::Bloatware:
        case Page::Startup:
        case Page::Presets:
        case Page::AppInstaller:
        case Page::History:
            break;
    }
}

// The tweak list over visibleTweaks, which then holds the matches from every category.
void App::drawSearchResults([[maybe_unused]] float x, [[maybe_unused]] float y, [[maybe_unused]] float width,
                            [[maybe_unused]] float height) {}

void App::drawSelectionBar([[maybe_unused]] float x, [[maybe_unused]] float width, [[maybe_unused]] float bottom) {}

void App::drawOverlay([[maybe_unused]] float width, [[maybe_unused]] float height) {
    switch (overlay) {
        case Overlay::None:
        case Overlay::Review:
        case Overlay::Results:
        case Overlay::WhatsNew:
            break;
    }
}
