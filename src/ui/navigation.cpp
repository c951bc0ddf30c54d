// The navigation bar: ten labels in Page order; a click switches the page and starts the transition.
#include <cfloat>

#include "app/app.h"
#include "app/layout.h"
#include "ui/theme.h"

void App::drawNavItem(int index, float& x, float gap) {
    const float s = dpiScale;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const char* label = navLabels[index];
    const float labelWidth = fontMedium->CalcTextSizeA(fontMedium->FontSize, FLT_MAX, 0.0f, label).x;
    const float bandHeight = (layout::kNavBottom - layout::kTitleBarHeight) * s;
    const float textY = layout::kTitleBarHeight * s + (bandHeight - fontMedium->FontSize) * 0.5f;
    const bool wasCurrent = static_cast<int>(page) == index;

    ImGui::PushID(index);
    ImGui::SetCursorScreenPos(ImVec2(x - 6.0f * s, layout::kTitleBarHeight * s));
    const bool clicked = ImGui::InvisibleButton("##nav", ImVec2(labelWidth + 12.0f * s, bandHeight));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();

    // Clicking the page that is already open changes nothing, not even a search in progress.
    if (clicked && !wasCurrent) {
        previousPage = page;
        pageTransition = 0.0f;
        pageScroll = PageScroll{};
        searchText[0] = '\0';
        page = static_cast<Page>(index);
    }

    const ImU32 colour = wasCurrent ? palette::primaryText
                         : hovered  ? palette::accentHoverText
                                    : palette::secondaryText;
    drawList->AddText(fontMedium, fontMedium->FontSize, ImVec2(x, textY), colour, label);
    if (wasCurrent) {
        drawList->AddLine(ImVec2(x, layout::kNavBottom * s - 3.0f * s),
                          ImVec2(x + labelWidth, layout::kNavBottom * s - 3.0f * s), palette::accent, 1.5f * s);
    }
    x += labelWidth + gap;
}
