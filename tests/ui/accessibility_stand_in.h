// A stand-in for the window's side of UI Automation: it says whether a client listens, holds the table the
// frames publish into, and keeps the events the frames raise.
#pragma once

#include <utility>
#include <vector>

#include "app/accessibility_table.h"

class StandInHost : public AccessibilityHost {
public:
    bool clientsListening() override { return listening; }
    AccessibilityTable& table() override { return tree; }
    void focusChanged(ImGuiID id) override { focusEvents.push_back(id); }
    void liveTextChanged(ImGuiID id) override { liveEvents.push_back(id); }
    void toggleChanged(ImGuiID id, bool on) override { toggleEvents.emplace_back(id, on); }

    bool listening = true;
    AccessibilityTable tree;
    std::vector<ImGuiID> focusEvents;
    std::vector<ImGuiID> liveEvents;
    std::vector<std::pair<ImGuiID, bool>> toggleEvents;
};
