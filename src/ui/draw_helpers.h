// The easing rule and the drawing primitives every page uses. They keep no state: persistent animation
// values live in App.
#pragma once

#include "imgui.h"

// Eases `current` towards `target`: current + (target - current) * (1 - exp(-rate * 6 * dt)), with the
// frame time clamped to 50 ms so that a stalled frame never jumps an animation.
float approach(float current, float target, float rate);

// A sharp-cornered rectangle; the outline only when the thickness is above 0.
void drawPanel(ImDrawList* drawList, ImVec2 topLeft, ImVec2 size, ImU32 fill, ImU32 border, float borderThickness);

// A button with its label centred; the fill lightens 8 % towards the primary text colour when hovered.
// A border colour of 0 draws no outline. Returns true when clicked this frame, or pressed by the keyboard or
// a screen reader: it is recorded as a button named by its label (app/frame_controls.h).
bool drawButton(ImDrawList* drawList, const char* id, ImVec2 topLeft, ImVec2 size, const char* label, ImU32 fill,
                ImU32 labelColour, ImU32 border, ImFont* font);

// Takes up exactly `size` at `topLeft` in the current window's layout and leaves the cursor right below it,
// without the style's item spacing, so that blocks laid out one after another (cards, rows) touch.
void reserveBlock(ImVec2 topLeft, ImVec2 size);

// A text link that acts as a button ("Clear", "Cancel"). Returns true when clicked this frame, or pressed by
// the keyboard or a screen reader.
bool drawTextButton(const char* id, ImVec2 topLeft, const char* label, ImU32 colour, ImU32 hoverColour, ImFont* font);

// A faint full ring with a bright arc of 0.8 turn running round it at 4.2 radians per second.
void drawSpinner(ImDrawList* drawList, ImVec2 centre, float radius, float thickness, ImU32 colour);

// Bars of the last samples of a ring buffer (percent), oldest first, the live value as the newest bar;
// `writePos` is the slot the next sample goes to, `phase` (0..1) slides the bars left between samples.
void drawHistoryBars(ImDrawList* drawList, ImVec2 topLeft, ImVec2 size, const float* ring, int ringLength, int writePos,
                     ImU32 colour, float scale, float phase, float currentValue);
