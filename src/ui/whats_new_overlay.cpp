// The what's-new overlay: on the first start of this release, the program introduces itself in seven short
// items over the dimmed pages. "Get started" or Escape dismisses it for good by writing the marker file.
#include <algorithm>
#include <cfloat>
#include <string>

#include "app/app.h"
#include "base/version.h"
#include "store/changelog_flag.h"
#include "ui/draw_helpers.h"
#include "ui/overlay_frame.h"
#include "ui/theme.h"

namespace {

struct WhatsNewItem {
    const char* title;
    const char* text;
};

constexpr WhatsNewItem whatsNewItems[] = {
    {"Honest tweaks",
     "Privacy, Performance, Gaming, Network, Bloatware and Startup. Each card shows the exact change before you "
     "apply it."},
    {"Apply & revert in one click",
     "Stage what you want, review it, then apply. Every tweak is fully reversible from its card."},
    {"Safety first", "A System Restore point is created before changes are made, so you can always roll back."},
    {"Live dashboard", "Real-time CPU and memory readouts with a clean, glanceable sparkline."},
    {"Your own presets", "Stage a set of tweaks, then save it as your own preset or share it as a single code."},
    {"Smarter app installer",
     "Install common apps in a couple of clicks. It detects what you already have and marks it installed."},
    {"Fast & smooth", "A hardware-smooth cursor, fluid animations, soft depth, and instant search with Ctrl+K."},
};

constexpr ImU32 kDim = IM_COL32(0, 0, 0, 190);
constexpr ImU32 kLabelOnAccent = IM_COL32(0, 0, 0, 255);

void textAt(ImVec2 at, ImFont* font, ImU32 colour, const char* text) {
    ImGui::PushFont(font);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::SetCursorScreenPos(at);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void dismiss(Overlay& overlay) {
    // The marker first: if it cannot be written the overlay still closes, and comes back at the next start.
    writeChangelogFlag();
    overlay = Overlay::None;
}

}  // namespace

void App::drawWhatsNewOverlay(float width, float height) {
    const float s = dpiScale;
    beginOverlay("##changelogoverlay", kDim);
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // Held down, Escape repeats; the overlay is gone after the first press, so it closes once.
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, true)) {
        dismiss(overlay);
        endOverlay();
        return;
    }

    const float h = std::min(height - 120.0f * s, 600.0f * s);
    const float w = std::min(width - 140.0f * s, 660.0f * s);
    const float px = (width - w) * 0.5f;
    const float py = (height - h) * 0.5f;
    drawPanel(drawList, ImVec2(px, py), ImVec2(w, h), palette::inputFill, palette::line, 1.0f);

    textAt(ImVec2(px + 30.0f * s, py + 30.0f * s), fontHeading, palette::primaryText, "Qel Free Ruzideruz");
    controls.nameGroup("Qel Free Ruzideruz");
    const char* release = QEL_RELEASE_LINE;
    const float releaseWidth = fontBody->CalcTextSizeA(fontBody->FontSize, FLT_MAX, 0.0f, release).x;
    textAt(ImVec2(px + 30.0f * s, py + 72.0f * s), fontBody, palette::accent, release);
    textAt(ImVec2(px + 30.0f * s + releaseWidth + 14.0f * s, py + 72.0f * s), fontBody, palette::secondaryText,
           "What's inside this release.");
    if (controls.accessible()) {
        controls.text(std::string(release) + " What's inside this release.", ImVec2(px + 30.0f * s, py + 72.0f * s),
                      ImVec2(px + w, py + 96.0f * s));
    }

    // The list scrolls inside its own region when the window is too short for all of it.
    ImGui::SetCursorScreenPos(ImVec2(px + 18.0f * s, py + 106.0f * s));
    ImGui::BeginChild("##cl", ImVec2(w - 36.0f * s, std::max(h - 106.0f * s - 78.0f * s, 1.0f)), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoBackground);
    const float listTop = ImGui::GetCursorScreenPos().y;
    const ImVec2 listPos(px + 18.0f * s, py + 106.0f * s);
    const ImVec2 listEnd(listPos.x + w - 36.0f * s, listPos.y + std::max(h - 106.0f * s - 78.0f * s, 1.0f));
    controls.beginScrollView(listPos, listEnd, nullptr);
    controls.beginGroup(ControlRole::List, ImGui::GetID("##items"), listPos, listEnd, "What's inside this release.");
    // Wrapping is given in the child's own coordinates: no line passes 44s left of the panel's right edge.
    const float wrapAt = px + w - 44.0f * s - ImGui::GetWindowPos().x;
    float ty = listTop + 4.0f * s;
    for (const WhatsNewItem& item : whatsNewItems) {
        const float itemTop = ty;
        textAt(ImVec2(px + 30.0f * s, ty), fontMedium, palette::primaryText, item.title);
        ImGui::PushFont(fontBody);
        ImGui::PushStyleColor(ImGuiCol_Text, palette::secondaryText);
        ImGui::SetCursorScreenPos(ImVec2(px + 30.0f * s, ty + 26.0f * s));
        ImGui::PushTextWrapPos(wrapAt);
        ImGui::TextUnformatted(item.text);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        ImGui::PopFont();
        ty = ImGui::GetCursorScreenPos().y + 20.0f * s;
        // An item the arrows read through, named by its title.
        controls.beginGroup(ControlRole::ListItem, ImGui::GetID(item.title), ImVec2(px + 30.0f * s, itemTop),
                            ImVec2(px + w - 30.0f * s, ty - 20.0f * s), item.title, control::kFocusable, item.text);
        controls.endGroup();
    }
    controls.endGroup();
    controls.endScrollView();
    // The content's height from the top of the list, wherever it is scrolled to.
    ImGui::SetCursorScreenPos(ImVec2(px + 18.0f * s, listTop));
    ImGui::Dummy(ImVec2(w - 36.0f * s, ty - listTop));
    ImGui::EndChild();

    const bool start =
        drawButton(drawList, "##clgo", ImVec2(px + w - 178.0f * s, py + h - 58.0f * s), ImVec2(160.0f * s, 42.0f * s),
                   "Get started", palette::accent, kLabelOnAccent, 0, fontMedium);
    controls.flagLast(control::kPrimary);  // what Enter presses
    if (start) {
        dismiss(overlay);
    }

    endOverlay();
}
