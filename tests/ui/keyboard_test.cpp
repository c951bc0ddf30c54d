// The whole window by keyboard, on the real App driven through Dear ImGui's key events with the pointer
// resting on the footer, outside every control: pages by Ctrl+Tab, the focus by Tab and the arrows in reading
// order with the caption buttons last, Space and Enter, the overlays' Enter and Escape, the search field, and
// the focus ring that shows only while the keyboard is used.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/layout.h"
#include "imgui_internal.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"

namespace {

constexpr ImVec2 kFooter(700.0f, HeadlessUi::kHeight - 10.0f);

class Keyboard : public ::testing::Test {
protected:
    Keyboard() : ui(app) {
        data.markWhatsNewSeen();
        app.initialize();
        // Every card offers its check box, whatever this machine has applied; no read-back rewrites that.
        app.readBacks.startPending = false;
        for (auto& state : app.catalog.states) {
            state.store(static_cast<int32_t>(TweakState::NotApplied));
        }
        ui.moveMouse(kFooter);
        ui.frame();
    }

    const FocusStop* focused() const {
        const FocusChain& chain = app.controls.chain();
        const int at = chain.find(app.keyboard.focused());
        return at < 0 ? nullptr : &chain.stops[static_cast<size_t>(at)];
    }
    ControlRole focusedRole() const {
        const FocusStop* stop = focused();
        return stop == nullptr ? ControlRole::Text : stop->role;
    }
    bool focusedHolds(ImVec2 p) const {
        const FocusStop* s = focused();
        return s != nullptr && p.x >= s->min.x && p.x <= s->max.x && p.y >= s->min.y && p.y <= s->max.y;
    }
    // The ring: vertices of the accent on the foreground list around the focused control.
    bool ringDrawn() const {
        const FocusStop* s = focused();
        if (s == nullptr) {
            return false;
        }
        int count = 0;
        for (const ImDrawVert& v : ImGui::GetForegroundDrawList()->VtxBuffer) {
            count += v.col == palette::accent && v.pos.x >= s->min.x - 4.0f && v.pos.x <= s->max.x + 4.0f &&
                             v.pos.y >= s->min.y - 4.0f && v.pos.y <= s->max.y + 4.0f
                         ? 1
                         : 0;
        }
        return count >= 8;
    }
    static bool typing() { return ImGui::GetInputTextState(ImGui::GetActiveID()) != nullptr; }
    // The catalog index of the card focused, from the list the page shows.
    int focusedCard() const {
        const FocusStop* s = focused();
        if (s == nullptr || s->role != ControlRole::CheckBox) {
            return -1;
        }
        const size_t row = static_cast<size_t>(s->row);
        return row < app.visibleTweaks.size() ? app.visibleTweaks[row] : -1;
    }
    void toPrivacyFirstCard() {
        ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);
        ui.press(ImGuiKey_Tab);  // the search field
        ui.press(ImGuiKey_Tab);  // the list, at its first row
    }

    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
};

TEST_F(Keyboard, CtrlTabSwitchesPagesInNavigationOrderBothWaysWrappingAndFocusesThePagesTab) {
    std::strncpy(app.searchText, "dns", sizeof(app.searchText) - 1);
    ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    EXPECT_EQ(app.page, Page::Privacy);
    EXPECT_STREQ(app.searchText, "") << "a page switch clears the search, as a click on the tab does";
    EXPECT_EQ(focusedRole(), ControlRole::TabItem);
    EXPECT_TRUE(focusedHolds(ui.navItemCentre(static_cast<int>(Page::Privacy))));
    EXPECT_TRUE(ringDrawn());

    struct Step {
        ImGuiKey key;
        int mods;
        Page page;
    };
    for (const Step step :
         {Step{ImGuiKey_Tab, ImGuiMod_Ctrl | ImGuiMod_Shift, Page::Dashboard},
          Step{ImGuiKey_Tab, ImGuiMod_Ctrl | ImGuiMod_Shift, Page::History},
          Step{ImGuiKey_PageDown, ImGuiMod_Ctrl, Page::Dashboard}, Step{ImGuiKey_PageUp, ImGuiMod_Ctrl, Page::History},
          Step{ImGuiKey_PageUp, ImGuiMod_Ctrl, Page::AppInstaller}}) {
        ui.press(step.key, step.mods);
        EXPECT_EQ(app.page, step.page);
        EXPECT_TRUE(focusedHolds(ui.navItemCentre(static_cast<int>(step.page))));
    }
}

TEST_F(Keyboard, ArrowsMoveAlongThePageTabsAndEnterOrSpaceShowsThePageFocused) {
    ui.press(ImGuiKey_Tab);
    EXPECT_TRUE(focusedHolds(ui.navItemCentre(static_cast<int>(Page::Dashboard)))) << "the tabs come first";
    ui.press(ImGuiKey_RightArrow);
    ui.press(ImGuiKey_RightArrow);
    EXPECT_TRUE(focusedHolds(ui.navItemCentre(static_cast<int>(Page::Performance))));
    EXPECT_EQ(app.page, Page::Dashboard) << "moving along the tabs does not switch";
    ui.press(ImGuiKey_Enter);
    EXPECT_EQ(app.page, Page::Performance);
    ui.press(ImGuiKey_End);
    ui.press(ImGuiKey_Space);
    EXPECT_EQ(app.page, Page::History);
}

TEST_F(Keyboard, TabWalksThePageInReadingOrderTheCaptionButtonsLastAndWraps) {
    ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    std::vector<ControlRole> roles;
    std::vector<bool> fieldActive;
    for (int i = 0; i < 6; ++i) {
        ui.press(ImGuiKey_Tab);
        roles.push_back(focusedRole());
        fieldActive.push_back(typing());
    }
    EXPECT_EQ(roles, (std::vector<ControlRole>{ControlRole::Edit, ControlRole::CheckBox, ControlRole::Link,
                                               ControlRole::Button, ControlRole::Button, ControlRole::TabItem}));
    EXPECT_EQ(fieldActive, (std::vector<bool>{true, false, false, false, false, false}))
        << "the search field takes the keyboard while it has the focus, and gives it back";
    // Backwards from the tabs: the close button, then minimise.
    ui.press(ImGuiKey_Tab, ImGuiMod_Shift);
    EXPECT_TRUE(focusedHolds(HeadlessUi::closeButtonCentre()));
    ui.press(ImGuiKey_Tab, ImGuiMod_Shift);
    EXPECT_TRUE(focusedHolds(HeadlessUi::minimizeButtonCentre()));
    ui.press(ImGuiKey_Tab);
    ui.press(ImGuiKey_Enter);
    EXPECT_TRUE(app.closeRequested) << "Enter presses the focused button";
}

TEST_F(Keyboard, SpaceStagesTheFocusedCardAndReviewIsATabAwayFromAnyCard) {
    toPrivacyFirstCard();
    const int first = focusedCard();
    ASSERT_GE(first, 0);
    ui.press(ImGuiKey_Enter);
    EXPECT_EQ(app.stagedCount(), 0) << "Enter does not tick a check box";
    ui.press(ImGuiKey_Space);
    EXPECT_EQ(app.staged[static_cast<size_t>(first)], 1);
    ui.frames(40);  // the selection bar rises
    EXPECT_TRUE(drawprobe::drewTextAnywhere(app.fontMedium, palette::primaryText, "1 selected"));

    for (int i = 0; i < 3; ++i) {
        ui.press(ImGuiKey_DownArrow);
    }
    const int fourth = focusedCard();
    ASSERT_NE(fourth, first);
    ui.press(ImGuiKey_Space);
    EXPECT_EQ(app.stagedCount(), 2);

    ui.press(ImGuiKey_Tab);  // the card's "exact change"
    EXPECT_EQ(focusedRole(), ControlRole::Link);
    ui.press(ImGuiKey_Tab);  // the selection bar's "Clear"
    ui.press(ImGuiKey_Tab);  // its "Review  2"
    ASSERT_EQ(focusedRole(), ControlRole::Button);
    ui.press(ImGuiKey_Enter);
    ASSERT_EQ(app.overlay, Overlay::Review);
    // The review takes the focus to its Apply; Escape cancels it and the focus comes back to Review.
    ui.press(ImGuiKey_Escape);
    EXPECT_EQ(app.overlay, Overlay::None);
    ASSERT_EQ(focusedRole(), ControlRole::Button);
    ui.press(ImGuiKey_Tab, ImGuiMod_Shift);
    ui.press(ImGuiKey_Space);
    EXPECT_EQ(app.stagedCount(), 0) << "Space presses Clear";
}

TEST_F(Keyboard, TheArrowsScrollTheFocusedCardIntoViewAndHomeAndEndReachTheEnds) {
    toPrivacyFirstCard();
    const int rows = static_cast<int>(app.visibleTweaks.size());
    ASSERT_GT(rows, 10) << "a page longer than the window";
    for (int i = 0; i < 10; ++i) {
        ui.press(ImGuiKey_DownArrow);
    }
    EXPECT_EQ(focused()->row, 10);
    EXPECT_GT(app.pageScroll.target, 0.0f);
    ui.frames(60);  // the scroll eases there
    const FocusStop* card = focused();
    ASSERT_NE(card, nullptr);
    const ScrollView& view = app.controls.chain().views[static_cast<size_t>(card->view)];
    EXPECT_GE(card->min.y, view.min.y - 0.5f);
    EXPECT_LE(card->max.y, view.max.y + 0.5f);
    EXPECT_TRUE(ringDrawn());

    ui.press(ImGuiKey_End);
    EXPECT_EQ(focused()->row, rows - 1);
    ui.press(ImGuiKey_Home);
    EXPECT_EQ(focused()->row, 0);
    EXPECT_EQ(app.pageScroll.target, 0.0f);
}

// The other lists: the apps, the presets and the history rows, each reached by Tab as one stop, walked by the
// arrows and scrolled to their end.
TEST_F(Keyboard, TheArrowsWalkTheAppsThePresetsAndTheHistoryRowsToTheirEnds) {
    std::string log;
    for (int i = 0; i < 30; ++i) {
        log += "2024-05-01 09:07:" + std::to_string(10 + i) + "\tadvertising_id\tDisable the advertising ID\tapply\n";
    }
    data.write("history.log", log);
    for (int i = 0; i < 15; ++i) {
        app.presets.push_back(Preset{"preset " + std::to_string(i), {"advertising_id"}});
    }
    for (const Page page : {Page::AppInstaller, Page::Presets, Page::History}) {
        SCOPED_TRACE(navLabels[static_cast<int>(page)]);
        app.switchPage(page);
        app.pageScroll = PageScroll{};
        ui.frames(2);
        app.keyboard.focus(0);
        // Tab until the focus is in the page's list: the tabs, the search field and the page's own controls
        // come first.
        const auto inPageList = [&] {
            const FocusStop* s = focused();
            return s != nullptr && s->list >= 0 && !app.controls.chain().lists[static_cast<size_t>(s->list)].horizontal;
        };
        for (int i = 0; i < 12 && !inPageList(); ++i) {
            ui.press(ImGuiKey_Tab);
        }
        ASSERT_TRUE(inPageList());
        EXPECT_EQ(focused()->row, 0);
        ui.press(ImGuiKey_DownArrow);
        EXPECT_EQ(focused()->row, 1);
        ui.press(ImGuiKey_End);
        const FocusList& list = app.controls.chain().lists[static_cast<size_t>(focused()->list)];
        EXPECT_EQ(focused()->row, list.rows - 1);
        EXPECT_GT(app.pageScroll.target, 0.0f) << "the last row is scrolled into view";
        ui.frames(60);
        const FocusStop* last = focused();
        ASSERT_NE(last, nullptr);
        const ScrollView& view = app.controls.chain().views[static_cast<size_t>(last->view)];
        EXPECT_LE(last->max.y, view.max.y + 0.5f);
    }
}

TEST_F(Keyboard, AClickHidesTheRingAndTakesTheFocusToWhatItPressed) {
    toPrivacyFirstCard();
    ASSERT_TRUE(ringDrawn());
    ui.click(kFooter);
    EXPECT_FALSE(ringDrawn());
    const ImVec2 secondCard(600.0f, layout::kNavBottom + layout::kPageTop + layout::kCardHeight + 30.0f);
    ui.click(secondCard);
    const int second = focusedCard();
    ASSERT_GE(second, 0);
    EXPECT_EQ(app.staged[static_cast<size_t>(second)], 1) << "the click staged it";
    EXPECT_FALSE(ringDrawn());
    ui.moveMouse(kFooter);
    ui.press(ImGuiKey_Space);
    EXPECT_EQ(app.staged[static_cast<size_t>(second)], 0) << "Space goes on from the card clicked";
    EXPECT_TRUE(ringDrawn());
}

TEST_F(Keyboard, CtrlEnterOpensTheReviewOnlyWhileSomethingIsStagedAndEnterPressesItsPrimary) {
    ui.press(ImGuiKey_Enter, ImGuiMod_Ctrl);
    EXPECT_EQ(app.overlay, Overlay::None) << "nothing staged";
    toPrivacyFirstCard();
    ui.press(ImGuiKey_Space);
    ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);  // from another page
    ui.press(ImGuiKey_Enter, ImGuiMod_Ctrl);
    ASSERT_EQ(app.overlay, Overlay::Review);
    ui.frame();
    EXPECT_EQ(app.overlay, Overlay::Review) << "the Enter that opened it does not apply";
    EXPECT_EQ(focusedRole(), ControlRole::Button);
    EXPECT_FALSE(app.batch.worker.running());
}

TEST_F(Keyboard, CtrlEnterWhoseKeysAllArriveBeforeOneFrameStillOpensTheReview) {
    // As Windows hands them over from a fast hand or a slow frame: Ctrl down, Enter down, the line feed
    // Ctrl+Enter types, Enter up and Ctrl up, all queued before the next frame.
    toPrivacyFirstCard();
    ui.press(ImGuiKey_Space);
    ImGuiIO& io = ImGui::GetIO();
    io.AddKeyEvent(ImGuiMod_Ctrl, true);
    io.AddKeyEvent(ImGuiKey_LeftCtrl, true);
    io.AddKeyEvent(ImGuiKey_Enter, true);
    io.AddInputCharacterUTF16(0x0A);
    io.AddKeyEvent(ImGuiKey_Enter, false);
    io.AddKeyEvent(ImGuiMod_Ctrl, false);
    io.AddKeyEvent(ImGuiKey_LeftCtrl, false);
    ui.frames(4);
    EXPECT_EQ(app.overlay, Overlay::Review);
    EXPECT_FALSE(app.batch.worker.running()) << "and applies nothing";
}

TEST_F(Keyboard, TheFinishedResultsCloseOnEscapeOrEnterAsDoneDoesAndWhatsNewOnEnter) {
    const int first = 0;
    const int later = 1;
    for (const ImGuiKey key : {ImGuiKey_Escape, ImGuiKey_Enter}) {
        app.batch.indices = {first};
        app.batch.results = {JobResult{first, true, ""}};
        app.staged[first] = 1;
        app.overlay = Overlay::Results;
        ui.frame();
        app.staged[later] = 1;  // staged while the results were up
        ui.press(key);
        EXPECT_EQ(app.overlay, Overlay::None);
        EXPECT_EQ(app.staged[first], 0) << "Done unstages the batch";
        EXPECT_EQ(app.staged[later], 1) << "and only the batch";
    }
    app.overlay = Overlay::WhatsNew;
    ui.frame();
    ui.press(ImGuiKey_Enter);
    EXPECT_EQ(app.overlay, Overlay::None) << "Get started";
}

TEST_F(Keyboard, TheSearchFieldTypesSpacesAndTabGoesOnToItsResults) {
    ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    ui.press(ImGuiKey_Tab);
    ASSERT_TRUE(typing());
    ui.type("dns");
    ImGuiIO& io = ImGui::GetIO();
    io.AddKeyEvent(ImGuiKey_Space, true);  // a typed blank comes as its key and its character
    io.AddInputCharacter(' ');
    ui.frame();
    io.AddKeyEvent(ImGuiKey_Space, false);
    ui.frame();
    EXPECT_STREQ(app.searchText, "dns ");
    EXPECT_EQ(app.stagedCount(), 0);
    ui.press(ImGuiKey_Tab);
    EXPECT_FALSE(typing());
    EXPECT_STREQ(app.searchText, "dns ");
    ASSERT_GE(focusedCard(), 0) << "the first result";
    ui.press(ImGuiKey_Space);
    EXPECT_EQ(app.stagedCount(), 1);
}

}  // namespace
