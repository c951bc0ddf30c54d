// The whole interface in every window it opens at: the designed size, the sizes the program takes on the
// screens of small and scaled laptops, the smallest the user may make it, a wide monitor. On every page, with
// the selection bar up, and under every overlay, with the real fonts: no two controls on one spot, no two texts
// on one spot, nothing cut by the window's edge or by the side of its list, no control where the window's frame
// takes the mouse; the lists scroll to their last line; the text is as large as the scale asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/assets.h"
#include "fakes/assets_fake.h"
#include "fakes/repository_fonts.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/layout_probe.h"
#include "ui/theme.h"
#include "ui/window_probe.h"

namespace {

namespace fs = std::filesystem;


struct Screen {
    const char* name;
    float width;
    float height;
    float scale;
};

// The windows fittedWindowRect gives these screens (tests/app/window_geometry_test.cpp), the minimum sizes, and
// a wide monitor the window was maximised on.
const Screen kScreens[] = {
    {"as designed, 1560x990 at 100 %", 1560.0f, 990.0f, 1.0f},
    {"a 1366x768 laptop at 100 %", 1334.0f, 736.0f, 1.0f},
    {"a 1920x1080 laptop at 125 %", 1880.0f, 1040.0f, 1.25f},
    {"a 1920x1080 laptop at 150 %", 1872.0f, 1032.0f, 1.5f},
    {"a 1920x1080 laptop at 175 %", 1864.0f, 984.0f, 1.75f},
    {"the smallest window at 100 %", 900.0f, 520.0f, 1.0f},
    {"the smallest window at 150 %", 1350.0f, 780.0f, 1.5f},
    {"maximised on a 2560x1440 monitor", 2560.0f, 1400.0f, 1.0f},
};

// The five fonts' sizes at scale 1 (app/fonts.cpp), never drawn smaller than the scale makes them.
constexpr float kFontSizes[] = {15.0f, 18.0f, 21.0f, 27.0f, 34.0f};

const char* const kOverlays[] = {"##reviewoverlay", "##resultsoverlay", "##changelogoverlay"};

class WindowSizes : public ::testing::TestWithParam<Screen> {
protected:
    WindowSizes() {
        fakeAssets() = FakeAssets{};
        fakeAssets().folder = repositoryFonts();
        data.markWhatsNewSeen();
        app.isAdmin = true;
        app.dpiScale = GetParam().scale;
        ui = std::make_unique<HeadlessUi>(app, size());
        app.initialize();
        ui->frame();
    }
    ~WindowSizes() override {
        ui.reset();
        fakeAssets() = FakeAssets{};
    }

    ImVec2 size() const { return ImVec2(GetParam().width, GetParam().height); }

    // Two frames to settle (a list learns its height in the first), then one recorded and checked, in the layer
    // of the overlay that is up or of the pages.
    std::vector<std::string> faultsNow() {
        app.pageTransition = 1.0f;
        ui->frames(2);
        startRecordingItems();
        ui->frame();
        stopRecordingItems();
        std::vector<const ImGuiWindow*> overlays;
        for (const char* name : kOverlays) {
            if (const ImGuiWindow* w = probe::window(name)) {
                overlays.push_back(w);
            }
        }
        const ImGuiWindow* top = nullptr;
        for (const ImGuiWindow* w : overlays) {
            top = w->Active ? w : top;
        }
        return layoutprobe::faults(size(), app.dpiScale, top, overlays);
    }

    size_t at(const char* id) const { return static_cast<size_t>(app.catalog.indexOf(id)); }

    // The tweaks with the longest names, which a narrow card has the least room for.
    std::vector<size_t> longestNames(size_t count) const {
        std::vector<size_t> order(app.catalog.tweaks.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return app.catalog.tweaks[a].title.size() > app.catalog.tweaks[b].title.size();
        });
        order.resize(count);
        return order;
    }

    // Cards of every kind among them: applied (ON and Revert), undone since an apply (the amber note), being
    // checked, a one-time action, and staged ones, so that the selection bar is up.
    void varyTheCards() {
        const std::vector<size_t> longest = longestNames(6);
        const auto setState = [&](size_t i, TweakState s) {
            app.catalog.states[i].store(static_cast<int32_t>(s), std::memory_order_relaxed);
        };
        setState(longest[0], TweakState::Applied);
        setState(longest[1], TweakState::NotApplied);
        setState(longest[2], TweakState::Checking);
        data.write("history.log", "2024-05-01 09:07:03\t" + app.catalog.tweaks[longest[1]].id + "\tTitle\tapply\n");
        app.refreshDrift();
        for (size_t i : {longest[3], longest[4], longest[5], at("menu_show_delay")}) {
            setState(i, TweakState::NotApplied);
            app.staged[i] = 1;
        }
        app.selectionBarReveal = 1.0f;
    }

    void search(const char* text) {
        std::memset(app.searchText, 0, sizeof(app.searchText));
        std::strncpy(app.searchText, text, sizeof(app.searchText) - 1);
    }

    // Scrolls the page's list to its end; its last line then shows whole, above the selection bar.
    void expectListScrollsToItsEnd(const std::string& child) {
        app.pageScroll.target = 1.0e6f;
        ui->frames(90);
        const ImGuiWindow* list = probe::window(child);
        ASSERT_NE(list, nullptr) << child;
        ASSERT_TRUE(list->Active) << child;
        EXPECT_GT(list->ScrollMax.y, 0.0f) << child << " has more than shows: it scrolls";
        EXPECT_LE(layoutprobe::lowestDrawn(list), list->InnerClipRect.Max.y + layoutprobe::kEdgeSlack)
            << child << " scrolled to its end shows its last line whole";
        const float barTop = GetParam().height - (layout::kFooterHeight + 18.0f + kSelectionBarHeight) * app.dpiScale;
        EXPECT_LE(list->InnerClipRect.Max.y, barTop) << child << " ends above the selection bar";
    }

    ScopedDataFolder data;
    App app;
    std::unique_ptr<HeadlessUi> ui;
};

TEST_P(WindowSizes, TextIsAsLargeAsTheScaleAsks) {
    ImFont* const fonts[] = {app.fontBody, app.fontMedium, app.fontBrand, app.fontHeading, app.fontDisplay};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fonts[i]->FontSize, fontPixelSize(kFontSizes[i], app.dpiScale)) << i;
    }
}

TEST_P(WindowSizes, EveryPageLaysOutWhole) {
    varyTheCards();
    app.presets = {Preset{"Everything for the living-room PC, as tuned on the first of May", {"menu_show_delay"}},
                   Preset{"Gaming", {"menu_show_delay"}}, Preset{"Work", {"menu_show_delay"}}};
    app.presetsPage.message = "Saved \"Everything for the living-room PC, as tuned on the first of May\".";
    app.sideTask.failedInstallIndex = 0;
    app.sideTask.failedInstallMessage =
        "An unexpected error occurred while executing the command: the package could not be downloaded (0x80072efd)";
    for (int page = 0; page < kPageCount; ++page) {
        SCOPED_TRACE(navLabels[page]);
        app.page = static_cast<Page>(page);
        app.pageScroll = PageScroll{};
        for (const std::string& fault : faultsNow()) {
            ADD_FAILURE() << fault;
        }
    }
}

TEST_P(WindowSizes, EveryCardLaysOutWholeAndTheListScrollsToTheLast) {
    varyTheCards();
    search(" ");  // every record
    ui->frames(2);
    ASSERT_EQ(app.visibleTweaks.size(), app.catalog.tweaks.size());
    for (const std::string& fault : faultsNow()) {
        ADD_FAILURE() << fault;
    }
    expectListScrollsToItsEnd("##root/##list");
    for (const std::string& fault : faultsNow()) {
        ADD_FAILURE() << "scrolled to the end: " << fault;
    }
}

TEST_P(WindowSizes, TheShortPagesScrollToTheirEndToo) {
    varyTheCards();
    const struct {
        Page page;
        const char* child;
    } pages[] = {{Page::Dashboard, "##root/##dash"}, {Page::AppInstaller, "##root/##apps"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.child);
        app.page = p.page;
        app.pageScroll = PageScroll{};
        ui->frames(2);
        const ImGuiWindow* list = probe::window(p.child);
        ASSERT_NE(list, nullptr);
        if (list->ScrollMax.y <= 0.0f) {
            continue;  // all of it shows
        }
        expectListScrollsToItsEnd(p.child);
    }
}

TEST_P(WindowSizes, EveryOverlayLaysOutWholeInsideTheWindowAndItsListScrolls) {
    varyTheCards();
    for (size_t i = 0; i < 12; ++i) {
        app.staged[i] = app.catalog.stateOf(i) == TweakState::Applied ? 0 : 1;
    }
    for (size_t i : longestNames(6)) {
        app.staged[i] = app.catalog.stateOf(i) == TweakState::Applied ? 0 : 1;
    }
    app.batch.indices = app.stagedIndices();
    app.batch.results.clear();
    for (int index : app.batch.indices) {
        JobResult r;
        r.index = index;
        r.ok = index % 3 != 0;
        r.skipped = index % 5 == 0;
        r.message = r.ok ? "The operation completed successfully."
                         : "Access denied (need admin?). The service control manager refused the change of start type "
                           "for this service, and nothing was changed.";
        app.batch.results.push_back(r);
    }

    const struct {
        Overlay overlay;
        const char* window;
        const char* list;
    } overlays[] = {{Overlay::Review, "##reviewoverlay", "##reviewoverlay/##rl"},
                    {Overlay::Results, "##resultsoverlay", "##resultsoverlay/##res"},
                    {Overlay::WhatsNew, "##changelogoverlay", "##changelogoverlay/##cl"}};
    for (const auto& o : overlays) {
        SCOPED_TRACE(o.window);
        app.overlay = o.overlay;
        for (const std::string& fault : faultsNow()) {
            ADD_FAILURE() << fault;
        }
        ImGuiWindow* list = probe::window(o.list);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->Active);
        // Its own list scrolls with the wheel to its last line. (The pointer comes from elsewhere: Dear ImGui
        // keeps sending the wheel to the list it last scrolled until the pointer moves.)
        ui->moveMouse(ImVec2(1.0f, 1.0f));
        ui->moveMouse(list->InnerClipRect.GetCenter());
        for (int turn = 0; turn < 2; ++turn) {  // the second after the list measured what the first showed
            ImGui::GetIO().AddMouseWheelEvent(0.0f, -1000.0f);
            ui->frames(3);
        }
        EXPECT_FLOAT_EQ(list->Scroll.y, list->ScrollMax.y);
        EXPECT_LE(layoutprobe::lowestDrawn(list), list->InnerClipRect.Max.y + layoutprobe::kEdgeSlack)
            << "scrolled to its end, the list shows its last line whole";
        for (const std::string& fault : faultsNow()) {
            ADD_FAILURE() << "scrolled to the end: " << fault;
        }
        app.overlay = Overlay::None;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSizes, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// A new DPI while the program runs: the fonts are rebuilt at their sizes for it, the style's sizes and every
// measure of the layout follow, and the lists keep showing what they showed.
TEST(DisplayScaleChange, FontsStyleAndLayoutFollowTheNewScale) {
    fakeAssets() = FakeAssets{};
    fakeAssets().folder = repositoryFonts();
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    App app;
    app.isAdmin = true;
    HeadlessUi ui(app);
    app.initialize();
    app.page = Page::Privacy;
    ui.frames(3);
    app.pageScroll = PageScroll{100.0f, 100.0f};

    app.rescale(1.5f, *ImGui::GetIO().Fonts);
    ImGui::GetIO().DisplaySize = ImVec2(1872.0f, 1032.0f);
    EXPECT_EQ(app.dpiScale, 1.5f);
    EXPECT_EQ(app.fontBody->FontSize, 23.0f);
    EXPECT_EQ(app.fontMedium->FontSize, 27.0f);
    EXPECT_EQ(app.fontBrand->FontSize, 32.0f);
    EXPECT_EQ(app.fontHeading->FontSize, 41.0f);
    EXPECT_EQ(app.fontDisplay->FontSize, 51.0f);
    EXPECT_EQ(ImGui::GetStyle().ScrollbarSize, std::floor(11.0f * 1.5f));
    EXPECT_EQ(app.pageScroll.target, 150.0f);

    ui.frames(3);
    // The navigation band, 72 to 129 px at 150 %, across the whole new width.
    EXPECT_TRUE(drawprobe::drewFilledRect(ImVec2(0.0f, 72.0f), ImVec2(1872.0f, 129.0f), palette::barFill));
    startRecordingItems();
    ui.frame();
    stopRecordingItems();
    for (const std::string& fault : layoutprobe::faults(ImVec2(1872.0f, 1032.0f), 1.5f, nullptr, {})) {
        ADD_FAILURE() << fault;
    }

    // And back.
    app.rescale(1.0f, *ImGui::GetIO().Fonts);
    EXPECT_EQ(app.fontBody->FontSize, 15.0f);
    EXPECT_EQ(app.pageScroll.target, 100.0f);
    fakeAssets() = FakeAssets{};
}

}  // namespace
