// The review overlay: every staged tweak with its exact change, and the button that starts the batch.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "app/app.h"
#include "ui/draw_helpers.h"
#include "ui/overlay_frame.h"
#include "ui/theme.h"

void App::drawReviewOverlay(float width, float height) {
    const float s = dpiScale;
    beginOverlay("##reviewoverlay");
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, true)) {
        overlay = Overlay::None;
        endOverlay();
        return;
    }
    const std::vector<int> list = stagedIndices();
    const OverlayPanel panel = drawOverlayPanel(width, height, 700.0f, 600.0f, s);
    const float px = panel.topLeft.x;
    const float py = panel.topLeft.y;
    const float pw = panel.size.x;
    const float ph = panel.size.y;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    drawList->AddText(fontHeading, fontHeading->FontSize, ImVec2(px + 28.0f * s, py + 26.0f * s), palette::primaryText,
                      "Review changes");
    char subtitle[40];
    std::snprintf(subtitle, sizeof(subtitle), "%d change%s", static_cast<int>(list.size()),
                  list.size() == 1 ? "" : "s");
    drawList->AddText(fontBody, fontBody->FontSize, ImVec2(px + 28.0f * s, py + 62.0f * s), palette::secondaryText,
                      subtitle);

    ImGui::SetCursorScreenPos(ImVec2(px + 18.0f * s, py + 92.0f * s));
    ImGui::BeginChild("##rl", ImVec2(pw - 36.0f * s, ph - 92.0f * s - 74.0f * s), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoBackground);
    const float n = ImGui::GetContentRegionAvail().x;
    ImDrawList* listDraw = ImGui::GetWindowDrawList();
    for (int index : list) {
        ImGui::PushID(index);
        const std::string& change = changeLine(index);
        // Measured at the width it is drawn with: from 14s inside the box to 90s before its right edge.
        const float wrap = n - 14.0f * s - 90.0f * s;
        const float th = fontBody->CalcTextSizeA(fontBody->FontSize, FLT_MAX, wrap, change.c_str()).y;
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const ImVec2 boxSize(n, th + 46.0f * s);
        drawPanel(listDraw, p, boxSize, IM_COL32(5, 5, 5, 255), palette::line, 1.0f);
        listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, p.y + 9.0f * s), palette::primaryText,
                          catalog.tweaks[static_cast<size_t>(index)].title.c_str());
        listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, p.y + 29.0f * s),
                          palette::secondaryText, change.c_str(), nullptr, wrap);
        reserveBlock(p, ImVec2(n, th + 46.0f * s + 8.0f * s));
        ImGui::PopID();
    }
    ImGui::EndChild();

    const bool needsAdmin = std::any_of(list.begin(), list.end(), [&](int index) {
        return needsElevation(catalog.tweaks[static_cast<size_t>(index)]);
    });
    const float rowY = py + ph - 54.0f * s;
    if (drawTextButton("##cancel", ImVec2(px + 28.0f * s, rowY + 12.0f * s), "Cancel", palette::secondaryText,
                       palette::primaryText, fontMedium)) {
        overlay = Overlay::None;
    }
    const char* label = (needsAdmin && !isAdmin) ? "Restart as admin & apply" : "Apply";
    const float buttonWidth = fontMedium->CalcTextSizeA(fontMedium->FontSize, FLT_MAX, 0.0f, label).x + 40.0f * s;
    if (drawButton(drawList, "##go", ImVec2(px + pw - 28.0f * s - buttonWidth, rowY), ImVec2(buttonWidth, 40.0f * s),
                   label, palette::accent, IM_COL32(0, 0, 0, 255), 0, fontMedium)) {
        // startJob decides what follows: the results overlay, or the hand-off to an elevated instance.
        startJob(list, false);
    }
    endOverlay();
}
