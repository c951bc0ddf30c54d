// The keyboard's focus over a chain of stops as a frame records them: Tab's order (a list one stop, at its
// row; the title bar's buttons last; wrapping), the arrows within a list, an overlay that keeps the focus and
// gives it back, and a control that goes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/keyboard_focus.h"

namespace {

// A window like the program's: the title bar's two buttons drawn first, then two tabs, a search field, a list
// of three rows (a check box and a link each; the middle row applied, so its row item itself is a stop with
// a Revert button), and the selection bar's Review.
enum : ImGuiID {
    kMinimise = 1,
    kClose,
    kTabA,
    kTabB,
    kSearch,
    kCard0,
    kLink0,
    kRow1,
    kLink1,
    kRevert1,
    kCard2,
    kLink2,
    kReview,
    kCancel,
    kApply,
};

FocusStop stop(ImGuiID id, ControlRole role, int list = -1, int row = -1, uint16_t flags = 0, float top = 0.0f) {
    FocusStop s;
    s.id = id;
    s.role = role;
    s.list = list;
    s.row = row;
    s.flags = flags;
    s.min = ImVec2(0.0f, top);
    s.max = ImVec2(100.0f, top + 10.0f);
    return s;
}

FocusChain pageChain() {
    FocusChain c;
    c.lists = {FocusList{100, true, 2, -1}, FocusList{200, false, 3, -1}};
    c.stops = {stop(kMinimise, ControlRole::Button, -1, -1, control::kTrailing),
               stop(kClose, ControlRole::Button, -1, -1, control::kTrailing),
               stop(kTabA, ControlRole::TabItem, 0, 0, control::kSelected),
               stop(kTabB, ControlRole::TabItem, 0, 1),
               stop(kSearch, ControlRole::Edit),
               stop(kCard0, ControlRole::CheckBox, 1, 0),
               stop(kLink0, ControlRole::Link, 1, 0),
               stop(kRow1, ControlRole::ListItem, 1, 1),
               stop(kLink1, ControlRole::Link, 1, 1),
               stop(kRevert1, ControlRole::Button, 1, 1),
               stop(kCard2, ControlRole::CheckBox, 1, 2),
               stop(kLink2, ControlRole::Link, 1, 2),
               stop(kReview, ControlRole::Button)};
    return c;
}

FocusChain withReview(FocusChain c) {
    c.stops.push_back(stop(kCancel, ControlRole::Button, -1, -1, control::kModal));
    c.stops.push_back(stop(kApply, ControlRole::Button, -1, -1, control::kModal | control::kPrimary));
    return c;
}

std::vector<ImGuiID> walk(KeyboardFocus& focus, const FocusChain& chain, FocusMove move, int steps) {
    std::vector<ImGuiID> seen;
    for (int i = 0; i < steps; ++i) {
        focus.move(chain, move);
        seen.push_back(focus.focused());
    }
    return seen;
}

TEST(KeyboardFocus, TabGoesThroughTheWindowInOrderAListOnceAtItsRowTheCaptionButtonsLastAndWraps) {
    const FocusChain chain = pageChain();
    KeyboardFocus focus;
    EXPECT_EQ(walk(focus, chain, FocusMove::Next, 8),
              (std::vector<ImGuiID>{kTabA, kSearch, kCard0, kLink0, kReview, kMinimise, kClose, kTabA}));
    // Backwards from nothing: the close button first.
    KeyboardFocus back;
    EXPECT_EQ(walk(back, chain, FocusMove::Previous, 4), (std::vector<ImGuiID>{kClose, kMinimise, kReview, kLink0}));
}

TEST(KeyboardFocus, ArrowsMoveBetweenRowsKeepingTheColumnAndTabLeavesFromTheRowReached) {
    const FocusChain chain = pageChain();
    KeyboardFocus focus;
    focus.focus(kLink0);
    focus.move(chain, FocusMove::Down);
    EXPECT_EQ(focus.focused(), kLink1);  // the second control of the next row
    focus.move(chain, FocusMove::Right);
    EXPECT_EQ(focus.focused(), kRevert1);
    focus.move(chain, FocusMove::Down);
    EXPECT_EQ(focus.focused(), kLink2);                 // that row has two controls: the last of them
    EXPECT_EQ(focus.move(chain, FocusMove::Down), -1);  // no wrapping at the end of a list
    focus.move(chain, FocusMove::First);
    EXPECT_EQ(focus.focused(), kLink0);
    focus.move(chain, FocusMove::Last);
    EXPECT_EQ(focus.focused(), kLink2);
    focus.move(chain, FocusMove::Left);
    EXPECT_EQ(focus.focused(), kCard2);
    // Tab runs through the row it is in, then on out of the list; coming back, the list's stop is that row.
    EXPECT_EQ(walk(focus, chain, FocusMove::Next, 2), (std::vector<ImGuiID>{kLink2, kReview}));
    EXPECT_EQ(walk(focus, chain, FocusMove::Previous, 2), (std::vector<ImGuiID>{kLink2, kCard2}));
}

TEST(KeyboardFocus, TheTabsRunAcrossAndTheUpAndDownArrowsLeaveThemAlone) {
    const FocusChain chain = pageChain();
    KeyboardFocus focus;
    focus.focus(kTabA);
    EXPECT_EQ(focus.move(chain, FocusMove::Down), -1);
    focus.move(chain, FocusMove::Right);
    EXPECT_EQ(focus.focused(), kTabB);
    focus.move(chain, FocusMove::Left);
    EXPECT_EQ(focus.focused(), kTabA);
}

TEST(KeyboardFocus, EnterPressesButtonsNotCheckBoxesAndInAnOverlayItsPrimaryButton) {
    const FocusChain page = pageChain();
    const FocusChain review = withReview(page);
    KeyboardFocus focus;
    struct Case {
        const FocusChain* chain;
        ImGuiID focused;
        ImGuiID pressed;
    };
    for (const Case c :
         {Case{&page, kReview, kReview}, Case{&page, kCard0, 0}, Case{&page, kRow1, 0}, Case{&page, kTabB, kTabB},
          Case{&review, kCancel, kCancel}, Case{&review, 0, kApply}, Case{&review, kCard0, kApply}}) {
        focus.focus(c.focused);
        EXPECT_EQ(focus.enterTarget(*c.chain), c.pressed) << "focused " << c.focused;
    }
}

TEST(KeyboardFocus, AnOverlayTakesTheFocusToItsPrimaryKeepsItInsideAndGivesItBack) {
    const FocusChain page = pageChain();
    const FocusChain review = withReview(page);
    KeyboardFocus focus;
    focus.focus(kCard2);
    focus.settle(page, 0);
    focus.settle(review, 0);
    EXPECT_EQ(focus.focused(), kApply);
    EXPECT_EQ(walk(focus, review, FocusMove::Next, 3), (std::vector<ImGuiID>{kCancel, kApply, kCancel}));
    // Apply: the results follow, with nothing to focus while the batch runs, then their Done; the frame that
    // closes them still draws the page disabled (no stops) before the page takes input again.
    FocusChain results;
    results.stops.push_back(stop(kApply + 1, ControlRole::Button, -1, -1, control::kModal | control::kPrimary));
    const FocusChain running;
    for (const FocusChain* frame : std::initializer_list<const FocusChain*>{&review, &running, &results}) {
        focus.settle(*frame, 0);
    }
    EXPECT_EQ(focus.focused(), kApply + 1);
    focus.settle(running, 0);
    focus.settle(page, 0);
    EXPECT_EQ(focus.focused(), kCard2);
}

TEST(KeyboardFocus, AfterAnOverlayACardThatWasAppliedMeanwhileKeepsTheFocusOnItsRow) {
    FocusChain page = pageChain();
    KeyboardFocus focus;
    focus.focus(kCard2);
    focus.settle(page, 0);
    focus.settle(withReview(page), 0);
    ASSERT_EQ(focus.focused(), kApply);
    page.stops[10].id = 88;  // the third card, applied: its row item itself
    page.stops[10].role = ControlRole::ListItem;
    focus.settle(page, 0);
    EXPECT_EQ(focus.focused(), 88u);
}

TEST(KeyboardFocus, AControlThatGoesLeavesTheFocusOnItsRowAndAPressMovesIt) {
    KeyboardFocus focus;
    FocusChain chain = pageChain();
    focus.focus(kCard0);
    focus.settle(chain, 0);
    // The card was applied: its check box gave way to the row item itself.
    chain.stops[5].id = 77;
    chain.stops[5].role = ControlRole::ListItem;
    focus.settle(chain, 0);
    EXPECT_EQ(focus.focused(), 77u);
    // A click on the search field takes the focus there; a press of something that is no stop (the title
    // bar's drag strip) does not.
    focus.settle(chain, kSearch);
    EXPECT_EQ(focus.focused(), kSearch);
    focus.settle(chain, 4242);
    EXPECT_EQ(focus.focused(), kSearch);
    // The whole list went (another page, with only its tabs): nothing is focused.
    FocusChain tabsOnly;
    tabsOnly.lists = {FocusList{100, true, 1, -1}};
    tabsOnly.stops = {stop(kTabA, ControlRole::TabItem, 0, 0, control::kSelected)};
    focus.focus(kLink1);
    focus.settle(chain, 0);
    focus.settle(tabsOnly, 0);
    EXPECT_EQ(focus.focused(), 0u);
}

}  // namespace
