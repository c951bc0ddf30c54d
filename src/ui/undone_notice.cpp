// The dashboard's line about tweaks Windows undid: how many this account applied are no longer in effect,
// and a button that stages exactly those for review.
#include <cstdio>

#include "app/app.h"
#include "ui/draw_helpers.h"
#include "ui/theme.h"

namespace {

constexpr float kNoticeHeight = 64.0f;

}  // namespace

float App::drawUndoneNotice(float x, float y, float width) {
    const float s = dpiScale;
    int undone = 0;
    for (size_t i = 0; i < drift.appliedOn.size(); ++i) {
        undone += undoneSince(i).empty() ? 0 : 1;
    }
    if (undone == 0) {
        return 0.0f;
    }
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawPanel(drawList, ImVec2(x, y), ImVec2(width, kNoticeHeight * s), IM_COL32(5, 5, 5, 255), palette::warning, 1.0f);
    char text[96];
    std::snprintf(text, sizeof(text), "%d tweak%s you applied %s no longer in effect.", undone, undone == 1 ? "" : "s",
                  undone == 1 ? "is" : "are");
    drawList->AddText(fontMedium, fontMedium->FontSize,
                      ImVec2(x + 20.0f * s, y + (kNoticeHeight * s - fontMedium->FontSize) * 0.5f), palette::warning,
                      text);
    const ImVec2 buttonSize(120.0f * s, 38.0f * s);
    if (drawButton(drawList, "##undone", ImVec2(x + width - 16.0f * s - buttonSize.x, y + 13.0f * s), buttonSize,
                   "Review", palette::accent, IM_COL32(0, 0, 0, 255), 0, fontMedium)) {
        reviewUndoneTweaks();
    }
    return kNoticeHeight * s;
}
