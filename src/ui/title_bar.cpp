// The title bar that replaces the system caption: logo, brand, minimise and close, over the strip by which
// the window is moved.
#include <cfloat>
#include <cmath>

#include "app/app.h"
#include "app/assets.h"
#include "app/layout.h"
#include "ui/theme.h"

namespace {

float textWidth(ImFont* font, const char* text) {
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text).x;
}

}  // namespace

void App::drawTitleBar(WindowHandle window, float width) {
    const float s = dpiScale;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // The strip left of the caption buttons is the window's caption to the system (app/window_geometry.h):
    // the system moves the window by it, snaps it, and maximises or restores it on a double click. Nothing
    // of the interface takes the mouse there.

    float brandX = 20.0f * s;
    if (logo.texture != nullptr) {
        // The height the logo was decoded at: one texel to a pixel.
        const float logoH = static_cast<float>(logoDrawnHeight(s));
        const float logoW =
            logo.height >= 1
                ? std::floor(static_cast<float>(logo.width) * logoH / static_cast<float>(logo.height) + 0.5f)
                : logoH;
        const float top = std::floor(24.0f * s - logoH / 2.0f + 0.5f);
        drawList->AddImage(logo.texture, ImVec2(20.0f * s, top), ImVec2(20.0f * s + logoW, top + logoH));
        brandX = 20.0f * s + logoW + 12.0f * s;
    }

    const float brandY = std::floor(24.0f * s - fontBrand->FontSize / 2.0f + 0.5f);
    drawList->AddText(fontBrand, fontBrand->FontSize, ImVec2(brandX, brandY), palette::primaryText, "QEL");
    drawList->AddText(fontBrand, fontBrand->FontSize, ImVec2(brandX + textWidth(fontBrand, "QEL") + 8.0f * s, brandY),
                      palette::secondaryText, "RUZIDERUZ");

    const ImVec2 buttonSize(layout::kCaptionButtonWidth * s, layout::kCaptionButtonHeight * s);

    const ImVec2 minPos(width - 2.0f * buttonSize.x - 8.0f * s, 10.0f * s);
    ImGui::SetCursorScreenPos(minPos);
    if (ImGui::InvisibleButton("##min", buttonSize)) {
        minimizeWindow(window);
    }
    if (ImGui::IsItemHovered()) {
        drawList->AddRectFilled(minPos, ImVec2(minPos.x + buttonSize.x, minPos.y + buttonSize.y), palette::hoverFill);
    }
    const float minCentre = width - 71.0f * s;
    drawList->AddLine(ImVec2(minCentre - 6.0f * s, 29.0f * s), ImVec2(minCentre + 6.0f * s, 29.0f * s),
                      palette::primaryText, 1.4f * s);

    const ImVec2 closePos(width - buttonSize.x - 4.0f * s, 10.0f * s);
    ImGui::SetCursorScreenPos(closePos);
    if (ImGui::InvisibleButton("##close", buttonSize)) {
        closeRequested = true;
    }
    const bool closeHovered = ImGui::IsItemHovered();
    if (closeHovered) {
        drawList->AddRectFilled(closePos, ImVec2(closePos.x + buttonSize.x, closePos.y + buttonSize.y),
                                palette::danger);
    }
    const float c = width - 25.0f * s;
    const ImU32 crossColour = closeHovered ? palette::primaryText : palette::secondaryText;
    drawList->AddLine(ImVec2(c - 5.0f * s, 19.0f * s), ImVec2(c + 5.0f * s, 29.0f * s), crossColour, 1.4f * s);
    drawList->AddLine(ImVec2(c + 5.0f * s, 19.0f * s), ImVec2(c - 5.0f * s, 29.0f * s), crossColour, 1.4f * s);

    drawList->AddLine(ImVec2(0.0f, layout::kTitleBarHeight * s), ImVec2(width, layout::kTitleBarHeight * s),
                      palette::line, 1.0f);
}
