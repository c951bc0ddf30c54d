// The title bar's calls into the window seam, observed through the native stand-in, and the strip the system
// moves the window by.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/window_geometry.h"
#include "fakes/window_control_fake.h"
#include "store/scoped_data_folder.h"
#include "ui/headless_ui.h"

namespace {

class TitleBar : public ::testing::Test {
protected:
    TitleBar() : ui(app) {
        fakeWindow() = FakeWindow{};
        data.markWhatsNewSeen();
        app.initialize();
        ui.frame();
    }
    // initialize() consumes a pending selection: never the one of a real data folder.
    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
};

TEST_F(TitleBar, TheMinimiseButtonMinimisesExceptUnderAnOverlay) {
    ui.click(HeadlessUi::minimizeButtonCentre());
    EXPECT_EQ(fakeWindow().minimizeRequests, 1);
    EXPECT_FALSE(app.closeRequested);

    app.overlay = Overlay::Results;
    ui.click(HeadlessUi::minimizeButtonCentre());
    EXPECT_EQ(fakeWindow().minimizeRequests, 1);
}

// The strip by which the system moves the window ends before the caption buttons: they, and the navigation
// below it, stay the interface's.
TEST_F(TitleBar, TheCaptionStripLeavesTheButtonsAndTheNavigationToTheInterface) {
    const WindowSize size{static_cast<int>(HeadlessUi::kWidth), static_cast<int>(HeadlessUi::kHeight)};
    const auto zone = [&](ImVec2 p) {
        return windowZoneAt(ScreenPoint{static_cast<int>(p.x), static_cast<int>(p.y)}, size, 1.0f, false);
    };
    EXPECT_EQ(zone(HeadlessUi::dragStripPoint()), WindowZone::Caption);
    EXPECT_EQ(zone(ImVec2(30.0f, 24.0f)), WindowZone::Caption) << "the logo moves the window too";
    EXPECT_EQ(zone(HeadlessUi::closeButtonCentre()), WindowZone::Client);
    EXPECT_EQ(zone(HeadlessUi::minimizeButtonCentre()), WindowZone::Client);
    for (int i = 0; i < kPageCount; ++i) {
        EXPECT_EQ(zone(ui.navItemCentre(i)), WindowZone::Client) << navLabels[i];
    }
    // And a click on the strip does nothing to the interface.
    ui.click(HeadlessUi::dragStripPoint());
    EXPECT_FALSE(app.closeRequested);
    EXPECT_EQ(fakeWindow().minimizeRequests, 0);
    EXPECT_EQ(app.page, Page::Dashboard);

    ui.click(HeadlessUi::closeButtonCentre());
    EXPECT_TRUE(app.closeRequested);
}

}  // namespace
