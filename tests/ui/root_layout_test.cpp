// The root layout driven through Dear ImGui's input events, with the real App and its catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "app/app.h"
#include "store/scoped_data_folder.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"

namespace {

class RootLayout : public ::testing::Test {
protected:
    RootLayout() : ui(app) {
        data.markWhatsNewSeen();
        app.initialize();
        ui.frame();
    }
    void setSearch(const char* text) { std::strncpy(app.searchText, text, sizeof(app.searchText) - 1); }

    // initialize() consumes a pending selection: never the one of a real data folder.
    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
};

TEST_F(RootLayout, ClickingAnotherPageSwitchesItResetsBothScrollValuesAndClearsTheSearch) {
    setSearch("dns");
    app.pageScroll = PageScroll{120.0f, 300.0f};

    ui.click(ui.navItemCentre(static_cast<int>(Page::Performance)));

    EXPECT_EQ(app.page, Page::Performance);
    EXPECT_EQ(app.previousPage, Page::Dashboard);
    EXPECT_LT(app.pageTransition, 1.0f);  // the transition started from 0 and is easing back
    EXPECT_EQ(app.pageScroll.current, 0.0f);
    EXPECT_EQ(app.pageScroll.target, 0.0f);
    EXPECT_STREQ(app.searchText, "");
    EXPECT_STREQ(app.pageTitle(), "Performance");

    // The new page lists its own category from the next frame on.
    ui.frame();
    ASSERT_FALSE(app.visibleTweaks.empty());
    for (int index : app.visibleTweaks) {
        EXPECT_EQ(app.catalog.tweaks[index].category, Category::Performance);
    }
}

// The frame of the click already shows the new page's own list under its title, not the old page's.
TEST_F(RootLayout, TheFrameOfANavigationClickListsTheNewPage) {
    ui.click(ui.navItemCentre(static_cast<int>(Page::Privacy)));
    ui.frames(2);
    ui.moveMouse(ui.navItemCentre(static_cast<int>(Page::Performance)));
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ui.frame();
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();  // the click lands here: the page switches, then the content area draws
    ASSERT_EQ(app.page, Page::Performance);
    ASSERT_FALSE(app.visibleTweaks.empty());
    for (int index : app.visibleTweaks) {
        EXPECT_EQ(app.catalog.tweaks[static_cast<size_t>(index)].category, Category::Performance);
    }
}

// The draw list (in back-to-front order) that holds a vertex of this exact colour inside the area; -1 if none.
int drawListWith(ImU32 colour, ImVec2 min, ImVec2 max) {
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            if (v.col == colour && v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y) {
                return l;
            }
        }
    }
    return -1;
}

// The page switch darkens the page, not the selection bar: the bar is drawn after the cover.
TEST_F(RootLayout, ThePageTransitionLeavesTheSelectionBarAlone) {
    ui.click(ui.navItemCentre(static_cast<int>(Page::Privacy)));
    app.staged[static_cast<size_t>(app.visibleTweaks[0])] = 1;
    ui.frames(60);  // the bar rises all the way
    ui.click(ui.navItemCentre(static_cast<int>(Page::Performance)));
    ASSERT_LT(app.pageTransition, 0.9f);

    const float barTop = HeadlessUi::kHeight - layout::kFooterHeight - 18.0f - kSelectionBarHeight;
    const int bar = drawListWith(palette::inputFill, ImVec2(30.0f, barTop), ImVec2(1530.0f, barTop + 58.0f));
    int cover = -1;
    for (unsigned a = 1; a < 255 && cover < 0; ++a) {  // whatever alpha the frame's ease gave the cover
        cover = drawListWith(IM_COL32(0, 0, 0, a), ImVec2(0.0f, 140.0f), ImVec2(HeadlessUi::kWidth, 160.0f));
    }
    ASSERT_GE(bar, 0) << "the bar is drawn";
    ASSERT_GE(cover, 0) << "the cover is drawn";
    EXPECT_GT(bar, cover) << "the bar lies above the cover";
}

TEST_F(RootLayout, ClickingTheCurrentPageChangesNothingNotEvenTheSearch) {
    // A search that lists every record, so the list is long enough to hold the scroll where it is.
    setSearch(" ");
    ui.frames(2);  // the list measures its height in its first frame
    app.pageScroll = PageScroll{120.0f, 300.0f};

    ui.click(ui.navItemCentre(static_cast<int>(Page::Dashboard)));

    EXPECT_EQ(app.page, Page::Dashboard);
    EXPECT_EQ(app.pageTransition, 1.0f);
    // The list eases the current value towards the target every frame; neither was reset.
    EXPECT_GT(app.pageScroll.current, 120.0f);
    EXPECT_EQ(app.pageScroll.target, 300.0f);
    EXPECT_STREQ(app.searchText, " ");
}

TEST_F(RootLayout, EveryNavigationLabelOpensItsPage) {
    for (int i = kPageCount - 1; i >= 0; --i) {
        ui.click(ui.navItemCentre(i));
        EXPECT_EQ(static_cast<int>(app.page), i) << navLabels[i];
    }
}

TEST_F(RootLayout, LeftCtrlKFocusesTheSearchFieldAlsoWhenItHoldsTextRightCtrlKDoesNot) {
    ui.keyChord(ImGuiKey_RightCtrl, ImGuiKey_K);
    ui.type("dns");
    EXPECT_STREQ(app.searchText, "");

    ui.keyChord(ImGuiKey_LeftCtrl, ImGuiKey_K);
    ui.type("dns");
    EXPECT_STREQ(app.searchText, "dns");

    // Focus moves away (a click on the empty row beside the page title), then left Ctrl K brings it back
    // to the same text.
    ui.click(ImVec2(700.0f, 120.0f));
    ui.type("x");
    EXPECT_STREQ(app.searchText, "dns");
    ui.keyChord(ImGuiKey_LeftCtrl, ImGuiKey_K);
    ui.type("x");
    EXPECT_STREQ(app.searchText, "dnsx");
}

TEST_F(RootLayout, TypedSearchShowsFromTheNextFrameWithResultsFromEveryCategory) {
    ui.click(HeadlessUi::searchFieldPoint());
    ui.type("a");
    // This frame's list was built before the field took the character: still the Dashboard's (none).
    EXPECT_STREQ(app.searchText, "a");
    EXPECT_TRUE(app.visibleTweaks.empty());

    ui.frame();
    EXPECT_STREQ(app.pageTitle(), "Search");
    std::set<Category> categories;
    for (int index : app.visibleTweaks) {
        categories.insert(app.catalog.tweaks[index].category);
    }
    EXPECT_EQ(categories.size(), 6u);
    EXPECT_EQ(app.page, Page::Dashboard);
}

TEST_F(RootLayout, AnOverlayDisablesTheTitleBarAndTheNavigation) {
    app.overlay = Overlay::Review;
    ui.click(ui.navItemCentre(static_cast<int>(Page::Gaming)));
    ui.click(HeadlessUi::closeButtonCentre());
    ui.keyChord(ImGuiKey_LeftCtrl, ImGuiKey_K);
    ui.type("dns");
    EXPECT_EQ(app.page, Page::Dashboard);
    EXPECT_FALSE(app.closeRequested);
    EXPECT_STREQ(app.searchText, "");

    app.overlay = Overlay::None;
    ui.click(HeadlessUi::closeButtonCentre());
    EXPECT_TRUE(app.closeRequested);
}

TEST_F(RootLayout, AClickStartsTheRippleAtTheMouseAlsoUnderAnOverlay) {
    app.overlay = Overlay::WhatsNew;
    ui.click(ImVec2(400.0f, 500.0f));
    EXPECT_GT(app.clickRipple, 0.02f);
    EXPECT_LT(app.clickRipple, 1.0f);
    EXPECT_EQ(app.clickRipplePos.x, 400.0f);
    EXPECT_EQ(app.clickRipplePos.y, 500.0f);
    ui.frames(120);
    EXPECT_LT(app.clickRipple, 0.02f);
}

TEST_F(RootLayout, ThePageTransitionEasesBackToOne) {
    ui.click(ui.navItemCentre(static_cast<int>(Page::History)));
    const float early = app.pageTransition;
    ui.frames(60);
    EXPECT_GT(app.pageTransition, early);
    EXPECT_GT(app.pageTransition, 0.999f);
}

// The largest triangle of the last frame's draw data, by area.
float largestTriangle() {
    float largest = 0.0f;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (int i = 0; i + 2 < list->IdxBuffer.Size; i += 3) {
            const ImVec2 a = list->VtxBuffer[list->IdxBuffer[i]].pos;
            const ImVec2 b = list->VtxBuffer[list->IdxBuffer[i + 1]].pos;
            const ImVec2 c = list->VtxBuffer[list->IdxBuffer[i + 2]].pos;
            largest = std::max(largest, std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f);
        }
    }
    return largest;
}

// Without an overlay nothing is filled across the whole window: every frame is cleared to the root's black
// first, and a window-sized fill on top of it costs a software renderer (Wine's) a third of the frame.
TEST_F(RootLayout, NoPageFillsTheWholeWindowOverTheClearedFrame) {
    const float halfWindow = HeadlessUi::kWidth * HeadlessUi::kHeight / 2.0f;
    for (const Page page : {Page::Dashboard, Page::Privacy}) {
        ui.click(ui.navItemCentre(static_cast<int>(page)));
        ui.frames(30);  // the page's rise is over
        ASSERT_EQ(app.page, page);
        EXPECT_LT(largestTriangle(), halfWindow * 0.9f) << app.pageTitle();
    }
}

}  // namespace
