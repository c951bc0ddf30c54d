// The content area: page title, search box with its Ctrl K hint, the page itself with its transition, and
// the selection bar.
#include <algorithm>
#include <cfloat>

#include "app/app.h"
#include "app/layout.h"
#include "base/smoothstep.h"
#include "ui/draw_helpers.h"
#include "ui/theme.h"

const char* App::pageTitle() const {
    if (searchText[0] != '\0') {
        return "Search";
    }
    const int p = static_cast<int>(page);
    return (p >= 0 && p < kPageCount) ? navLabels[p] : "";
}

void App::drawContent(float x0, float y0, float width, float height) {
    const float s = dpiScale;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    // The page is this frame's (a navigation click came before), the text as it was before this frame's
    // edit: the title, the hint, the list and the choice between search and page all follow them, and an
    // edit in the field shows from the next frame.
    refreshVisibleList();
    const bool searching = searchText[0] != '\0';

    drawList->AddText(fontHeading, fontHeading->FontSize, ImVec2(x0 + 30.0f * s, y0 + 22.0f * s), palette::primaryText,
                      pageTitle());
    controls.text(pageTitle(), ImVec2(x0 + 30.0f * s, y0 + 22.0f * s),
                  ImVec2(x0 + width * 0.5f, y0 + 22.0f * s + fontHeading->FontSize));

    const ImVec2 boxSize(layout::kSearchBoxWidth * s, layout::kSearchBoxHeight * s);
    const ImVec2 box(x0 + width - layout::kPageMargin * s - boxSize.x, y0 + 20.0f * s);
    drawPanel(drawList, box, boxSize, palette::inputFill, palette::line, 1.0f);
    const float hintWidth = fontBody->CalcTextSizeA(fontBody->FontSize, FLT_MAX, 0.0f, "Ctrl K").x + 16.0f * s;

    ImGui::PushFont(fontMedium);
    ImGui::SetCursorScreenPos(ImVec2(box.x + 14.0f * s, box.y + (boxSize.y - ImGui::GetFrameHeight()) * 0.5f));
    ImGui::SetNextItemWidth(boxSize.x - 28.0f * s - hintWidth);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, palette::mutedText);
    // Only the left Ctrl key opens the search; Tab does too, through the keyboard's focus.
    const ImGuiID searchId = ImGui::GetID("##search");
    if ((ImGui::IsKeyDown(ImGuiKey_LeftCtrl) && ImGui::IsKeyPressed(ImGuiKey_K, false)) ||
        controls.takesTextFocus(searchId)) {
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::InputTextWithHint("##search", "Search tweaks", searchText, kSearchCapacity);
    controls.add(ControlRole::Edit, searchId, box, ImVec2(box.x + boxSize.x, box.y + boxSize.y), "Search tweaks", 0, {},
                 searchText);
    ImGui::PopStyleColor(4);
    ImGui::PopFont();

    if (!searching) {
        const ImVec2 badge(box.x + boxSize.x - 12.0f * s - hintWidth, box.y + 9.0f * s);
        drawPanel(drawList, badge, ImVec2(hintWidth, 22.0f * s), palette::rootFill, palette::line, 1.0f);
        drawList->AddText(fontBody, fontBody->FontSize,
                          ImVec2(badge.x + 8.0f * s, badge.y + (22.0f * s - fontBody->FontSize) * 0.5f),
                          palette::mutedText, "Ctrl K");
    }

    const float listTop = y0 + layout::kPageTop * s;
    const float reserve = selectionBarReveal > 0.01f ? 68.0f * s : 0.0f;
    const float pageHeight = y0 + height - listTop - 20.0f * s - reserve;
    const float pageX = x0 + layout::kPageMargin * s;
    const float pageWidth = width - 2.0f * layout::kPageMargin * s;

    pageTransition = approach(pageTransition, 1.0f, 9.0f);
    const float smooth = smoothstep(0.0f, 1.0f, pageTransition);

    if (searching) {
        drawSearchResults(pageX, listTop, pageWidth, pageHeight);
    } else {
        drawPage(pageX, listTop + (1.0f - smooth) * 16.0f * s, pageWidth, pageHeight);
    }

    // The new page rises out of black. The cover has a window of its own, submitted after the page, so it
    // lies above the page's child windows as well (they draw above the root window's own list); it takes
    // no input and, created on the first frame, stays below every overlay.
    const ImGuiWindowFlags coverFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    const ImVec2 coverMin(x0, listTop - 6.0f * s);
    const ImVec2 coverMax(x0 + width, y0 + height);
    ImGui::SetNextWindowPos(coverMin);
    ImGui::SetNextWindowSize(ImVec2(coverMax.x - coverMin.x, coverMax.y - coverMin.y));
    ImGui::Begin("##cover", nullptr, coverFlags);
    if (smooth < 1.0f) {
        const unsigned alpha = static_cast<unsigned>(std::clamp(1.0f - smooth, 0.0f, 1.0f) * 255.0f);
        ImGui::GetWindowDrawList()->AddRectFilled(coverMin, coverMax, IM_COL32(0, 0, 0, alpha));
    }
    ImGui::End();

    // The selection bar is not part of the page: it has a window of its own above the cover, so a page
    // switch never darkens it. Submitted every frame from the first, it is created right after the cover and
    // so lies above it; a click brings it to the front, where it stays above the cover too, and an overlay
    // that appears takes the front for itself. It takes input only while it shows.
    const float barBottom = y0 + height - 18.0f * s;
    const bool barShown = selectionBarReveal > 0.01f || stagedCount() > 0;
    ImGuiWindowFlags barFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoBackground |
                                ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                ImGuiWindowFlags_NoScrollWithMouse;
    if (!barShown) {
        barFlags |= ImGuiWindowFlags_NoInputs;
    }
    ImGui::SetNextWindowPos(ImVec2(pageX, barBottom - kSelectionBarHeight * s));
    ImGui::SetNextWindowSize(ImVec2(pageWidth, (kSelectionBarHeight + kSelectionBarRise) * s));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::Begin("##selectionbar", nullptr, barFlags);
    ImGui::BeginDisabled(overlay != Overlay::None);
    drawSelectionBar(pageX, pageWidth, barBottom);
    ImGui::EndDisabled();
    ImGui::End();
    ImGui::PopStyleVar();
}
