// Drives the real App's interface without a window or a renderer: a Dear ImGui context with a built
// font atlas, input fed as events, and App::drawFrame between NewFrame and Render. A click takes a frame
// to press and a frame to release.
#pragma once

#include <cfloat>
#include <chrono>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/layout.h"
#include "imgui.h"
#include "wait_until.h"

class HeadlessUi {
public:
    static constexpr float kWidth = layout::kWindowWidth;
    static constexpr float kHeight = layout::kWindowHeight;

    // A window of `size` pixels, drawn at the App's dpiScale (set before this, as the entry point does).
    explicit HeadlessUi(App& app, ImVec2 size = ImVec2(kWidth, kHeight)) : app_(app), size_(size) {
        IMGUI_CHECKVERSION();
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;
        io.DisplaySize = size_;
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::StyleColorsDark();
        app_.loadFonts(*io.Fonts);
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas
        app_.applyStyle();
    }
    ~HeadlessUi() { ImGui::DestroyContext(context_); }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    void frame() {
        ImGui::NewFrame();
        app_.drawFrame(nullptr);
        ImGui::Render();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    // Frames while the worker runs (at most 30 s), then one more that takes its results; false when it
    // was still running.
    bool framesWhileRunning(const WorkerSlot& worker) {
        const bool ended = waitUntil(
            "a worker to end, drawing frames",
            [&] {
                if (!worker.running()) {
                    return true;
                }
                frame();
                return false;
            },
            std::chrono::seconds(30));
        frame();
        return ended;
    }

    void moveMouse(ImVec2 p) {
        ImGui::GetIO().AddMousePosEvent(p.x, p.y);
        frame();
    }
    void click(ImVec2 p) {
        moveMouse(p);
        ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
        frame();
        ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
        frame();
    }
    void keyChord(ImGuiKey modifier, ImGuiKey key) {
        ImGuiIO& io = ImGui::GetIO();
        io.AddKeyEvent(modifier, true);
        io.AddKeyEvent(ImGuiMod_Ctrl, true);
        frame();
        io.AddKeyEvent(key, true);
        frame();
        io.AddKeyEvent(key, false);
        io.AddKeyEvent(modifier, false);
        io.AddKeyEvent(ImGuiMod_Ctrl, false);
        frame();
    }
    void type(const char* text) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame();
    }

    // Centre of navigation item `index`, from the layout's own measure: labels in the medium font from
    // x = 24 at 26 px apart (less on a narrow window), in the band between the title bar and the navigation's
    // bottom line, at the App's scale.
    ImVec2 navItemCentre(int index) const {
        ImFont* font = app_.fontMedium;
        const float s = app_.dpiScale;
        const float gap = navigationGap(font, size_.x, s);
        float x = layout::kNavMargin * s;
        for (int i = 0; i < index; ++i) {
            x += labelWidth(font, navLabels[i]) + gap;
        }
        return ImVec2(x + labelWidth(font, navLabels[index]) / 2.0f,
                      (layout::kTitleBarHeight + layout::kNavBottom) * s / 2.0f);
    }
    // The caption buttons sit 10 px down, the close button 4 px and the minimise button 8 px more in from
    // the right edge.
    static ImVec2 closeButtonCentre() {
        return ImVec2(kWidth - 4.0f - layout::kCaptionButtonWidth / 2.0f, 10.0f + layout::kCaptionButtonHeight / 2.0f);
    }
    static ImVec2 minimizeButtonCentre() {
        return ImVec2(kWidth - 8.0f - 1.5f * layout::kCaptionButtonWidth, 10.0f + layout::kCaptionButtonHeight / 2.0f);
    }
    // Inside the search field, left of the hint badge.
    static ImVec2 searchFieldPoint() {
        return ImVec2(kWidth - layout::kPageMargin - layout::kSearchBoxWidth + 60.0f, layout::kNavBottom + 40.0f);
    }
    static ImVec2 dragStripPoint() { return ImVec2(600.0f, 20.0f); }

private:
    static float labelWidth(ImFont* font, const char* text) {
        return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text).x;
    }

    App& app_;
    ImVec2 size_;
    ImGuiContext* context_ = nullptr;
};
