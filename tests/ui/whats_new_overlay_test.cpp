// The what's-new overlay on the real App, headless: shown on a first start from the first frame, dismissed
// for good by Escape or "Get started", and again at the next start when its marker cannot be written.
#include <gtest/gtest.h>

#include "app/app.h"
#include "store/scoped_data_folder.h"
#include "ui/headless_ui.h"
#include "ui/window_probe.h"

namespace {

const std::string kOverlay = "##changelogoverlay";

// At 1560x990 the panel is 660x600, centred; "Get started" sits 178 px in from its right edge, 58 px up
// from its bottom, 160x42.
constexpr ImVec2 kGetStarted(450.0f + 660.0f - 178.0f + 80.0f, 195.0f + 600.0f - 58.0f + 21.0f);

struct Start {
    Start() : ui(app) { app.initialize(); }
    void press(ImGuiKey key, int framesHeld = 1) {
        ImGui::GetIO().AddKeyEvent(key, true);
        ui.frames(framesHeld);
        ImGui::GetIO().AddKeyEvent(key, false);
        ui.frame();
    }
    App app;
    HeadlessUi ui;
};

}  // namespace

TEST(WhatsNew, WithTheMarkerTheFirstFrameShowsThePages) {
    ScopedDataFolder data;
    data.write("changelog-v1_1.flag", "");  // any marker counts, empty or not
    Start start;
    EXPECT_EQ(start.app.overlay, Overlay::None);
    start.ui.frame();
    EXPECT_FALSE(probe::drawn(kOverlay));
}

TEST(WhatsNew, AFirstStartShowsItFromTheFirstFrameUntilEscapeOrGetStarted) {
    struct Case {
        const char* how;
        bool escape;
    };
    for (const Case c : {Case{"Escape, held", true}, Case{"Get started", false}}) {
        SCOPED_TRACE(c.how);
        ScopedDataFolder data;
        Start start;
        EXPECT_EQ(start.app.overlay, Overlay::WhatsNew);
        start.ui.frame();
        EXPECT_TRUE(probe::drawn(kOverlay));
        EXPECT_FALSE(data.exists("changelog-v1_1.flag"));

        if (c.escape) {
            start.press(ImGuiKey_Escape, 40);  // long enough to repeat
        } else {
            start.ui.click(kGetStarted);
        }
        EXPECT_EQ(start.app.overlay, Overlay::None);
        EXPECT_EQ(data.read("changelog-v1_1.flag"), "v1.0-beta");
        start.ui.frame();
        EXPECT_FALSE(probe::drawn(kOverlay));

        App next;
        next.initialize();
        EXPECT_EQ(next.overlay, Overlay::None);
    }
}

TEST(WhatsNew, AnUnwritableDataFolderClosesItForThisRunOnly) {
    ScopedDataFolder data;
    // A file where the data folder should be: nothing can be created inside it.
    std::filesystem::create_directories(data.folder().parent_path());
    std::ofstream(data.folder()) << "not a folder";
    Start start;
    ASSERT_EQ(start.app.overlay, Overlay::WhatsNew);
    start.ui.frame();
    start.press(ImGuiKey_Escape);
    EXPECT_EQ(start.app.overlay, Overlay::None);
    EXPECT_TRUE(std::filesystem::is_regular_file(data.folder()));

    App next;
    next.initialize();
    EXPECT_EQ(next.overlay, Overlay::WhatsNew);
}

TEST(WhatsNew, OnAShortWindowTheItemsScrollInsideThePanel) {
    ScopedDataFolder data;
    Start start;
    ImGui::GetIO().DisplaySize = ImVec2(1000.0f, 600.0f);
    start.ui.frames(2);
    ImGuiWindow* list = probe::window(kOverlay + "/##cl");
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->Size.y, 600.0f - 120.0f - 106.0f - 78.0f);
    EXPECT_GT(list->ScrollMax.y, 0.0f);

    ImGui::GetIO().DisplaySize = ImVec2(1560.0f, 990.0f);
    start.ui.frames(2);
    EXPECT_FLOAT_EQ(list->Size.y, 600.0f - 106.0f - 78.0f);
}
