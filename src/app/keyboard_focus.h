// Where the keyboard's focus is, and how the keys move it over the stops a frame recorded
// (app/frame_controls.h): Tab and Shift+Tab through the window's controls in the order they are drawn, the
// title bar's buttons last, wrapping at either end; a list (the page tabs, the cards, the apps, the presets,
// the history, an overlay's rows) is one stop for Tab, at the row that was focused in it last, and the arrow
// keys move between its rows; Tab goes through the controls of a row and then on out of the list. While an
// overlay is up the focus stays inside it, and comes back to where it was when the overlay goes.
//
// The keys are taken against the frame the user saw when pressing them (the last one drawn); the focus then
// follows what the next frame draws.
#pragma once

#include <utility>
#include <vector>

#include "app/frame_controls.h"

enum class FocusMove { Next, Previous, Up, Down, Left, Right, First, Last };

class KeyboardFocus {
public:
    ImGuiID focused() const { return focused_; }
    // The focus is shown (a ring) only while the keyboard is in use: a key that moves or presses shows it,
    // a mouse click hides it.
    bool ringShown() const { return ringShown_; }
    void showRing() { ringShown_ = true; }
    void hideRing() { ringShown_ = false; }

    // Moves the focus over `chain`; returns the index of the stop it moved to, or -1 when it did not move.
    int move(const FocusChain& chain, FocusMove move);
    void focus(ImGuiID id) { focused_ = id; }
    // After a page switch, the focus goes to the new page's tab once the frame has drawn it.
    void focusCurrentTabNext() { wantCurrentTab_ = true; }
    // What Enter presses: in an overlay the focused button, else the overlay's primary button; elsewhere the
    // focused control unless it is a check box or a row (Space is for those). 0 for nothing.
    ImGuiID enterTarget(const FocusChain& chain) const;

    // Follows what the frame just drawn holds: a control the mouse pressed takes the focus; an overlay that
    // came up takes it to its primary button, and gives it back to where it was when it goes; a control that
    // went gives it to its row's first control, or to nothing.
    void settle(const FocusChain& chain, ImGuiID pressed);

private:
    int currentRow(const FocusChain& chain, int list) const;
    std::vector<int> tabOrder(const FocusChain& chain) const;
    // The stops of one row of a list, in order.
    static std::vector<int> rowStops(const FocusChain& chain, int list, int row);
    void remember(const FocusChain& chain, int stop);

    ImGuiID focused_ = 0;
    bool ringShown_ = false;
    bool wantCurrentTab_ = false;
    bool inModal_ = false;
    ImGuiID beforeModal_ = 0;
    struct Place {
        ImGuiID list = 0;
        int row = -1;
        int column = 0;
    } beforeModalPlace_;
    // The list, row and column of the last focused stop in a list, so that a row whose control went (a card
    // that was applied, a row deleted) keeps the focus in its place.
    ImGuiID lastList_ = 0;
    int lastRow_ = -1;
    int lastColumn_ = 0;
    // The row each list had the focus on last, for Tab coming back into it.
    std::vector<std::pair<ImGuiID, int>> listRows_;
};
