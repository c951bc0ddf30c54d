// What the last rendered frame drew, read back from its draw data: a line of text in a given font, colour and
// place, a filled rectangle, or any vertex of a colour in an area. The expected vertices of a text come from
// drawing it into a scratch list, so a test compares with exactly what Dear ImGui emits for it.
#pragma once

#include <algorithm>
#include <cmath>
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

// How many times the last frame drew the text in the font at its own size and in the colour, wherever it
// stands: the same glyphs one after the other, each where the text puts it relative to the first. With a
// wrap width, as Dear ImGui wraps it; with a size, at that size.
inline int timesDrawn(ImFont* font, ImU32 colour, std::string_view text, float wrapWidth = 0.0f, float size = 0.0f) {
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    scratch.PushClipRectFullScreen();
    scratch.PushTextureID(font->ContainerAtlas->TexID);
    scratch.AddText(font, size > 0.0f ? size : font->FontSize, ImVec2(0.0f, 0.0f), colour, text.data(),
                    text.data() + text.size(), wrapWidth);
    const ImVector<ImDrawVert>& expected = scratch.VtxBuffer;
    const ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr || expected.empty()) {
        return 0;
    }
    int count = 0;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& drawn = data->CmdLists[l]->VtxBuffer;
        for (int start = 0; start + expected.Size <= drawn.Size; ++start) {
            const ImVec2 shift(drawn[start].pos.x - expected[0].pos.x, drawn[start].pos.y - expected[0].pos.y);
            bool same = true;
            for (int k = 0; k < expected.Size && same; ++k) {
                const ImDrawVert& a = drawn[start + k];
                const ImDrawVert& b = expected[k];
                same = a.col == b.col && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
                       std::fabs(a.pos.x - b.pos.x - shift.x) < 0.01f && std::fabs(a.pos.y - b.pos.y - shift.y) < 0.01f;
            }
            count += same ? 1 : 0;
        }
    }
    return count;
}

// The text drawn anywhere in the frame in the font at its own size and this colour.
inline bool drewTextAnywhere(ImFont* font, ImU32 colour, std::string_view text) {
    return timesDrawn(font, colour, text) > 0;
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
