// The keyboard and screen readers, around every frame. Before anything is drawn, the keys pressed are taken
// against what the last frame showed: Ctrl+Tab and Ctrl+Shift+Tab (or Ctrl+PageDown and Ctrl+PageUp) switch
// pages, Ctrl+Enter opens the review of what is staged, Tab and the arrow keys move the focus, Space presses
// the focused control and Enter the focused button (in an overlay, its primary button); so do the requests of
// a UI Automation client. After the frame, the focus follows what it drew, its ring is drawn while the
// keyboard is in use, and, while a screen reader listens, the frame's controls are published for it.
//
// Dear ImGui's own keyboard navigation is left off: it moves within one window at a time, where the page's
// controls lie in four (the root, the page's list, the selection bar, an overlay), its Ctrl+Tab switches
// windows, and it has no idea of a list's rows or of the title bar's buttons coming last.
#include <algorithm>
#include <cstddef>
#include <string>

#include "app/accessibility_table.h"
#include "app/app.h"
#include "imgui_internal.h"
#include "ui/theme.h"

namespace {

// The key owner the Tab key is claimed for, so that Dear ImGui's own tabbing between text fields (which it
// does even with its keyboard navigation off) never sees it.
const ImGuiID kKeyOwner = ImHashStr("##keyboard");
// The ring's width at scale 1.
constexpr float kRingWidth = 2.0f;

bool textFieldActive() {
    return ImGui::GetInputTextState(ImGui::GetActiveID()) != nullptr;
}

bool pressed(ImGuiKey key, bool repeat = true) {
    return ImGui::IsKeyPressed(key, repeat);
}

bool enterPressed() {
    return pressed(ImGuiKey_Enter, false) || pressed(ImGuiKey_KeypadEnter, false);
}

// Scrolls the stop's view so that the stop shows whole, from where the view is headed.
void scrollIntoView(const FocusChain& chain, int stop) {
    const FocusStop& s = chain.stops[static_cast<size_t>(stop)];
    if (s.view < 0) {
        return;
    }
    const ScrollView& view = chain.views[static_cast<size_t>(s.view)];
    if (view.window == nullptr) {
        return;
    }
    // The stop was drawn at the view's scroll of the last frame, which its window still holds; a page's eased
    // scroll is headed for its target, an overlay's list scrolls at once.
    const float height = view.max.y - view.min.y;
    const float drawnAt = view.window->Scroll.y;
    const float headedFor = view.scroll != nullptr ? view.scroll->target : drawnAt;
    const float top = s.min.y - view.min.y + drawnAt;
    const float bottom = s.max.y - view.min.y + drawnAt;
    const float to = std::min(std::max(headedFor, bottom - height), top);
    if (view.scroll != nullptr) {
        view.scroll->target = to;
    } else if (to != drawnAt) {
        ImGui::SetScrollY(view.window, to);
    }
}

}  // namespace

void App::beginKeyboardFrame() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiIO& io = g.IO;
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    g.ConfigNavWindowingKeyNext = ImGuiKey_None;
    g.ConfigNavWindowingKeyPrev = ImGuiKey_None;
    ImGui::SetKeyOwner(ImGuiKey_Tab, kKeyOwner);

    const FocusChain& chain = controls.chain();  // the last frame's
    ImGuiID press = 0;
    ImGuiID textFocus = 0;
    const auto pressStop = [&](ImGuiID id) {
        const int at = chain.find(id);
        if (at < 0) {
            return;
        }
        (chain.stops[static_cast<size_t>(at)].role == ControlRole::Edit ? textFocus : press) = id;
    };
    // A text field the focus leaves gives the keyboard back.
    const auto leaveTextField = [&](ImGuiID to) {
        if (textFieldActive() && ImGui::GetActiveID() != to) {
            ImGui::ClearActiveID();
        }
    };

    const bool building = accessibility != nullptr && accessibility->clientsListening();
    if (accessibility != nullptr) {
        for (const AutomationRequest& request : accessibility->table().takeRequests()) {
            if (request.action == AutomationAction::Focus) {
                if (chain.find(request.id) >= 0) {
                    leaveTextField(request.id);
                    keyboard.focus(request.id);
                    if (chain.stops[static_cast<size_t>(chain.find(request.id))].role == ControlRole::Edit) {
                        textFocus = request.id;
                    }
                }
            } else {
                pressStop(request.id);
            }
        }
    }

    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        keyboard.hideRing();
    }

    const bool typing = textFieldActive();
    int moved = -1;
    if (io.KeyCtrl && !io.KeyAlt) {
        const bool tab = pressed(ImGuiKey_Tab);
        const bool next = (tab && !io.KeyShift) || pressed(ImGuiKey_PageDown);
        const bool previous = (tab && io.KeyShift) || pressed(ImGuiKey_PageUp);
        if ((next || previous) && overlay == Overlay::None) {
            leaveTextField(0);
            const int step = next ? 1 : kPageCount - 1;
            switchPage(static_cast<Page>((static_cast<int>(page) + step) % kPageCount));
            keyboard.focusCurrentTabNext();
            keyboard.showRing();
        }
        if (enterPressed() && overlay == Overlay::None && stagedCount() > 0) {
            leaveTextField(0);
            overlay = Overlay::Review;
            keyboard.showRing();
        }
    } else if (!io.KeyAlt) {
        if (pressed(ImGuiKey_Tab)) {
            moved = keyboard.move(chain, io.KeyShift ? FocusMove::Previous : FocusMove::Next);
            keyboard.showRing();
        } else if (!typing) {
            const std::pair<ImGuiKey, FocusMove> arrows[] = {
                {ImGuiKey_UpArrow, FocusMove::Up},     {ImGuiKey_DownArrow, FocusMove::Down},
                {ImGuiKey_LeftArrow, FocusMove::Left}, {ImGuiKey_RightArrow, FocusMove::Right},
                {ImGuiKey_Home, FocusMove::First},     {ImGuiKey_End, FocusMove::Last}};
            for (const auto& [key, move] : arrows) {
                if (pressed(key)) {
                    moved = keyboard.move(chain, move);
                    keyboard.showRing();
                    break;
                }
            }
            if (pressed(ImGuiKey_Space, false)) {
                pressStop(keyboard.focused());
                keyboard.showRing();
            } else if (enterPressed()) {
                pressStop(keyboard.enterTarget(chain));
                keyboard.showRing();
            }
        }
    }
    if (moved >= 0) {
        const FocusStop& to = chain.stops[static_cast<size_t>(moved)];
        leaveTextField(to.id);
        scrollIntoView(chain, moved);
        if (to.role == ControlRole::Edit) {
            textFocus = to.id;
        }
    }
    controls.beginFrame(building, press, textFocus);
}

void App::endKeyboardFrame() {
    controls.endFrame();
    // A control the mouse pressed, or a text field that took the keyboard (Ctrl+K, a click), has the focus.
    const bool clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    keyboard.settle(controls.chain(), clicked || textFieldActive() ? ImGui::GetActiveID() : 0);
    drawFocusRing();
    publishAccessibleFrame();
}

void App::drawFocusRing() {
    const FocusChain& chain = controls.chain();
    const int at = chain.find(keyboard.focused());
    if (!keyboard.ringShown() || at < 0) {
        return;
    }
    const FocusStop& stop = chain.stops[static_cast<size_t>(at)];
    const float width = kRingWidth * dpiScale;
    // Just outside the control, and within its list's view (a row half scrolled out is not ringed over the
    // page's title).
    const ImVec2 min(stop.min.x - width * 0.5f, stop.min.y - width * 0.5f);
    const ImVec2 max(stop.max.x + width * 0.5f, stop.max.y + width * 0.5f);
    ImDrawList* drawList = ImGui::GetForegroundDrawList();
    const bool clipped = stop.view >= 0;
    if (clipped) {
        const ScrollView& view = chain.views[static_cast<size_t>(stop.view)];
        drawList->PushClipRect(ImVec2(view.min.x - width, view.min.y - width),
                               ImVec2(view.max.x + width, view.max.y + width), true);
    }
    drawList->AddRect(min, max, palette::accent, 0.0f, 0, width);
    if (clipped) {
        drawList->PopClipRect();
    }
}

void App::publishAccessibleFrame() {
    if (accessibility == nullptr) {
        return;
    }
    if (!controls.accessible()) {
        if (announced.building) {
            accessibility->table().clear();
            announced = Announced{};
        }
        return;
    }
    // What changed since the last published tree, told once this one is published: the focus, a live text
    // (the results' summary), a check box. The controls come in the same order frame after frame, so each is
    // first looked for where it was.
    const auto previous = [](const auto& before, size_t at, ImGuiID id) {
        if (at < before.size() && before[at].first == id) {
            return before.begin() + static_cast<std::ptrdiff_t>(at);
        }
        return std::find_if(before.begin(), before.end(), [&](const auto& e) { return e.first == id; });
    };
    std::vector<ImGuiID> liveChanged;
    std::vector<std::pair<ImGuiID, bool>> toggled;
    std::vector<std::pair<ImGuiID, std::string>> liveTexts;
    std::vector<std::pair<ImGuiID, bool>> toggles;
    toggles.reserve(announced.toggles.size());
    for (const AccessibleNode& node : controls.nodes()) {
        if ((node.flags & control::kLive) != 0 && node.id != 0) {
            const auto was = previous(announced.liveTexts, liveTexts.size(), node.id);
            if (was == announced.liveTexts.end() || was->second != node.name) {
                liveChanged.push_back(node.id);
            }
            liveTexts.emplace_back(node.id, node.name);
        }
        if (node.role == ControlRole::CheckBox) {
            const bool on = (node.flags & control::kChecked) != 0;
            const auto was = previous(announced.toggles, toggles.size(), node.id);
            if (was != announced.toggles.end() && was->second != on) {
                toggled.emplace_back(node.id, on);
            }
            toggles.emplace_back(node.id, on);
        }
    }
    const ImGuiID focused = keyboard.focused();
    accessibility->table().publish(controls.nodes(), focused);
    if (announced.building) {
        if (focused != announced.focused && focused != 0) {
            accessibility->focusChanged(focused);
        }
        for (ImGuiID id : liveChanged) {
            accessibility->liveTextChanged(id);
        }
        for (const auto& [id, on] : toggled) {
            accessibility->toggleChanged(id, on);
        }
    }
    announced.building = true;
    announced.focused = focused;
    announced.liveTexts = std::move(liveTexts);
    announced.toggles = std::move(toggles);
}
