// The frame every overlay shares: a full-window layer that dims everything beneath it, with one centred
// panel.
#pragma once

#include <string_view>

#include "imgui.h"

struct OverlayPanel {
    ImVec2 topLeft;
    ImVec2 size;
};

// Begins the overlay window over the whole viewport and dims it with `dim`. Every call is paired with
// endOverlay.
void beginOverlay(const char* id, ImU32 dim = IM_COL32(0, 0, 0, 180));
// Draws the centred panel, at most capWidth x capHeight and 160s x 140s smaller than the window.
OverlayPanel drawOverlayPanel(float windowWidth, float windowHeight, float capWidth, float capHeight, float scale);
void endOverlay();
// The scrolling list of an overlay's rows: a child region `id` at `topLeft` of `size`, which the keyboard's
// arrows walk and a screen reader reads as a list named `name`. Every call is paired with endOverlayList.
void beginOverlayList(const char* id, ImVec2 topLeft, ImVec2 size, std::string_view name);
void endOverlayList();
