// Every item Dear ImGui lays out, as the native tests see it through the library's hooks for a test engine
// (built into the native build's Dear ImGui only; the program never turns them on). A test starts recording,
// draws a frame and reads what was laid out where.
#pragma once

#include <vector>

#include "imgui.h"
#include "imgui_internal.h"

struct RecordedItem {
    ImGuiID id = 0;
    ImRect rect;           // where the item takes the mouse
    ImRect clip;           // the clip rectangle of its window when it was laid out
    ImGuiWindow* window = nullptr;
    ImGuiItemFlags flags = 0;  // ImGuiItemFlags_AllowOverlap for an item meant to lie under others
};

// Clears the record and has the current context report every item from now on.
void startRecordingItems();
void stopRecordingItems();
const std::vector<RecordedItem>& recordedItems();
