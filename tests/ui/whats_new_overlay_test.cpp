// The what's-new overlay on the real App, headless: shown on a first start from the first frame, dismissed
// for good by Escape or "Get started", and again at the next start when its marker cannot be written.
#include <gtest/gtest.h>

#include <cfloat>

#include "app/app.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"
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

TEST(WhatsNew, SaysWhichReleaseThisIsAndWhatIsInIt) {
    ScopedDataFolder data;
    Start start;
    start.ui.moveMouse(ImVec2(780.0f, 500.0f));  // over the list, off the button
    // At 1560x990 the panel is 660x600 at (450, 195).
    const float px = 450.0f;
    const float py = 195.0f;
    ImFont* body = start.app.fontBody;
    EXPECT_TRUE(drawprobe::drewText(start.app.fontHeading, ImVec2(px + 30.0f, py + 30.0f), palette::primaryText,
                                    "Qel Free Ruzideruz"));
    EXPECT_TRUE(drawprobe::drewText(body, ImVec2(px + 30.0f, py + 72.0f), palette::accent, "V1.1 BETA"));
    const float releaseWidth = body->CalcTextSizeA(body->FontSize, FLT_MAX, 0.0f, "V1.1 BETA").x;
    EXPECT_TRUE(drawprobe::drewText(body, ImVec2(px + 30.0f + releaseWidth + 14.0f, py + 72.0f), palette::secondaryText,
                                    "What's inside this release."));

    struct Item {
        const char* title;
        const char* text;
    };
    const Item items[] = {
        {"Honest tweaks",
         "Privacy, Performance, Gaming, Network, Bloatware and Startup. Each card shows the exact change before you "
         "apply it."},
        {"Apply & revert in one click",
         "Stage what you want, review it, then apply. Every tweak is fully reversible from its card."},
        {"Safety first", "A System Restore point is created before changes are made, so you can always roll back."},
        {"Live dashboard", "Real-time CPU and memory readouts with a clean, glanceable sparkline."},
        {"Your own presets", "Stage a set of tweaks, then save it as your own preset or share it as a single code."},
        {"Smarter app installer",
         "Install common apps in a couple of clicks. It detects what you already have and marks it installed."},
        {"Fast & smooth", "A hardware-smooth cursor, fluid animations, soft depth, and instant search with Ctrl+K."},
    };
    // The texts wrap 44 px short of the panel's right edge: 660 - 30 - 44 px wide. The list scrolls inside the
    // panel; at half the font size all seven items fit in it at once.
    const float wrapWidth = 660.0f - 30.0f - 44.0f;
    ImGui::GetIO().FontGlobalScale = 0.5f;
    start.ui.frames(2);
    int titles[7] = {};
    int texts[7] = {};
    for (int i = 0; i < 7; ++i) {
        titles[i] = drawprobe::timesDrawn(start.app.fontMedium, palette::primaryText, items[i].title, 0.0f,
                                          start.app.fontMedium->FontSize * 0.5f);
        texts[i] = drawprobe::timesDrawn(body, palette::secondaryText, items[i].text, wrapWidth, body->FontSize * 0.5f);
    }
    ImGui::GetIO().FontGlobalScale = 1.0f;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(titles[i], 1) << items[i].title;
        EXPECT_EQ(texts[i], 1) << items[i].text;
    }
}
