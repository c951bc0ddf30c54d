// Where each page, the search results and the overlays enter the frame. A page or overlay is a member
// operation defined in the room of its own subsystem and is called from here.
#include "app/app.h"

void App::drawPage(float x, float y, float width, float height) {
    switch (page) {
        case Page::Privacy:
        case Page::Performance:
        case Page::Gaming:
        case Page::Network:
        case Page::Bloatware:
        case Page::Startup:
            drawTweakList(x, y, width, height, visibleTweaks);
            break;
        case Page::Dashboard:
            drawDashboard(x, y, width, height);
            break;
        case Page::AppInstaller:
            drawAppInstaller(x, y, width, height);
            break;
        case Page::Presets:
            drawPresetsPage(x, y, width, height);
            break;
        case Page::History:
            drawHistoryPage(x, y, width, height);
            break;
    }
}

// The tweak list over visibleTweaks, which then holds the matches from every category.
void App::drawSearchResults(float x, float y, float width, float height) {
    drawTweakList(x, y, width, height, visibleTweaks);
}

void App::drawOverlay(float width, float height) {
    switch (overlay) {
        case Overlay::Review:
            drawReviewOverlay(width, height);
            break;
        case Overlay::Results:
            drawResultsOverlay(width, height);
            break;
        case Overlay::WhatsNew:
            drawWhatsNewOverlay(width, height);
            break;
        case Overlay::None:
            break;
    }
}
