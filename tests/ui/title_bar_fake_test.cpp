// The title bar's calls into the window seam, observed through the native stand-in.
#include <gtest/gtest.h>

#include "app/app.h"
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

TEST_F(TitleBar, DraggingMovesTheWindowByTheCursorsScreenTravelUntilTheButtonIsUp) {
    fakeWindow().topLeft = ScreenPoint{180, 45};
    fakeWindow().cursor = ScreenPoint{780, 65};
    ui.moveMouse(HeadlessUi::dragStripPoint());
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ui.frame();
    EXPECT_TRUE(app.drag.active);

    // The cursor travels on the screen; the window follows from where the drag began.
    fakeWindow().cursor = ScreenPoint{830, 40};
    ui.frame();
    EXPECT_EQ(fakeWindow().topLeft.x, 230);
    EXPECT_EQ(fakeWindow().topLeft.y, 20);
    fakeWindow().cursor = ScreenPoint{700, 100};
    ui.frame();
    EXPECT_EQ(fakeWindow().topLeft.x, 100);
    EXPECT_EQ(fakeWindow().topLeft.y, 80);

    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();
    EXPECT_FALSE(app.drag.active);
    const int moves = fakeWindow().moves;
    fakeWindow().cursor = ScreenPoint{0, 0};
    ui.frames(2);
    EXPECT_EQ(fakeWindow().moves, moves);
    EXPECT_EQ(fakeWindow().topLeft.x, 100);
}

TEST_F(TitleBar, TheMinimiseButtonMinimisesExceptUnderAnOverlay) {
    ui.click(HeadlessUi::minimizeButtonCentre());
    EXPECT_EQ(fakeWindow().minimizeRequests, 1);
    EXPECT_FALSE(app.closeRequested);

    app.overlay = Overlay::Results;
    ui.click(HeadlessUi::minimizeButtonCentre());
    ui.click(HeadlessUi::dragStripPoint());
    EXPECT_EQ(fakeWindow().minimizeRequests, 1);
    EXPECT_FALSE(app.drag.active);
    EXPECT_EQ(fakeWindow().moves, 0);
}

TEST_F(TitleBar, ClicksOnTheButtonsAndNavigationNeverStartADrag) {
    ui.click(HeadlessUi::closeButtonCentre());
    ui.click(ui.navItemCentre(3));
    EXPECT_EQ(fakeWindow().moves, 0);
    EXPECT_TRUE(app.closeRequested);
}

}  // namespace
