/*
 * Records each frame's keyboard focus stops and, while the tree is wanted, its accessible nodes,
 * as the drawing helpers call add, text and the paired group and scroll-view calls. beginFrame
 * makes this recorder the current one and empties the chain, groups and view stack; endFrame trims
 * the node table to what was written and stops recording. The top of the open-group stack gives
 * each new control its parent node, list, row and modal state, and the top of the view stack gives
 * the scroll view used to mark it offscreen. Every begin must be matched by its end within the
 * same frame.
 */
#include "app/frame_controls.h"

#include <algorithm>

#include "imgui_internal.h"

namespace {

// The recorder of the frame being drawn. One thread draws, one frame at a time.
FrameControls* recordingNow = nullptr;

// What of a control's flags its stop keeps: what the keys need to know.
constexpr uint16_t kStopFlags = control::kTrailing | control::kPrimary | control::kSelected;

// Only these roles open a FocusList, so the controls inside them are numbered as its rows.
bool isList(ControlRole role) {
    return role == ControlRole::List || role == ControlRole::TabList;
}

}  // namespace

void FocusChain::clear() {
    stops.clear();
    lists.clear();
    views.clear();
}

int FocusChain::find(ImGuiID id) const {
    if (id == 0) {
        return -1;
    }
    // A search in drawn order, so the first stop with the id wins.
    for (size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool FocusChain::hasModal() const {
    return std::any_of(stops.begin(), stops.end(), [](const FocusStop& s) { return (s.flags & control::kModal) != 0; });
}

FrameControls* FrameControls::current() {
    return recordingNow;
}

void FrameControls::beginFrame(bool accessible, ImGuiID activate, ImGuiID textFocus) {
    recording_ = true;
    accessible_ = accessible;
    activate_ = activate;
    textFocus_ = textFocus;
    chain_.clear();
    nodeCount_ = 0;  // the nodes are written over, keeping their texts' storage from frame to frame
    childCounts_.clear();
    topCount_ = 0;
    groups_.clear();
    viewStack_.clear();
    lastNode_ = -1;
    lastStop_ = -1;
    recordingNow = this;
}

void FrameControls::endFrame() {
    recording_ = false;
    // Shrinks only when this frame wrote fewer nodes: 40 last frame and 32 now drops the last 8.
    // The capacity stays, and pushNode appends when it runs past the current size.
    nodes_.resize(nodeCount_);
    // Cleared only while it still points here, so ending one recorder never unsets another's
    // frame.
    if (recordingNow == this) {
        recordingNow = nullptr;
    }
}

FrameControls::Group FrameControls::enclosing() const {
    // With no open group, the default Group means no parent node, no list, no row and not modal.
    return groups_.empty() ? Group{} : groups_.back();
}

bool FrameControls::isOffscreen(ImVec2 min, ImVec2 max) const {
    if (viewStack_.empty()) {
        return false;
    }
    const ScrollView& v = chain_.views[static_cast<size_t>(viewStack_.back())];
    // Edges that only touch count as outside: a control whose bottom equals the view's top is
    // offscreen.
    return max.y <= v.min.y || min.y >= v.max.y || max.x <= v.min.x || min.x >= v.max.x;
}

int FrameControls::pushNode(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, std::string_view name, uint16_t flags,
                            std::string_view status, std::string_view value) {
    if (nodeCount_ == nodes_.size()) {
        nodes_.emplace_back();
    }
    AccessibleNode& node = nodes_[nodeCount_++];
    node.parent = enclosing().node;
    // A text has no id of its own: it is known by its place, the n-th child of its parent, which is the same
    // from frame to frame while what is drawn before it is.
    uint32_t& ordinal = node.parent >= 0 ? childCounts_[static_cast<size_t>(node.parent)] : topCount_;
    if (id == 0) {
        // The ordinal is hashed before it is incremented, so a parent's first unnamed child hashes
        // 0 and its second hashes 1, seeded by the parent's id.
        const ImGuiID seed = node.parent >= 0 ? nodes_[static_cast<size_t>(node.parent)].id : 0x7E47u;
        id = ImHashData(&ordinal, sizeof ordinal, seed);
    }
    ++ordinal;
    node.id = id;
    node.role = role;
    node.flags = flags;
    node.min = min;
    node.max = max;
    node.name.assign(name);
    node.status.assign(status);
    node.value.assign(value);
    // One counter per node, pushed in the same order as nodes, so a node's index is also its index
    // in childCounts_.
    childCounts_.push_back(0);
    lastNode_ = static_cast<int>(nodeCount_) - 1;
    return lastNode_;
}

void FrameControls::addStop(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, uint16_t flags, const Group& in,
                            int row) {
    FocusStop stop;
    stop.id = id;
    stop.role = role;
    stop.flags = static_cast<uint16_t>(flags & kStopFlags);
    if (in.modal) {
        stop.flags |= control::kModal;
    }
    stop.min = min;
    stop.max = max;
    stop.list = in.list;
    stop.row = row;
    stop.view = viewStack_.empty() ? -1 : viewStack_.back();
    chain_.stops.push_back(stop);
    lastStop_ = static_cast<int>(chain_.stops.size()) - 1;
}

void FrameControls::beginGroup(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, std::string_view name,
                               uint16_t flags, std::string_view status) {
    if (!recording_) {
        return;
    }
    // Cleared first, so a flagLast after a group or a control left unrecorded changes nothing.
    lastNode_ = -1;
    lastStop_ = -1;
    const Group outer = enclosing();
    Group group = outer;
    group.modal = outer.modal || (flags & control::kModal) != 0;
    if (isOffscreen(min, max)) {
        flags |= control::kOffscreen;
    }
    const bool disabled = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
    if (disabled) {
        flags |= control::kDisabled;
    }
    // A list restarts numbering for what lies inside it; a ListItem directly in a list takes the
    // list's next row, while a nested one keeps its outer row.
    if (isList(role)) {
        FocusList list;
        list.id = id;
        list.horizontal = (flags & control::kHorizontal) != 0;
        list.view = viewStack_.empty() ? -1 : viewStack_.back();
        chain_.lists.push_back(list);
        group.list = static_cast<int>(chain_.lists.size()) - 1;
        group.row = -1;
    } else if (role == ControlRole::ListItem && outer.list >= 0 && outer.row < 0) {
        group.row = chain_.lists[static_cast<size_t>(outer.list)].rows++;
    }
    // The node is pushed before the group opens, so controls recorded inside it take it as their
    // parent.
    group.node = accessible_ ? pushNode(role, id, min, max, name, flags, status, {}) : -1;
    if ((flags & control::kFocusable) != 0 && !disabled) {
        addStop(role, id, min, max, flags, group, group.row);
    }
    groups_.push_back(group);
}

void FrameControls::endGroup() {
    if (recording_ && !groups_.empty()) {
        groups_.pop_back();
    }
}

bool FrameControls::add(ControlRole role, ImGuiID id, ImVec2 min, ImVec2 max, std::string_view name, uint16_t flags,
                        std::string_view status, std::string_view value) {
    if (!recording_ || id == 0) {
        return false;
    }
    lastNode_ = -1;
    lastStop_ = -1;
    if (isOffscreen(min, max)) {
        flags |= control::kOffscreen;
    }
    const bool disabled = (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0;
    if (disabled) {
        flags |= control::kDisabled;
    }
    if (accessible_) {
        pushNode(role, id, min, max, name, flags, status, value);
    }
    // A disabled control stays in the tree but gets no stop and never reports a press.
    if (disabled) {
        return false;
    }
    Group in = enclosing();
    int row = in.row;
    // Three buttons placed directly in a list take rows 0, 1 and 2; inside a list item they share
    // that item's row.
    if (in.list >= 0 && row < 0) {
        row = chain_.lists[static_cast<size_t>(in.list)].rows++;  // a control straight in a list is a row
    }
    addStop(role, id, min, max, flags, in, row);
    return id == activate_;
}

void FrameControls::text(std::string_view text, ImVec2 min, ImVec2 max, uint16_t flags, ImGuiID id) {
    if (recording_ && accessible_ && !text.empty()) {
        lastNode_ = -1;
        lastStop_ = -1;
        pushNode(ControlRole::Text, id, min, max, text, flags, {}, {});
    }
}

void FrameControls::nameGroup(std::string_view name) {
    // The node index is non-negative only when the tree is being built this frame.
    if (recording_ && accessible_ && !groups_.empty() && groups_.back().node >= 0) {
        nodes_[static_cast<size_t>(groups_.back().node)].name.assign(name);
    }
}

void FrameControls::flagLast(uint16_t flags) {
    if (!recording_) {
        return;
    }
    if (accessible_ && lastNode_ >= 0) {
        nodes_[static_cast<size_t>(lastNode_)].flags |= flags;
    }
    if (lastStop_ >= 0) {
        // The stop keeps only the flags the keys use, while the node takes them all.
        chain_.stops[static_cast<size_t>(lastStop_)].flags |= flags & kStopFlags;
    }
}

void FrameControls::beginScrollView(ImVec2 min, ImVec2 max, PageScroll* scroll) {
    if (!recording_) {
        return;
    }
    ScrollView view;
    view.min = min;
    view.max = max;
    view.scroll = scroll;
    view.window = ImGui::GetCurrentWindow();
    chain_.views.push_back(view);
    // A closed view stays in chain_.views, so the stops recorded inside it keep a valid view
    // index.
    viewStack_.push_back(static_cast<int>(chain_.views.size()) - 1);
}

void FrameControls::endScrollView() {
    if (recording_ && !viewStack_.empty()) {
        viewStack_.pop_back();
    }
}
