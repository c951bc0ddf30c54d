/*
 * Builds modal overlays: a borderless window over the whole viewport filled with a dim colour, a
 * centred panel, and scrolling lists inside it. Each piece is mirrored as a FrameControls group
 * when a recorder is current, so focus and screen readers treat the overlay as a modal window.
 * beginOverlay must pair with endOverlay and beginOverlayList with endOverlayList, and the ends
 * close the groups before the ImGui window or child.
 */
#include "ui/overlay_frame.h"

#include <algorithm>

#include "app/frame_controls.h"

#include "ui/draw_helpers.h"
#include "ui/theme.h"

void beginOverlay(const char* id, ImU32 dim) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    // ImGui's own background is transparent; the dim rectangle below is the only fill.
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The three style vars stay pushed until endOverlay, so child lists begun inside also get zero
    // padding.
    ImGui::Begin(id, nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::GetWindowDrawList()->AddRectFilled(
        viewport->Pos, ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y), dim);
    // A window of its own for a screen reader, which keeps the keyboard's focus inside while it is up; it is
    // named by its heading once that is drawn.
    if (FrameControls* controls = FrameControls::current()) {
        controls->beginGroup(ControlRole::Window, ImGui::GetID("##overlay"), viewport->Pos,
                             ImVec2(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y), {},
                             control::kModal);
    }
}

OverlayPanel drawOverlayPanel(float windowWidth, float windowHeight, float capWidth, float capHeight, float scale) {
    // The panel keeps at least 80 px (scaled) on each side and 70 px above and below. A 1000 px
    // window with a cap of 900 at scale 1 gives 840 px, placed at x 80.
    const float pw = std::min(windowWidth - 160.0f * scale, capWidth * scale);
    const float ph = std::min(windowHeight - 140.0f * scale, capHeight * scale);
    const OverlayPanel panel{ImVec2((windowWidth - pw) * 0.5f, (windowHeight - ph) * 0.5f), ImVec2(pw, ph)};
    // Draws into whichever window is current, so this belongs between beginOverlay and endOverlay.
    drawPanel(ImGui::GetWindowDrawList(), panel.topLeft, panel.size, palette::inputFill, palette::line, 1.0f);
    return panel;
}

void endOverlay() {
    if (FrameControls* controls = FrameControls::current()) {
        controls->endGroup();
    }
    ImGui::End();
    // Matches the three pushes in beginOverlay.
    ImGui::PopStyleVar(3);
}

void beginOverlayList(const char* id, ImVec2 topLeft, ImVec2 size, std::string_view name) {
    ImGui::SetCursorScreenPos(topLeft);
    ImGui::BeginChild(id, size, ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
    if (FrameControls* controls = FrameControls::current()) {
        const ImVec2 end(topLeft.x + size.x, topLeft.y + size.y);
        // With no eased scroll, a focus move scrolls this child window at once through SetScrollY.
        controls->beginScrollView(topLeft, end, nullptr);
        controls->beginGroup(ControlRole::List, ImGui::GetID("##rows"), topLeft, end, name);
    }
}

void endOverlayList() {
    if (FrameControls* controls = FrameControls::current()) {
        // Closed in the reverse of the order they were opened.
        controls->endGroup();
        controls->endScrollView();
    }
    ImGui::EndChild();
}
