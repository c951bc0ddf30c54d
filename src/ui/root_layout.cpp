// The frame of the interface: one full-window root window with the title bar, the navigation bar, the
// content area and the footer; the overlay above it; the click ripple above everything.
#include <algorithm>
#include <cfloat>

#include "app/app.h"
#include "app/layout.h"
#include "base/version.h"
#include "ui/draw_helpers.h"
#include "ui/theme.h"

const char* const navLabels[kPageCount] = {
    "Dashboard", "Privacy", "Performance", "Gaming",        "Network",
    "Bloatware", "Startup", "Presets",     "App Installer", "History",
};

float navigationGap(ImFont* font, float width, float scale) {
    float labels = 0.0f;
    for (const char* label : navLabels) {
        labels += font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, label).x;
    }
    const float room = width - 2.0f * layout::kNavMargin * scale - labels;
    return std::clamp(room / static_cast<float>(kPageCount - 1), layout::kNavMinGap * scale, layout::kNavGap * scale);
}

void App::drawFrame(WindowHandle window) {
    runHousekeeping();

    const float s = dpiScale;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float width = viewport->Size.x;
    const float height = viewport->Size.y;

    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const ImGuiWindowFlags rootFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                       ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                       ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_NoBackground;
    // The root's fill is the black every frame is cleared to before it is drawn: filling it again would only
    // blend a window-sized rectangle over itself, which a software renderer pays for pixel by pixel.
    static_assert(palette::rootFill == IM_COL32(0, 0, 0, 255), "the frame is cleared to black");
    ImGui::Begin("##root", nullptr, rootFlags);
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // Under an overlay nothing of the frame reacts, the close and minimise buttons included.
    const bool blocked = overlay != Overlay::None;
    if (blocked) {
        ImGui::BeginDisabled(true);
    }

    drawTitleBar(window, width);

    drawList->AddRectFilled(ImVec2(0.0f, layout::kTitleBarHeight * s), ImVec2(width, layout::kNavBottom * s),
                            palette::barFill);
    float navX = layout::kNavMargin * s;
    const float navGap = navigationGap(fontMedium, width, s);
    for (int i = 0; i < kPageCount; ++i) {
        drawNavItem(i, navX, navGap);
    }
    drawList->AddLine(ImVec2(0.0f, layout::kNavBottom * s), ImVec2(width, layout::kNavBottom * s), palette::line, 1.0f);

    drawContent(0.0f, layout::kNavBottom * s, width, height - layout::kNavBottom * s - layout::kFooterHeight * s);

    const float footerTop = height - layout::kFooterHeight * s;
    drawList->AddRectFilled(ImVec2(0.0f, footerTop), ImVec2(width, height), palette::barFill);
    drawList->AddLine(ImVec2(0.0f, footerTop), ImVec2(width, footerTop), palette::line, 1.0f);
    drawList->AddText(fontBody, fontBody->FontSize,
                      ImVec2(20.0f * s, footerTop + (layout::kFooterHeight * s - fontBody->FontSize) * 0.5f),
                      palette::mutedText, "QEL RUZIDERUZ   v" QEL_VERSION_TEXT);

    if (blocked) {
        ImGui::EndDisabled();
    }
    ImGui::End();
    ImGui::PopStyleVar(3);

    drawOverlay(width, height);

    // The ripple goes on the foreground list, so it shows over overlays too.
    if (ImGui::IsMousePosValid() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        clickRipple = 1.0f;
        clickRipplePos = ImGui::GetIO().MousePos;
    }
    clickRipple = approach(clickRipple, 0.0f, 6.0f);
    if (clickRipple > 0.02f) {
        const float r = clickRipple;
        const unsigned alpha = static_cast<unsigned>(std::clamp(r * 0.55f, 0.0f, 1.0f) * 255.0f);
        ImGui::GetForegroundDrawList()->AddCircle(clickRipplePos, (1.0f - r) * 20.0f * s + 5.0f * s,
                                                  palette::withAlpha(palette::accent, alpha), 28, 2.0f * s);
    }
}
