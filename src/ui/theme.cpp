// The style: square corners everywhere, thin frames, and the palette over Dear ImGui's dark preset.
#include "ui/theme.h"
#include "app/app.h"

// ScaleAllSizes multiplies the sizes set above by dpiScale, so it must come after them. Running
// this again on the same style would scale them a second time.
void App::applyStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.ChildRounding = 0.0f;
    style.PopupRounding = 0.0f;
    style.PopupBorderSize = 1.0f;
    style.FrameRounding = 0.0f;
    style.FrameBorderSize = 1.0f;
    style.ScrollbarSize = 11.0f;
    style.ScrollbarRounding = 0.0f;
    style.GrabRounding = 0.0f;
    style.TabRounding = 0.0f;
    style.ScaleAllSizes(dpiScale);

    ImVec4* c = style.Colors;
    // style.Colors holds float RGBA, so the packed palette colours are converted.
    auto rgba = [](ImU32 packed) { return ImGui::ColorConvertU32ToFloat4(packed); };
    // Fully transparent. Child windows, frames and scrollbar tracks draw no fill of their own.
    const ImVec4 clear = rgba(IM_COL32(0, 0, 0, 0));
    c[ImGuiCol_Text] = rgba(palette::primaryText);
    c[ImGuiCol_TextDisabled] = rgba(palette::mutedText);
    c[ImGuiCol_WindowBg] = rgba(palette::rootFill);
    c[ImGuiCol_ChildBg] = clear;
    c[ImGuiCol_Border] = rgba(palette::line);
    c[ImGuiCol_BorderShadow] = clear;
    c[ImGuiCol_FrameBg] = clear;
    c[ImGuiCol_FrameBgHovered] = clear;
    c[ImGuiCol_FrameBgActive] = clear;
    c[ImGuiCol_ScrollbarBg] = clear;
    c[ImGuiCol_ScrollbarGrab] = rgba(palette::line);
    c[ImGuiCol_ScrollbarGrabHovered] = rgba(palette::mutedText);
    c[ImGuiCol_ScrollbarGrabActive] = rgba(palette::secondaryText);
    c[ImGuiCol_CheckMark] = rgba(palette::accent);
    c[ImGuiCol_TextSelectedBg] = rgba(IM_COL32(70, 85, 255, 71));
    // No keyboard-navigation highlight is ever visible.
    c[ImGuiCol_NavHighlight] = clear;
}
