// The bar that rises at the bottom of the content area while tweaks are staged: the count, "Review" and
// "Clear".
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "app/app.h"
#include "base/smoothstep.h"
#include "ui/draw_helpers.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

void App::drawSelectionBar(float x, float width, float bottom) {
    const float s = dpiScale;
    const int n = stagedCount();
    // Eases towards 1 while any tweak is staged and towards 0 otherwise, so after the last one is
    // cleared the bar keeps fading out, showing "0 selected", until the early return below.
    selectionBarReveal = approach(selectionBarReveal, n >= 1 ? 1.0f : 0.0f, 13.0f);
    if (selectionBarReveal < 0.01f) {
        return;
    }
    const float e = std::clamp(selectionBarReveal, 0.0f, 1.0f);
    const unsigned alpha = static_cast<unsigned>(e * 255.0f);
    const float smooth = smoothstep(0.0f, 1.0f, e);
    const float barHeight = kSelectionBarHeight * s;
    // At e = 1 the bar's top sits barHeight above `bottom`. At e = 0 it is kSelectionBarRise * s
    // lower, so the bar rises into place as it fades in.
    const float y = bottom - barHeight + (1.0f - smooth) * kSelectionBarRise * s;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    drawPanel(drawList, ImVec2(x, y), ImVec2(width, barHeight), palette::withAlpha(palette::inputFill, alpha),
              palette::withAlpha(palette::line, alpha), 1.0f);

    // "%d selected" needs at most 20 bytes for any int, so 40 leaves room.
    char count[40];
    std::snprintf(count, sizeof(count), "%d selected", n);
    drawList->AddText(fontMedium, fontMedium->FontSize,
                      ImVec2(x + 22.0f * s, y + (barHeight - fontMedium->FontSize) * 0.5f),
                      palette::withAlpha(palette::primaryText, alpha), count);

    char review[24];
    std::snprintf(review, sizeof(review), "Review  %d", n);
    // The 166s-wide button ends 10s inside the bar's right edge (176 - 166).
    const ImVec2 reviewPos(x + width - 176.0f * s, y + 11.0f * s);
    if (drawButton(drawList, "##review", reviewPos, ImVec2(166.0f * s, 36.0f * s), review, palette::accent,
                   IM_COL32(0, 0, 0, 255), 0, fontMedium)) {
        overlay = Overlay::Review;
    }

    // "Clear" sits 66s left of "Review" and is centred vertically for the body font.
    const ImVec2 clearPos(reviewPos.x - 66.0f * s, y + (barHeight - fontBody->FontSize) * 0.5f);
    // Why the last tweak clicked or named was not staged, between the count and "Clear".
    if (!selectionNotice.empty()) {
        // The notice starts 24s after the count and is cut to end 24s before "Clear". With no room
        // left, a non-empty notice shrinks to "..." alone.
        const float left = x + 22.0f * s + fontMedium->CalcTextSizeA(fontMedium->FontSize, FLT_MAX, 0.0f, count).x +
                           24.0f * s;
        const std::string notice =
            fitWithEllipsis(fontBody, fontBody->FontSize, selectionNotice, clearPos.x - 24.0f * s - left);
        drawList->AddText(fontBody, fontBody->FontSize, ImVec2(left, clearPos.y),
                          palette::withAlpha(palette::warning, alpha), notice.c_str());
    }
    if (drawTextButton("##clear", clearPos, "Clear", palette::secondaryText, palette::primaryText, fontBody)) {
        clearStaged();
    }
}
