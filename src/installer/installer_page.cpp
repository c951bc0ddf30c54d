// The installer page: the 22 applications as cards under their category headings, each with "Install",
// "Installing" or "Installed", and the reason on the card when its last install failed. A click only starts
// the side task; the page never waits for winget.
#include <algorithm>
#include <cfloat>
#include <string>

#include "app/app.h"
#include "installer/app_catalog.h"
#include "installer/winget.h"
#include "ui/draw_helpers.h"
#include "ui/scroll_page.h"
#include "ui/text_fit.h"
#include "ui/theme.h"

namespace {

constexpr ImU32 kCardFill = IM_COL32(5, 5, 5, 255);
constexpr ImU32 kButtonLabel = IM_COL32(0, 0, 0, 255);

// Button identifiers 3000 + index keep the 22 "##inst" buttons apart.
constexpr int kButtonIdBase = 3000;
// Shown when a failed install left nothing readable to show.
constexpr char kWingetFailed[] = "winget failed.";

// Lengths at scale 1.
constexpr float kHeadingHeight = 30.0f;
constexpr float kCardHeight = 64.0f;
constexpr float kCardSpacing = 10.0f;
constexpr float kTextIndent = 20.0f;
constexpr float kBoxFromRight = 132.0f;
constexpr float kBoxWidth = 112.0f;
constexpr float kBoxHeight = 34.0f;
constexpr float kFailureGap = 16.0f;  // between a failure line and the button

ImVec2 textSize(ImFont* font, const char* text) {
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text);
}

}  // namespace

void App::drawAppInstaller(float x, float y, float width, float height) {
    const float s = dpiScale;
    const AppCatalog& apps = appCatalog();

    const float w = beginScrollPage("##apps", ImVec2(x, y), ImVec2(width, height), pageScroll, s);
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // The last failure, taken before any click of this frame can start an install whose worker rewrites it.
    const bool installRunning = sideTask.worker.running() && sideTask.kind == SideTaskKind::AppInstall;
    const int failedIndex = installRunning ? -1 : sideTask.failedInstallIndex;
    std::string failureLine;
    if (failedIndex >= 0) {
        failureLine = tellingMessageLine(sideTask.failedInstallMessage);
        if (failureLine.empty()) {
            failureLine = kWingetFailed;
        }
    }

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float left = origin.x;
    float top = origin.y;
    const std::string* heading = nullptr;
    for (int i = 0; i < static_cast<int>(apps.size()); ++i) {
        const AppEntry& app = apps[static_cast<size_t>(i)];
        if (heading == nullptr || *heading != app.category) {
            heading = &app.category;
            drawList->AddText(fontBody, fontBody->FontSize, ImVec2(left, top + 6.0f * s), palette::mutedText,
                              app.category.c_str());
            top += kHeadingHeight * s;
        }

        drawPanel(drawList, ImVec2(left, top), ImVec2(w, kCardHeight * s), kCardFill, palette::line, 1.0f);
        drawList->AddText(fontMedium, fontMedium->FontSize, ImVec2(left + kTextIndent * s, top + 11.0f * s),
                          palette::primaryText, app.displayName.c_str());

        const ImVec2 box(left + w - kBoxFromRight * s, top + 15.0f * s);
        const ImVec2 boxSize(kBoxWidth * s, kBoxHeight * s);
        const ImVec2 lineAt(left + kTextIndent * s, top + 35.0f * s);
        // The line under the name ends before the button; only a narrow window has to cut it.
        const float room = box.x - kFailureGap * s - lineAt.x;
        if (i == failedIndex) {
            // In place of the description, so a failed install cannot pass for one that never started.
            const std::string shown = fitWithEllipsis(fontBody, fontBody->FontSize, failureLine, room);
            drawList->AddText(fontBody, fontBody->FontSize, lineAt, palette::danger, shown.c_str());
        } else {
            const std::string shown = fitWithEllipsis(fontBody, fontBody->FontSize, app.description, room);
            drawList->AddText(fontBody, fontBody->FontSize, lineAt, palette::secondaryText, shown.c_str());
        }

        ImGui::PushID(kButtonIdBase + i);
        const bool installed = isAppInstalled(i);
        const bool installing =
            sideTask.worker.running() && sideTask.kind == SideTaskKind::AppInstall && sideTask.installingAppIndex == i;
        if (!installed || installing) {
            const bool clicked = drawButton(drawList, "##inst", box, boxSize, installing ? "Installing" : "Install",
                                            installing ? palette::inputFill : palette::accent,
                                            installing ? palette::secondaryText : kButtonLabel,
                                            installing ? palette::line : 0, fontBody);
            // A click on "Installing", or on any card while a side task runs, does nothing.
            if (clicked && !sideTask.worker.running()) {
                startAppInstall(i);
            }
        } else {
            drawList->AddRect(box, ImVec2(box.x + boxSize.x, box.y + boxSize.y), palette::line, 0.0f, 0, 1.0f);
            const ImVec2 label = textSize(fontBody, "Installed");
            const float markLeft = box.x + (boxSize.x - (18.0f * s + label.x)) * 0.5f;
            const float mid = box.y + 17.0f * s;
            drawList->AddLine(ImVec2(markLeft, mid), ImVec2(markLeft + 4.0f * s, mid + 4.0f * s), palette::accent,
                              2.0f * s);
            drawList->AddLine(ImVec2(markLeft + 4.0f * s, mid + 4.0f * s), ImVec2(markLeft + 11.0f * s, mid - 5.0f * s),
                              palette::accent, 2.0f * s);
            drawList->AddText(fontBody, fontBody->FontSize, ImVec2(markLeft + 18.0f * s, mid - label.y * 0.5f),
                              palette::secondaryText, "Installed");
        }
        ImGui::PopID();
        top += (kCardHeight + kCardSpacing) * s;
    }

    // The child learns its content height from one item over the whole column.
    endScrollPage(w, origin.y, top, pageScroll);
}
