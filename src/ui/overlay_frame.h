// The frame every overlay shares: a full-window layer that dims everything beneath it, with one centred
// panel.
#pragma once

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
