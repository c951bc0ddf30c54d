// What the last rendered frame drew, read back from its draw data: a line of text in a given font, colour and
// place, a filled rectangle, or any vertex of a colour in an area. The expected vertices of a text come from
// drawing it into a scratch list, so a test compares with exactly what Dear ImGui emits for it.
#pragma once

#include <algorithm>
#include <string_view>

#include "imgui.h"

namespace drawprobe {

inline bool sameVertex(const ImDrawVert& a, const ImDrawVert& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.col == b.col;
}

// True when the vertices appear in this order, one after the other, in one draw list of the last frame.
inline bool frameHasVertices(const ImVector<ImDrawVert>& expected) {
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr || expected.empty()) {
        return false;
    }
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& drawn = data->CmdLists[l]->VtxBuffer;
        const auto found = std::search(drawn.begin(), drawn.end(), expected.begin(), expected.end(), sameVertex);
        if (found != drawn.end()) {
            return true;
        }
    }
    return false;
}

// The text drawn at `pos` in the font at its own size.
inline bool drewText(ImFont* font, ImVec2 pos, ImU32 colour, std::string_view text) {
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    scratch.PushClipRectFullScreen();
    scratch.PushTextureID(font->ContainerAtlas->TexID);
    scratch.AddText(font, font->FontSize, pos, colour, text.data(), text.data() + text.size());
    return frameHasVertices(scratch.VtxBuffer);
}

// The text drawn anywhere in the frame in the font at its own size and this colour.
inline bool drewTextAnywhere(ImFont* font, ImU32 colour, std::string_view text) {
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    scratch.PushClipRectFullScreen();
    scratch.PushTextureID(font->ContainerAtlas->TexID);
    scratch.AddText(font, font->FontSize, ImVec2(0.0f, 0.0f), colour, text.data(), text.data() + text.size());
    const ImVector<ImDrawVert>& expected = scratch.VtxBuffer;
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr || expected.empty()) {
        return false;
    }
    // The same glyphs at the same distances from each other: text drawn at a whole-pixel offset.
    const auto matchesAt = [&expected](const ImVector<ImDrawVert>& drawn, int start) {
        const ImVec2 offset(drawn[start].pos.x - expected[0].pos.x, drawn[start].pos.y - expected[0].pos.y);
        for (int k = 0; k < expected.Size; ++k) {
            const ImDrawVert& d = drawn[start + k];
            const ImDrawVert& e = expected[k];
            if (d.uv.x != e.uv.x || d.uv.y != e.uv.y || d.col != e.col || d.pos.x != e.pos.x + offset.x ||
                d.pos.y != e.pos.y + offset.y) {
                return false;
            }
        }
        return true;
    };
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& drawn = data->CmdLists[l]->VtxBuffer;
        for (int start = 0; start + expected.Size <= drawn.Size; ++start) {
            if (matchesAt(drawn, start)) {
                return true;
            }
        }
    }
    return false;
}

inline bool drewFilledRect(ImVec2 min, ImVec2 max, ImU32 colour) {
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    scratch.PushClipRectFullScreen();
    scratch.AddRectFilled(min, max, colour);
    return frameHasVertices(scratch.VtxBuffer);
}

// The number of vertices of exactly this colour inside the area, over every draw list of the last frame.
inline int verticesOfColour(ImVec2 min, ImVec2 max, ImU32 colour) {
    const ImDrawData* data = ImGui::GetDrawData();
    int count = 0;
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            if (v.col == colour && v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y) {
                ++count;
            }
        }
    }
    return count;
}

// The right-most vertex of the colour inside the area, or min.x when there is none.
inline float rightmostOfColour(ImVec2 min, ImVec2 max, ImU32 colour) {
    const ImDrawData* data = ImGui::GetDrawData();
    float right = min.x;
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            if (v.col == colour && v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y) {
                right = std::max(right, v.pos.x);
            }
        }
    }
    return right;
}

}  // namespace drawprobe
