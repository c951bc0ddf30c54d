// Where the installer page puts each card at scale 1, for tests that click it or read what it drew: the page
// starts 30 px in and 66 px below the navigation, a heading takes 30 px, a card 64 px and 10 px after it.
#pragma once

#include <cfloat>
#include <string>

#include "app/app.h"
#include "imgui.h"
#include "installer/app_catalog.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"

namespace installer_layout {

constexpr float kLeft = layout::kPageMargin;
constexpr float kTop = layout::kNavBottom + layout::kPageTop;
constexpr float kWidth = HeadlessUi::kWidth - 2.0f * layout::kPageMargin;

// The top of card `index` while the page is not scrolled.
inline float cardTop(int index) {
    float y = kTop;
    const std::string* heading = nullptr;
    for (int i = 0;; ++i) {
        const AppEntry& app = appCatalog()[static_cast<size_t>(i)];
        if (heading == nullptr || *heading != app.category) {
            heading = &app.category;
            y += 30.0f;
        }
        if (i == index) {
            return y;
        }
        y += 74.0f;
    }
}

// The action box: "Install", "Installing" or the "Installed" badge.
inline ImVec2 boxOf(int index) {
    return ImVec2(kLeft + kWidth - 132.0f, cardTop(index) + 15.0f);
}
inline ImVec2 boxEnd(int index) {
    return ImVec2(boxOf(index).x + 112.0f, boxOf(index).y + 34.0f);
}
inline ImVec2 boxCentre(int index) {
    return ImVec2(boxOf(index).x + 56.0f, boxOf(index).y + 17.0f);
}
// Where the description, or the reason of a failed install, is drawn.
inline ImVec2 lineOf(int index) {
    return ImVec2(kLeft + 20.0f, cardTop(index) + 35.0f);
}

// Cards 0 to 8 lie wholly inside the page at 1560x990.
constexpr int kVisibleCards = 9;

// What card `index` showed in the last frame, with the mouse away from it.
inline bool showsInstall(int index) {
    return drawprobe::drewFilledRect(boxOf(index), boxEnd(index), palette::accent);
}
inline bool showsInstalling(int index) {
    return drawprobe::drewFilledRect(boxOf(index), boxEnd(index), palette::inputFill);
}
inline bool showsInstalledBadge(const App& app, int index) {
    const ImVec2 label = app.fontBody->CalcTextSizeA(app.fontBody->FontSize, FLT_MAX, 0.0f, "Installed");
    const float markLeft = boxOf(index).x + (112.0f - (18.0f + label.x)) * 0.5f;
    const ImVec2 at(markLeft + 18.0f, boxOf(index).y + 17.0f - label.y * 0.5f);
    return drawprobe::drewText(app.fontBody, at, palette::secondaryText, "Installed");
}

}  // namespace installer_layout
