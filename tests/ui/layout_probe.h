// What a frame laid out, checked as a user would see it: every control (an item that takes the mouse) and
// every line of text, read from Dear ImGui's item hooks and from the draw data, and the faults among them: two
// controls on one spot, two texts on one spot, anything cut by the window's edge or by the side of its list, a
// control the mouse cannot reach because the window's frame takes that spot.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/window_geometry.h"
#include "imgui.h"
#include "imgui_hooks/item_hooks.h"
#include "imgui_internal.h"

namespace layoutprobe {

// Less than this much overlap is the antialiasing of two edges that meet.
constexpr float kSlack = 1.5f;
// A border on the last pixel row of a list, with its antialiasing, at a scale that rounds the list's edge.
constexpr float kEdgeSlack = 2.0f;

inline std::string describe(const ImRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", r.Min.x, r.Min.y, r.Max.x, r.Max.y);
    return text;
}

inline bool overlap(const ImRect& a, const ImRect& b) {
    return std::min(a.Max.x, b.Max.x) - std::max(a.Min.x, b.Min.x) > kSlack &&
           std::min(a.Max.y, b.Max.y) - std::max(a.Min.y, b.Min.y) > kSlack;
}

inline ImRect clipped(const ImRect& r, const ImRect& clip) {
    ImRect c = r;
    c.ClipWithFull(clip);
    return c;
}

inline bool empty(const ImRect& r) {
    return r.GetWidth() <= 0.5f || r.GetHeight() <= 0.5f;
}

// The window that owns a draw list of the last frame.
inline ImGuiWindow* windowOf(const ImDrawList* list) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (w->DrawList == list) {
            return w;
        }
    }
    return nullptr;
}

// In the layer: under `top` when it is given (an overlay), else anywhere but in an overlay.
inline bool inLayer(const ImGuiWindow* w, const ImGuiWindow* top, const std::vector<const ImGuiWindow*>& overlays) {
    if (w == nullptr) {
        return false;
    }
    if (top != nullptr) {
        return w->RootWindow == top;
    }
    return std::find(overlays.begin(), overlays.end(), w->RootWindow) == overlays.end();
}

// A line of text as drawn: the glyphs of one colour that follow each other on one line, as one box, and that box
// clipped as it shows.
struct TextLine {
    ImRect drawn;
    ImRect shown;
    ImGuiWindow* window = nullptr;
};

// Glyph quads are written as (v, v+1, v+2, v, v+2, v+3) over four corners with the texture's own corners; a
// filled shape's use the white texel. Every primitive writes whole triangles, so quads start on one.
inline std::vector<TextLine> textLines(const ImDrawList* list, ImGuiWindow* window) {
    std::vector<TextLine> lines;
    const ImVec2 white = ImGui::GetDrawListSharedData()->TexUvWhitePixel;
    bool open = false;
    TextLine line;
    ImRect last;
    ImU32 colour = 0;
    const auto close = [&] {
        if (open && !empty(line.shown)) {
            lines.push_back(line);
        }
        open = false;
    };
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        const ImRect clip(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w);
        const unsigned end = cmd.IdxOffset + cmd.ElemCount;
        for (unsigned i = cmd.IdxOffset; i + 3 <= end;) {
            const ImDrawIdx* idx = &list->IdxBuffer[static_cast<int>(i)];
            const unsigned a = idx[0];
            const bool quad = i + 6 <= end && idx[1] == a + 1 && idx[2] == a + 2 && idx[3] == a && idx[4] == a + 2 &&
                              idx[5] == a + 3;
            if (!quad) {
                i += 3;
                continue;
            }
            i += 6;
            const ImDrawVert* v = &list->VtxBuffer[static_cast<int>(cmd.VtxOffset + a)];
            const bool glyph = v[0].uv.x != white.x && v[0].uv.x != v[1].uv.x && v[0].col == v[2].col &&
                               v[0].pos.y == v[1].pos.y && v[0].pos.x == v[3].pos.x;
            if (!glyph) {
                continue;
            }
            const ImRect box(v[0].pos, v[2].pos);
            const bool sameLine = open && v[0].col == colour && box.Min.x >= last.Min.x - 0.5f &&
                                  box.Min.y < line.drawn.Max.y && box.Max.y > line.drawn.Min.y &&
                                  box.Min.x - last.Max.x < 2.0f * box.GetHeight() + 4.0f;
            if (!sameLine) {
                close();
                line = TextLine{box, ImRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX), window};
                open = true;
                colour = v[0].col;
            }
            line.drawn.Add(box);
            const ImRect seen = clipped(box, clip);
            if (!empty(seen)) {
                line.shown.Add(seen);
            }
            last = box;
        }
    }
    close();
    return lines;
}

// The faults of the last frame's layer in a window of `size` at `scale`: everything the user could not see or
// reach as it is meant to be.
inline std::vector<std::string> faults(ImVec2 size, float scale, const ImGuiWindow* top,
                                       const std::vector<const ImGuiWindow*>& overlays) {
    std::vector<std::string> found;
    const ImRect screen(0.0f, 0.0f, size.x, size.y);
    const ImRect inside(-kSlack, -kSlack, size.x + kSlack, size.y + kSlack);
    const ImDrawData* data = ImGui::GetDrawData();
    std::vector<TextLine> lines;
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        ImGuiWindow* window = windowOf(list);
        if (window == nullptr) {
            continue;
        }
        // Nothing is cut by the window's edge; in a list, nothing by its sides (its top and bottom scroll).
        const bool scrolls = (window->Flags & ImGuiWindowFlags_ChildWindow) != 0;
        const ImRect bounds = scrolls ? ImRect(window->InnerClipRect.Min.x - kSlack, -FLT_MAX, window->InnerClipRect.Max.x + kSlack,
                                               FLT_MAX)
                                      : inside;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (!bounds.Contains(v.pos) || (!scrolls && !inside.Contains(v.pos))) {
                found.push_back(std::string(window->Name) + " draws at (" + std::to_string(v.pos.x) + ", " +
                                std::to_string(v.pos.y) + "), outside " + (scrolls ? "its sides" : "the window"));
                break;
            }
        }
        if (inLayer(window, top, overlays)) {
            std::vector<TextLine> own = textLines(list, window);
            lines.insert(lines.end(), own.begin(), own.end());
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (overlap(lines[i].shown, lines[j].shown)) {
                found.push_back("text " + describe(lines[i].shown) + " in " + lines[i].window->Name + " overlaps text " +
                                describe(lines[j].shown) + " in " + lines[j].window->Name);
            }
        }
    }

    // The controls: items that take the mouse, as much of them as shows, in windows that were drawn. Windows
    // register as items themselves, a child region as an item of its parent too; a control meant to lie under
    // others (a card, under its links) is let be.
    std::vector<ImGuiID> windowIds;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        windowIds.push_back(w->ID);
        windowIds.push_back(w->ChildId);
    }
    std::vector<RecordedItem> controls;
    for (const RecordedItem& item : recordedItems()) {
        const ImRect shown = clipped(item.rect, item.clip);
        if (empty(shown) || item.window == nullptr || !item.window->Active || !inLayer(item.window, top, overlays) ||
            std::find(windowIds.begin(), windowIds.end(), item.id) != windowIds.end()) {
            continue;
        }
        RecordedItem c = item;
        c.rect = shown;
        controls.push_back(c);
        const ImVec2 centre = shown.GetCenter();
        const WindowZone zone =
            windowZoneAt(ScreenPoint{static_cast<int>(centre.x), static_cast<int>(centre.y)},
                         WindowSize{static_cast<int>(size.x), static_cast<int>(size.y)}, scale, false);
        if (zone != WindowZone::Client) {
            found.push_back("control " + describe(shown) + " in " + item.window->Name +
                            " lies where the window's frame takes the mouse");
        }
        if (!screen.Contains(shown)) {
            found.push_back("control " + describe(shown) + " in " + item.window->Name + " is cut by the window");
        }
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const RecordedItem& a = controls[i];
            const RecordedItem& b = controls[j];
            const bool under = a.window == b.window && ((a.flags | b.flags) & ImGuiItemFlags_AllowOverlap) != 0;
            if (!under && overlap(a.rect, b.rect)) {
                found.push_back("control " + describe(a.rect) + " in " + a.window->Name + " overlaps control " +
                                describe(b.rect) + " in " + b.window->Name);
            }
        }
    }
    return found;
}

// The lowest point anything of the window's own draw list reaches, and the bottom of what it shows: a list
// scrolled to its end shows its last line whole.
inline float lowestDrawn(const ImGuiWindow* window) {
    float lowest = -FLT_MAX;
    for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
        lowest = std::max(lowest, v.pos.y);
    }
    return lowest;
}

}  // namespace layoutprobe
