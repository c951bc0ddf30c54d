// The frame both batch overlays share: a full-window layer that dims everything beneath it, with one
// centred panel.
#pragma once

#include "imgui.h"

struct OverlayPanel {
    ImVec2 topLeft;
    ImVec2 size;
};

// Begins the overlay window over the whole viewport and dims it. Every call is paired with endOverlay.
void beginOverlay(const char* id);
// Draws the centred panel, at most capWidth x capHeight and 160s x 140s smaller than the window.
OverlayPanel drawOverlayPanel(float windowWidth, float windowHeight, float capWidth, float capHeight, float scale);
void endOverlay();
