// The controls a frame draws, recorded as it draws them. Every frame records the stops the keyboard's focus
// moves through (an id, a rectangle, the list and row they belong to); while a screen reader or another UI
// Automation client listens, it also records the tree of every control with the names and states the user
// sees, which the window's automation provider reads (app/accessibility_win32.cpp). Drawing is the same either
// way: the record only follows what is drawn.
//
// The widgets record through FrameControls::current(), like Dear ImGui's own calls reach its current context:
// the drawing helpers of every page (drawButton, drawTextButton) record themselves without new arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"

struct ImGuiWindow;
struct PageScroll;

// What a control is, in the words of UI Automation's control types.
enum class ControlRole : uint8_t { Window, TabList, TabItem, Edit, List, ListItem, CheckBox, Button, Link, Text };

// Flags of a recorded control.
namespace control {
inline constexpr uint16_t kFocusable = 1u << 0;   // a group (a list item) that is a stop of the focus itself
inline constexpr uint16_t kChecked = 1u << 1;     // a check box that is on
inline constexpr uint16_t kSelected = 1u << 2;    // the tab of the page shown
inline constexpr uint16_t kDisabled = 1u << 3;    // drawn, but takes no input (under an overlay)
inline constexpr uint16_t kTrailing = 1u << 4;    // reached last by Tab (the title bar's buttons)
inline constexpr uint16_t kPrimary = 1u << 5;     // the button Enter presses in its window
inline constexpr uint16_t kLive = 1u << 6;        // a text read out when it changes
inline constexpr uint16_t kModal = 1u << 7;       // a window that keeps the focus inside while it is up
inline constexpr uint16_t kHorizontal = 1u << 8;  // a list whose rows run left to right (the page tabs)
inline constexpr uint16_t kOffscreen = 1u << 9;   // scrolled out of its list's view
}  // namespace control

// One control of the table the automation provider reads.
struct AccessibleNode {
    ImGuiID id = 0;
    int parent = -1;  // index of the enclosing node; -1: the window itself
    ControlRole role = ControlRole::Text;
    uint16_t flags = 0;
    ImVec2 min;  // client-area pixels
    ImVec2 max;
    std::string name;
    std::string status;  // a card's state: "Applied", "Not applied", "Undone since 2024-05-01", ...
    std::string value;   // a text field's text
};

// One stop of the keyboard's focus, in the order the frame drew them.
struct FocusStop {
    ImGuiID id = 0;
    ControlRole role = ControlRole::Button;
    uint16_t flags = 0;  // kTrailing, kPrimary, kSelected, kModal (inside a modal window)
    ImVec2 min;          // where it is drawn, also when scrolled out of view
    ImVec2 max;
    int list = -1;  // the list it is a row of (FocusChain::lists), and which row
    int row = -1;
    int view = -1;  // the scrolling view it lies in (FocusChain::views)
};

// A list whose rows the arrow keys move between.
struct FocusList {
    ImGuiID id = 0;
    bool horizontal = false;
    int rows = 0;
    int view = -1;
};

// A scrolling region: its visible rectangle and what scrolls it (the pages' eased scroll, or Dear ImGui's
// own for the overlays' lists).
struct ScrollView {
    ImVec2 min;
    ImVec2 max;
    PageScroll* scroll = nullptr;
    ImGuiWindow* window = nullptr;
};

// One frame's stops.
struct FocusChain {
    std::vector<FocusStop> stops;
    std::vector<FocusList> lists;
    std::vector<ScrollView> views;

    void clear();
    // The index of the stop, or -1.
    int find(ImGuiID id) const;
    bool hasModal() const;
};

class FrameControls {
public:
    FrameControls() = default;
    FrameControls(const FrameControls&) = delete;
    FrameControls& operator=(const FrameControls&) = delete;

    // Starts a frame's record. `accessible`: the tree is built too. `activate` is the control the keyboard or
    // an automation client presses this frame, `textFocus` the text field that is to take the keyboard.
    void beginFrame(bool accessible, ImGuiID activate, ImGuiID textFocus);
    void endFrame();
    // The control recording goes to while a frame is drawn; null outside App::drawFrame.
    static FrameControls* current();

    // The tree is built this frame: callers may skip making texts only it reads.
    bool accessible() const { return accessible_; }
    // This frame's stops once it has ended; the last frame's until the next one begins.
    const FocusChain& chain() const { return chain_; }
    const std::vector<AccessibleNode>& nodes() const { return nodes_; }
    std::vector<AccessibleNode>& nodes() { return nodes_; }

    // A control that holds others (a window, a list, a list item, the tabs), open until endGroup.
    void beginGroup(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, std::string_view name, uint16_t flags = 0,
                    std::string_view status = {});
    void endGroup();
    // Records a control drawn just before (or, scrolled out of view, not drawn at all). True when the
    // keyboard or an automation client presses it this frame.
    bool add(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, std::string_view name, uint16_t flags = 0,
             std::string_view status = {}, std::string_view value = {});
    // A text a screen reader reads (the tree only). A live text (kLive) needs an id, by which its changes are
    // told.
    void text(std::string_view text, ImVec2 min, ImVec2 max, uint16_t flags = 0, ImGuiID id = 0);
    // Names the innermost open group, for a window whose name is its heading.
    void nameGroup(std::string_view name);
    // Adds flags to the control recorded last (the overlay's primary button, drawn by a shared helper).
    void flagLast(uint16_t flags);
    // A scrolling region, open until endScrollView; the current Dear ImGui window is the one it scrolls.
    void beginScrollView(ImVec2 min, ImVec2 max, PageScroll* scroll);
    void endScrollView();
    // The keyboard moved onto this text field: it takes the keyboard before it is drawn.
    bool takesTextFocus(ImGuiID id) const { return id != 0 && id == textFocus_; }

private:
    struct Group {
        int node = -1;  // in nodes_, when the tree is built
        int list = -1;  // the list this group is, or lies in
        int row = -1;   // the row this group is
        bool modal = false;
    };
    Group enclosing() const;
    bool isOffscreen(ImVec2 min, ImVec2 max) const;
    int pushNode(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, std::string_view name, uint16_t flags,
                 std::string_view status, std::string_view value);
    void addStop(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, uint16_t flags, const Group& in, int row);

    bool recording_ = false;
    bool accessible_ = false;
    ImGuiID activate_ = 0;
    ImGuiID textFocus_ = 0;
    FocusChain chain_;
    std::vector<AccessibleNode> nodes_;
    size_t nodeCount_ = 0;               // written this frame; nodes_ is cut to it when the frame ends
    std::vector<uint32_t> childCounts_;  // per node: its children so far
    uint32_t topCount_ = 0;
    std::vector<Group> groups_;
    std::vector<int> viewStack_;
    int lastNode_ = -1;
    int lastStop_ = -1;
};

// Records a control through the recorder of the frame being drawn; outside a frame, nothing. True when the
// keyboard or an automation client presses it this frame.
inline bool recordControl(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, std::string_view name,
                          uint16_t flags = 0) {
    FrameControls* controls = FrameControls::current();
    return controls != nullptr && controls->add(role, id, min, max, name, flags);
}
