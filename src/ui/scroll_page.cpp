#include "ui/scroll_page.h"

#include <algorithm>

#include "app/frame_controls.h"

float beginScrollPage(const char* id, ImVec2 topLeft, ImVec2 size, PageScroll& scroll, float scale) {
    ImGui::SetCursorScreenPos(topLeft);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    // A size of 0 or less would mean "fill what is left" to Dear ImGui; a page squeezed that small shows a
    // sliver instead.
    ImGui::BeginChild(
        id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)), ImGuiChildFlags_None,
        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    // The keyboard's focus scrolls what it moves to into this view.
    if (FrameControls* controls = FrameControls::current()) {
        controls->beginScrollView(topLeft, ImVec2(topLeft.x + size.x, topLeft.y + size.y), &scroll);
    }
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) {
        scroll.target -= ImGui::GetIO().MouseWheel * 100.0f * scale;
    }
    return ImGui::GetContentRegionAvail().x;
}

void endScrollPage(float width, float top, float bottom, PageScroll& scroll) {
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetWindowPos().x, top));
    ImGui::Dummy(ImVec2(width, std::max(bottom - top, 0.0f)));
    finishScrollPage(scroll);
}

void finishScrollPage(PageScroll& scroll) {
    scroll.target = std::clamp(scroll.target, 0.0f, ImGui::GetScrollMaxY());
    const float dt = std::clamp(ImGui::GetIO().DeltaTime, 0.0f, 0.05f);
    scroll.current += (scroll.target - scroll.current) * std::clamp(dt * 16.0f, 0.0f, 1.0f);
    ImGui::SetScrollY(scroll.current);
    if (FrameControls* controls = FrameControls::current()) {
        controls->endScrollView();
    }
    ImGui::EndChild();
}
