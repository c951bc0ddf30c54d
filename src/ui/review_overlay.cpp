// The review overlay: every staged tweak with its exact change, and the button that starts the batch; or the
// tweaks a card asked to revert, each saying where the revert takes its values from.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "app/app.h"
#include "engine/undoable.h"
#include "ui/draw_helpers.h"
#include "ui/overlay_frame.h"
#include "ui/theme.h"

namespace {

constexpr char kFromCatalog[] = "No record of the earlier value: sets Windows' usual value.";

// The line under a row's change, and its colour; no text for a row that needs none.
struct SourceLine {
    std::string text;
    ImU32 colour = palette::secondaryText;
};

SourceLine revertLine(App::RevertSource source, const std::string& takenAt, const std::string& stays, bool restores) {
    if (!stays.empty() && (source != App::RevertSource::Record || !restores)) {
        // It only lets go (or never held it): the setting stays as another tweak set it.
        return {stays, palette::secondaryText};
    }
    switch (source) {
        case App::RevertSource::Record:
            return {"Puts back the value from before it was applied (" + takenAt + ")." +
                        (stays.empty() ? std::string() : " " + stays),
                    palette::secondaryText};
        case App::RevertSource::History:
            return {kFromCatalog, palette::warning};
        case App::RevertSource::OneTimeAction:
            return {kCannotBeUndone, palette::warning};
        default:
            return {kNothingToRestore, palette::mutedText};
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
        endOverlay();
        return;
    }
    const std::vector<int> list = reverting ? review.revertIndices : stagedIndices();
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
        // A revert says where its values come from; applying a one-time action says it is for good.
        SourceLine source;
        if (reverting && row < review.sources.size()) {
            source = revertLine(review.sources[row], review.takenAt[row],
                                row < review.stays.size() ? review.stays[row] : std::string(),
                                row >= review.restores.size() || review.restores[row] != 0);
        } else if (!reverting && at < cards.oneTimeAction.size() && cards.oneTimeAction[at]) {
            source = {kCannotBeUndone, palette::warning};
        }
        const float sourceHeight =
            source.text.empty()
                ? 0.0f
                : 4.0f * s + fontBody->CalcTextSizeA(fontBody->FontSize, FLT_MAX, wrap, source.text.c_str()).y;
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float boxHeight = th + sourceHeight + 46.0f * s;
        drawPanel(listDraw, p, ImVec2(n, boxHeight), IM_COL32(5, 5, 5, 255), palette::line, 1.0f);
        listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, p.y + 9.0f * s), palette::primaryText,
                          catalog.tweaks[at].title.c_str());
        listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, p.y + 29.0f * s),
                          palette::secondaryText, change.c_str(), nullptr, wrap);
        if (!source.text.empty()) {
            listDraw->AddText(fontBody, fontBody->FontSize, ImVec2(p.x + 14.0f * s, p.y + 33.0f * s + th),
                              source.colour, source.text.c_str(), nullptr, wrap);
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
        }
    }
    endOverlay();
}
