// The tree a screen reader is given, as the real App publishes it frame by frame into the table its UI
// Automation provider reads, through a stand-in for the window's side: the controls by their visible texts,
// roles and states; a change of page or state in the next frame's tree; a client's toggle staging a card; the
// focus and the results' summary announced; and no tree at all while nobody listens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/accessibility_table.h"
#include "app/app.h"
#include "app/held_worker.h"
#include "store/scoped_data_folder.h"
#include "ui/accessibility_stand_in.h"
#include "ui/headless_ui.h"

namespace {

// The last published tree, copied out under its lock.
struct Tree {
    AccessibleFrame frame;

    // The first node of the role and name (any name when empty) under `parent` (-2: anywhere), or -1.
    int find(ControlRole role, const std::string& name = {}, int parent = -2) const {
        for (size_t i = 0; i < frame.nodes.size(); ++i) {
            const AccessibleNode& n = frame.nodes[i];
            if (n.role == role && (name.empty() || n.name == name) && (parent == -2 || n.parent == parent)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::vector<int> children(int parent) const {
        std::vector<int> out;
        for (size_t i = 0; i < frame.nodes.size(); ++i) {
            if (frame.nodes[i].parent == parent) {
                out.push_back(static_cast<int>(i));
            }
        }
        return out;
    }
    const AccessibleNode& at(int i) const { return frame.nodes[static_cast<size_t>(i)]; }
    bool has(int i, uint16_t flag) const { return (at(i).flags & flag) != 0; }
};

class Accessibility : public ::testing::Test {
protected:
    Accessibility() : ui(app) {
        data.markWhatsNewSeen();
        app.isAdmin = true;  // the buttons read "Apply" and "Enable System Restore"
        app.initialize();
        app.readBacks.startPending = false;
        for (auto& state : app.catalog.states) {
            state.store(static_cast<int32_t>(TweakState::NotApplied));
        }
        app.accessibility = &host;
        ui.moveMouse(ImVec2(700.0f, HeadlessUi::kHeight - 10.0f));
        ui.frame();
    }

    Tree tree() const {
        return Tree{host.tree.read([](const AccessibleFrame& f) { return f; })};
    }
    // What a client asks, done by the next frame.
    void ask(AutomationAction action, ImGuiID id) {
        host.tree.request({action, id});
        ui.frame();
    }
    // The card of a tweak on the page shown: its list item, and the check box inside.
    std::pair<int, int> card(const Tree& t, const std::string& title) const {
        const int item = t.find(ControlRole::ListItem, title);
        return {item, item < 0 ? -1 : t.find(ControlRole::CheckBox, title, item)};
    }

    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
    StandInHost host;
};

TEST_F(Accessibility, TheTreeNamesTheTabsTheSearchTheReadingsAndTheCaptionButtonsByWhatTheyShow) {
    const Tree t = tree();
    const int tabs = t.find(ControlRole::TabList, "Pages", -1);
    ASSERT_GE(tabs, 0);
    const std::vector<int> items = t.children(tabs);
    ASSERT_EQ(items.size(), static_cast<size_t>(kPageCount));
    for (int p = 0; p < kPageCount; ++p) {
        EXPECT_EQ(t.at(items[static_cast<size_t>(p)]).role, ControlRole::TabItem);
        EXPECT_EQ(t.at(items[static_cast<size_t>(p)]).name, navLabels[p]);
        EXPECT_EQ(t.has(items[static_cast<size_t>(p)], control::kSelected), p == static_cast<int>(Page::Dashboard));
    }
    EXPECT_GE(t.find(ControlRole::Edit, "Search tweaks", -1), 0);
    EXPECT_GE(t.find(ControlRole::Text, "Dashboard", -1), 0) << "the page's title";
    EXPECT_GE(t.find(ControlRole::Button, "Minimize", -1), 0);
    EXPECT_GE(t.find(ControlRole::Button, "Close", -1), 0);
    EXPECT_GE(t.find(ControlRole::Button, "Enable System Restore"), 0);
    const auto startsWith = [&](const char* prefix) {
        return std::any_of(t.frame.nodes.begin(), t.frame.nodes.end(), [&](const AccessibleNode& n) {
            return n.role == ControlRole::Text && n.name.rfind(prefix, 0) == 0 && n.name.back() == '%';
        });
    };
    EXPECT_TRUE(startsWith("CPU ")) << "the readings, as text";
    EXPECT_TRUE(startsWith("MEMORY "));
    // Every control a client can reach is told apart from every other.
    std::vector<ImGuiID> ids;
    for (const AccessibleNode& n : t.frame.nodes) {
        ids.push_back(n.id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
}

TEST_F(Accessibility, SelectingATabShowsItsPageAndTheNextTreeListsItsCardsWithTheirStates) {
    const int privacyTab = tree().find(ControlRole::TabItem, "Privacy");
    ask(AutomationAction::Press, tree().at(privacyTab).id);
    EXPECT_EQ(app.page, Page::Privacy);
    ui.frame();
    const Tree t = tree();
    EXPECT_TRUE(t.has(t.find(ControlRole::TabItem, "Privacy"), control::kSelected));
    const int list = t.find(ControlRole::List, "Privacy", -1);
    ASSERT_GE(list, 0);
    const std::vector<int> rows = t.children(list);
    ASSERT_EQ(rows.size(), app.visibleTweaks.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const Tweak& tweak = app.catalog.tweaks[static_cast<size_t>(app.visibleTweaks[r])];
        EXPECT_EQ(t.at(rows[r]).role, ControlRole::ListItem);
        EXPECT_EQ(t.at(rows[r]).name, tweak.title);
        EXPECT_EQ(t.at(rows[r]).status, "Not applied");
        const int box = t.find(ControlRole::CheckBox, tweak.title, rows[r]);
        ASSERT_GE(box, 0) << tweak.title;
        EXPECT_FALSE(t.has(box, control::kChecked));
        EXPECT_GE(t.find(ControlRole::Link, "exact change", rows[r]), 0);
        EXPECT_GE(t.find(ControlRole::Text, tweak.description, rows[r]), 0);
    }
    // The rows past the window are there too, marked as scrolled out of view.
    EXPECT_FALSE(t.has(rows.front(), control::kOffscreen));
    EXPECT_TRUE(t.has(rows.back(), control::kOffscreen));
}

TEST_F(Accessibility, AClientsToggleStagesTheCardAndTheNextTreeAndAnEventSaySo) {
    ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    const std::string title = app.catalog.tweaks[static_cast<size_t>(app.visibleTweaks[2])].title;
    const auto [item, box] = card(tree(), title);
    ASSERT_GE(box, 0);
    ask(AutomationAction::Press, tree().at(box).id);
    EXPECT_EQ(app.staged[static_cast<size_t>(app.visibleTweaks[2])], 1);
    ui.frame();
    const Tree t = tree();
    EXPECT_TRUE(t.has(card(t, title).second, control::kChecked));
    EXPECT_EQ(host.toggleEvents, (std::vector<std::pair<ImGuiID, bool>>{{t.at(card(t, title).second).id, true}}));
    EXPECT_GE(t.find(ControlRole::Text, "1 selected"), 0);
    EXPECT_GE(t.find(ControlRole::Button, "Review  1"), 0);

    // An applied tweak's card says so and offers Revert instead of its check box.
    app.catalog.states[static_cast<size_t>(app.visibleTweaks[2])].store(static_cast<int32_t>(TweakState::Applied));
    ui.frames(2);
    const Tree applied = tree();
    const auto [appliedItem, appliedBox] = card(applied, title);
    EXPECT_EQ(applied.at(appliedItem).status, "Applied");
    EXPECT_EQ(appliedBox, -1);
    EXPECT_GE(applied.find(ControlRole::Button, "Revert", appliedItem), 0);
}

TEST_F(Accessibility, WhatOneSettingSharedByTwoTweaksMeansIsReadOutAsItIsShown) {
    // A toggle of a card whose tweak sets a setting differently from a staged one is refused, as a click is,
    // and the line that says why is a live text, told as it comes, whole where the bar cuts it.
    const int ssd = app.catalog.indexOf("disable_sysmain_ssd");
    const int manual = app.catalog.indexOf("sysmain_manual");
    ASSERT_GE(ssd, 0);
    ASSERT_GE(manual, 0);
    ASSERT_TRUE(app.toggleStaged(ssd));
    app.switchPage(Page::Startup);
    ui.frames(2);
    const std::string title = app.catalog.tweaks[static_cast<size_t>(manual)].title;
    const int box = card(tree(), title).second;
    ASSERT_GE(box, 0);
    host.liveEvents.clear();
    ask(AutomationAction::Press, tree().at(box).id);
    EXPECT_EQ(app.staged[static_cast<size_t>(manual)], 0);
    ASSERT_FALSE(app.selectionNotice.empty());
    ui.frame();
    const Tree refused = tree();
    const int notice = refused.find(ControlRole::Text, app.selectionNotice);
    ASSERT_GE(notice, 0);
    EXPECT_TRUE(refused.has(notice, control::kLive));
    EXPECT_EQ(host.liveEvents, std::vector<ImGuiID>{refused.at(notice).id});
    EXPECT_FALSE(refused.has(card(refused, title).second, control::kChecked));

    // An applied card in effect through another tweak says so in its status, as its corner does.
    app.clearStaged();
    app.catalog.states[static_cast<size_t>(manual)].store(static_cast<int32_t>(TweakState::Applied));
    app.cards.inEffectThrough[static_cast<size_t>(manual)] = ssd;
    ui.frames(2);
    const Tree applied = tree();
    EXPECT_EQ(applied.at(card(applied, title).first).status,
              "Applied, in effect through " + shortTitle(app.catalog.tweaks[static_cast<size_t>(ssd)]));

    // A result that says what stays is read whole, as the row shows it.
    const std::string stays = "Reverted; SysMain stays as " + title + " set it.";
    app.batch.indices = {ssd};
    app.batch.revert = true;
    JobResult result{ssd, true, stays};
    result.explained = true;
    app.batch.results = {result};
    app.overlay = Overlay::Results;
    ui.frame();
    const Tree results = tree();
    const int window = results.find(ControlRole::Window, {}, -1);
    ASSERT_GE(window, 0);
    const int row = results.find(ControlRole::ListItem, app.catalog.tweaks[static_cast<size_t>(ssd)].title,
                                 results.find(ControlRole::List, {}, window));
    ASSERT_GE(row, 0);
    EXPECT_EQ(results.at(row).status, stays);
}

TEST_F(Accessibility, UnderAnOverlayThePageIsDisabledAndAClientCannotPressIt) {
    ui.press(ImGuiKey_Tab, ImGuiMod_Ctrl);
    const std::string title = app.catalog.tweaks[static_cast<size_t>(app.visibleTweaks[0])].title;
    ask(AutomationAction::Press, tree().at(card(tree(), title).second).id);
    app.overlay = Overlay::Review;
    ui.frames(2);
    const Tree t = tree();
    const int box = card(t, title).second;
    EXPECT_TRUE(t.has(box, control::kDisabled));
    const int window = t.find(ControlRole::Window, "Review changes", -1);
    ASSERT_GE(window, 0);
    EXPECT_GE(t.find(ControlRole::ListItem, title, t.find(ControlRole::List, "1 change", window)), 0);
    EXPECT_GE(t.find(ControlRole::Button, "Apply", window), 0);
    ask(AutomationAction::Press, t.at(box).id);
    EXPECT_EQ(app.stagedCount(), 1) << "a disabled check box takes no press";
    EXPECT_EQ(tree().frame.focused, tree().at(tree().find(ControlRole::Button, "Apply")).id);
}

TEST_F(Accessibility, FocusMovesAndTheResultsSummaryAreAnnounced) {
    ui.press(ImGuiKey_Tab);
    ASSERT_FALSE(host.focusEvents.empty());
    EXPECT_EQ(host.focusEvents.back(), app.keyboard.focused());
    EXPECT_EQ(tree().frame.focused, app.keyboard.focused());
    const int tab = tree().find(ControlRole::TabItem, "Dashboard");
    EXPECT_EQ(tree().at(tab).id, app.keyboard.focused());

    app.batch.indices = {0};
    app.batch.revert = false;
    {
        HeldWorker running(app.batch.worker);
        app.overlay = Overlay::Results;
        ui.frame();
        const Tree t = tree();
        const int summary = t.find(ControlRole::Text, "Applying");
        ASSERT_GE(summary, 0);
        EXPECT_TRUE(t.has(summary, control::kLive));
        EXPECT_EQ(host.liveEvents, std::vector<ImGuiID>{t.at(summary).id});
        app.batch.results = {JobResult{0, true, ""}};
    }
    ui.frame();
    const Tree done = tree();
    const int summary = done.find(ControlRole::Text, "Applied  1 of 1");
    ASSERT_GE(summary, 0);
    EXPECT_EQ(host.liveEvents.size(), 2u) << "the summary, once more as it changed";
    EXPECT_EQ(host.liveEvents.back(), done.at(summary).id);
    EXPECT_GE(done.find(ControlRole::Window, "Applied  1 of 1", -1), 0);
}

TEST_F(Accessibility, WhileNobodyListensNoTreeIsBuiltAndTheLastOneIsDropped) {
    ASSERT_FALSE(tree().frame.nodes.empty());
    host.listening = false;
    ui.frame();
    EXPECT_TRUE(tree().frame.nodes.empty());
    EXPECT_FALSE(app.controls.accessible());
    EXPECT_TRUE(app.controls.nodes().empty()) << "nothing of the tree is made";
    EXPECT_FALSE(app.controls.chain().stops.empty()) << "the keyboard's stops are, always";
}

}  // namespace
