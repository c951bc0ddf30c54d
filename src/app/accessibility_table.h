// The meeting point of the frame loop and a UI Automation provider. The provider answers a screen reader on
// threads of UI Automation's own, at any moment, while the frame loop draws: the loop publishes the tree of the
// last frame's controls here, and the provider reads it, both under one lock. What a client asks of a control
// (press it, toggle it, focus it) waits here for the next frame, which does it as the keyboard would.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/frame_controls.h"

// What a client asks of a control.
enum class AutomationAction : uint8_t { Press, Focus };

struct AutomationRequest {
    AutomationAction action = AutomationAction::Press;
    ImGuiID id = 0;
};

// The tree of one frame.
struct AccessibleFrame {
    std::vector<AccessibleNode> nodes;
    ImGuiID focused = 0;
    uint64_t serial = 0;  // counts the frames published; 0: none yet
};

class AccessibilityTable {
public:
    // Takes the frame's nodes (the caller's vector gets the previous ones back, to be reused).
    void publish(std::vector<AccessibleNode>& nodes, ImGuiID focused);
    // Drops the tree: nobody listens any more.
    void clear();
    // Calls `read` with the last frame's tree, under the lock.
    template <class Read>
    auto read(Read&& read) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return read(frame_);
    }
    // Waits up to `milliseconds` for a tree to be there (the first, or the first after clear()); true when
    // there is one.
    bool waitForFrame(unsigned milliseconds) const;

    void request(AutomationRequest request);
    std::vector<AutomationRequest> takeRequests();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable published_;
    AccessibleFrame frame_;
    std::vector<AutomationRequest> requests_;
};

// The window's side, which the App tells about each frame (app/accessibility_win32.cpp; a stand-in in tests).
class AccessibilityHost {
public:
    virtual ~AccessibilityHost() = default;
    // Whether a client listens: asked at the start of every frame, and the tree is built only then.
    virtual bool clientsListening() = 0;
    virtual AccessibilityTable& table() = 0;
    // Raised on the frame loop's thread, after the frame that changed it has been published.
    virtual void focusChanged(ImGuiID id) = 0;
    virtual void liveTextChanged(ImGuiID id) = 0;
    virtual void toggleChanged(ImGuiID id, bool on) = 0;
};
