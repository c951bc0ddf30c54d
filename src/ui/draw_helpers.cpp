/*
 * Drawing helpers over Dear ImGui: frame-time easing, flat rectangles, buttons and text links, a
 * layout spacer, a spinner and a bar chart read from a ring buffer. The buttons first place an
 * invisible ImGui item, query it, then draw over the same rectangle, so the hit area and the drawn
 * area match. They also report each button to recordControl, so a press from the keyboard or a
 * screen reader counts as a click. Timing comes only from ImGui's IO and clock.
 */
#include "ui/draw_helpers.h"

#include <algorithm>
#include <cmath>

#include "app/frame_controls.h"
#include "ui/theme.h"

float approach(float current, float target, float rate) {
    const float dt = std::clamp(ImGui::GetIO().DeltaTime, 0.0f, 0.05f);
    // At 60 fps (dt 0.0167) with rate 1 a step covers 1 - exp(-0.1), about 9.5 % of the gap. At
    // the 50 ms cap it covers about 26 %. A negative DeltaTime clamps to 0, so nothing moves.
    return current + (target - current) * (1.0f - std::exp(-rate * 6.0f * dt));
}

void drawPanel(ImDrawList* drawList, ImVec2 topLeft, ImVec2 size, ImU32 fill, ImU32 border, float borderThickness) {
    const ImVec2 bottomRight(topLeft.x + size.x, topLeft.y + size.y);
    drawList->AddRectFilled(topLeft, bottomRight, fill, 0.0f);
    if (borderThickness > 0.0f) {
        drawList->AddRect(topLeft, bottomRight, border, 0.0f, 0, borderThickness);
    }
}

bool drawButton(ImDrawList* drawList, const char* id, ImVec2 topLeft, ImVec2 size, const char* label, ImU32 fill,
                ImU32 labelColour, ImU32 border, ImFont* font) {
    ImGui::SetCursorScreenPos(topLeft);
    // The hover, click and item-ID queries below all read the last submitted item, so they must
    // come right after this button.
    ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    const bool pressedByKey = recordControl(ControlRole::Button, ImGui::GetItemID(), topLeft,
                                            ImVec2(topLeft.x + size.x, topLeft.y + size.y), label);
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left) || pressedByKey;

    if (hovered) {
        const ImVec4 from = ImGui::ColorConvertU32ToFloat4(fill);
        const ImVec4 to = ImGui::ColorConvertU32ToFloat4(palette::primaryText);
        const float t = 0.08f;
        // Each channel, alpha included, moves 8 % of the way, so a channel of 0 against 255 ends
        // near 20.
        fill = ImGui::ColorConvertFloat4ToU32(ImVec4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                                                     from.z + (to.z - from.z) * t, from.w + (to.w - from.w) * t));
    }
    // A border colour of exactly 0 gives thickness 0, which skips the outline in drawPanel.
    drawPanel(drawList, topLeft, size, fill, border, border != 0 ? 1.0f : 0.0f);

    ImGui::PushFont(font);
    // Measured after PushFont so that centring uses the font the label is drawn in.
    const ImVec2 labelSize = ImGui::CalcTextSize(label);
    ImGui::SetCursorScreenPos(
        ImVec2(topLeft.x + (size.x - labelSize.x) * 0.5f, topLeft.y + (size.y - labelSize.y) * 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Text, labelColour);
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    return clicked;
}

void reserveBlock(ImVec2 topLeft, ImVec2 size) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    ImGui::SetCursorScreenPos(topLeft);
    // Whole pixels: Dear ImGui truncates the cursor after every item, so a fractional height (at 175 %, say)
    // would make a list's extent depend on where it starts and on its scroll, and a list could then never be
    // scrolled quite to its end.
    ImGui::Dummy(ImVec2(size.x, std::round(size.y)));
    ImGui::PopStyleVar();
}

bool drawTextButton(const char* id, ImVec2 topLeft, const char* label, ImU32 colour, ImU32 hoverColour, ImFont* font) {
    ImGui::PushFont(font);
    const ImVec2 labelSize = ImGui::CalcTextSize(label);
    ImGui::SetCursorScreenPos(topLeft);
    // The hit area is the label plus a fixed 2 px, which the DPI scale does not change.
    ImGui::InvisibleButton(id, ImVec2(labelSize.x + 2.0f, labelSize.y + 2.0f));
    const bool hovered = ImGui::IsItemHovered();
    const bool pressedByKey =
        recordControl(ControlRole::Button, ImGui::GetItemID(), topLeft,
                      ImVec2(topLeft.x + labelSize.x + 2.0f, topLeft.y + labelSize.y + 2.0f), label);
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left) || pressedByKey;
    ImGui::SetCursorScreenPos(topLeft);
    ImGui::PushStyleColor(ImGuiCol_Text, hovered ? hoverColour : colour);
    ImGui::TextUnformatted(label);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    return clicked;
}

void drawSpinner(ImDrawList* drawList, ImVec2 centre, float radius, float thickness, ImU32 colour) {
    const float t = static_cast<float>(ImGui::GetTime());
    const unsigned alpha = (colour >> IM_COL32_A_SHIFT) & 0xFFu;
    // The faint ring takes 16 % of the colour's alpha: 255 becomes 40 after truncation.
    drawList->AddCircle(centre, radius, palette::withAlpha(colour, static_cast<unsigned>(alpha * 0.16f)), 48,
                        thickness);
    drawList->PathClear();
    // The start angle grows with time, so the arc turns; PathClear before and after drops any
    // pending path and leaves none behind.
    drawList->PathArcTo(centre, radius, 4.2f * t, 4.2f * t + 5.0265484f, 48);
    drawList->PathStroke(colour, ImDrawFlags_None, thickness);
    drawList->PathClear();
}

void drawHistoryBars(ImDrawList* drawList, ImVec2 topLeft, ImVec2 size, const float* ring, int ringLength, int writePos,
                     ImU32 colour, float scale, float phase, float currentValue) {
    if (ring == nullptr || ringLength < 2) {
        return;
    }
    const float barWidth = 3.0f * scale;
    const float pitch = barWidth + 2.6f * scale;
    // Only as many bars as fit, at least 2 and never more than the ring holds. At scale 1 the
    // pitch is 5.6, so 100 px gives 17 bars.
    const int n = std::clamp(static_cast<int>(size.x / pitch), 2, ringLength);
    const float left = topLeft.x;
    const float right = topLeft.x + size.x;
    const float bottom = topLeft.y + size.y;
    const unsigned alpha = (colour >> IM_COL32_A_SHIFT) & 0xFFu;
    // Folds any writePos, negative ones too, into 0..ringLength-1.
    const int k = ((writePos % ringLength) + ringLength) % ringLength;

    for (int i = 0; i < n; ++i) {
        // Bar i reads slot k+i-n, which stays non-negative because n <= ringLength. With
        // ringLength 60, k 5 and n 17, bar 0 reads slot 48. The last bar shows the live value in
        // place of slot k-1.
        const float value = (i == n - 1) ? currentValue : ring[(ringLength + k + i - n) % ringLength];
        // A phase of 0..1 moves every bar left by up to one pitch, and bars that leave the area
        // are skipped.
        const float x = left + static_cast<float>(i) * pitch - pitch * phase;
        if (x + barWidth < left || x > right) {
            continue;
        }
        // Values are clamped to 0..100 percent, and every bar is kept at least 1.5 px (scaled)
        // tall, so zeros still show.
        const float barHeight = std::max(1.5f * scale, std::clamp(value / 100.0f, 0.0f, 1.0f) * size.y);
        // Alpha runs from 28 % on the oldest bar to 100 % on the newest; n >= 2 keeps n-1 from
        // being 0.
        const float f = std::clamp(0.28f + 0.72f * static_cast<float>(i) / static_cast<float>(n - 1), 0.0f, 1.0f);
        const ImU32 barColour = palette::withAlpha(colour, static_cast<unsigned>(static_cast<float>(alpha) * f));
        drawList->AddRectFilled(ImVec2(x, bottom - barHeight), ImVec2(x + barWidth, bottom), barColour, 0.0f);
    }
}
