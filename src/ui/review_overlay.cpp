// The review overlay: every staged tweak with its exact change, and the button that starts the batch; or the
// tweaks a card asked to revert, each saying where the revert takes its values from.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "app/app.h"
#include "ui/draw_helpers.h"
#include "ui/overlay_frame.h"
#include "ui/theme.h"

namespace {

// The colour of a row's last line: where a revert takes its values from, or that an apply is for good.
ImU32 noteColour(const RevertSource* source) {
    if (source == nullptr) {
        return palette::warning;  // "This cannot be undone."
    }
    switch (*source) {
        case RevertSource::Record:
        case RevertSource::HeldElsewhere:
            return palette::secondaryText;
        case RevertSource::Catalog:
        case RevertSource::OneTimeAction:
            return palette::warning;
        case RevertSource::RecordsUnreadable:
            return palette::danger;
        default:
            return palette::mutedText;
    }
}

}  // namespace

void App::drawReviewOverlay(float width, float height) {
    const float s = dpiScale;
    beginOverlay("##reviewoverlay");
    const bool reverting = !review.revertIndices.empty();
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, true)) {
        overlay = Overlay::None;
        review.revertIndices.clear();
        review.linesFor.clear();  // read again when a review opens next
        endOverlay();
        return;
    }
    const std::vector<int> list = reverting ? review.revertIndices : stagedIndices();
    // Under each change: what each value or service holds now and what it will hold, and the row's note.
    const std::vector<std::vector<std::string>>& rowLines = reviewLinesFor(list, reverting);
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
    for (size_t row = 0; row < list.size(); ++row) {
        const int index = list[row];
        const size_t at = static_cast<size_t>(index);
        ImGui::PushID(index);
        const std::string& change = changeLine(index);
        // Measured at the width it is drawn with: from 14s inside the box to 90s before its right edge.
        const float wrap = n - 14.0f * s - 90.0f * s;
        const float th = fontBody->CalcTextSizeA(fontBody->FontSize, FLT_MAX, wrap, change.c_str()).y;
        // A revert says where its values come from (its last line); applying a one-time action says it is for
        // good. Every other line is a setting's change.
        static const std::vector<std::string> kNoLines;
        const std::vector<std::string>& lines = row < rowLines.size() ? rowLines[row] : kNoLines;
        const bool hasNote = reverting || (at < cards.oneTimeAction.size() && cards.oneTimeAction[at]);
        const RevertSource* source = reverting && row < review.plans.size() ? &review.plans[row].source : nullptr;
        float linesHeight = 0.0f;
        std::vector<float> heights;
        for (const std::string& line : lines) {
            heights.push_back(fontBody->CalcTextSizeA(fontBody->FontSize, FLT_MAX, wrap, line.c_str()).y);
            linesHeight += 4.0f * s + heights.back();
        }
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float boxHeight = th + linesHeight + 46.0f * s;
        drawPanel(listDraw, p, ImVec2(n, boxHeight), IM_COL32(5, 5, 5, 255), palette::line, 1.0f);
        listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, p.y + 9.0f * s), palette::primaryText,
                          catalog.tweaks[at].title.c_str());
        listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, p.y + 29.0f * s),
                          palette::secondaryText, change.c_str(), nullptr, wrap);
        float y = p.y + 29.0f * s + th;
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool note = hasNote && i + 1 == lines.size();
            listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, y + 4.0f * s),
                              note ? noteColour(source) : palette::secondaryText, lines[i].c_str(), nullptr, wrap);
            y += 4.0f * s + heights[i];
        }
        reserveBlock(p, ImVec2(n, boxHeight + 8.0f * s));
        ImGui::PopID();
    }
    ImGui::EndChild();

    const bool needsAdmin = std::any_of(list.begin(), list.end(), [&](int index) {
        const size_t at = static_cast<size_t>(index);
        return at < cards.needsRights.size() && cards.needsRights[at] != 0;
    });
    const float rowY = py + ph - 54.0f * s;
    if (drawTextButton("##cancel", ImVec2(px + 28.0f * s, rowY + 12.0f * s), "Cancel", palette::secondaryText,
                       palette::primaryText, fontMedium)) {
        overlay = Overlay::None;
        review.revertIndices.clear();
        review.linesFor.clear();
    }
    const char* label = (needsAdmin && !isAdmin)
                            ? (reverting ? "Restart as admin & revert" : "Restart as admin & apply")
                            : (reverting ? "Revert" : "Apply");
    const float buttonWidth = fontMedium->CalcTextSizeA(fontMedium->FontSize, FLT_MAX, 0.0f, label).x + 40.0f * s;
    if (drawButton(drawList, "##go", ImVec2(px + pw - 28.0f * s - buttonWidth, rowY), ImVec2(buttonWidth, 40.0f * s),
                   label, palette::accent, IM_COL32(0, 0, 0, 255), 0, fontMedium)) {
        // startJob decides what follows: the results overlay, or the hand-off to an elevated instance.
        startJob(list, reverting);
        if (overlay != Overlay::Review) {
            review.revertIndices.clear();
            review.linesFor.clear();
        }
    }
    endOverlay();
}
