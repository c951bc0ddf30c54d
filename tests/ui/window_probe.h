// Looks into what a frame drew, through Dear ImGui's own records of its windows: which windows were up,
// how much content a child region was given, and the colours of the shapes in a rectangle.
#pragma once

#include <cstring>
#include <string>

#include "imgui.h"
#include "imgui_internal.h"

namespace probe {

// The window whose name is `name`, or for a child region the one whose name begins "parent/name_"; null when
// there is none.
inline ImGuiWindow* window(const std::string& name) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        const std::string n = w->Name;
        if (n == name || n.rfind(name + "_", 0) == 0) {
            return w;
        }
    }
    return nullptr;
}

// The window was drawn in the last frame.
inline bool drawn(const std::string& name) {
    ImGuiWindow* w = window(name);
    return w != nullptr && w->Active;
}

// The height the last frame reserved for the content of the window.
inline float contentHeight(const std::string& name) {
    ImGuiWindow* w = window(name);
    return w == nullptr ? -1.0f : w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y;
}

// How many vertices of that colour the window's draw list holds inside the rectangle.
inline int verticesIn(const std::string& name, ImVec2 min, ImVec2 max, ImU32 colour) {
    ImGuiWindow* w = window(name);
    if (w == nullptr) {
        return -1;
    }
    int count = 0;
    for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
        if (v.col == colour && v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y) {
            ++count;
        }
    }
    return count;
}

}  // namespace probe
