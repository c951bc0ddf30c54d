/*
 * Under one mutex, publish swaps in the frame's nodes, counts the frame in `serial` and wakes
 * waiters; clear empties the tree but keeps `serial`; and requests queue until takeRequests swaps
 * them all out, leaving an empty queue.
 */
#include "app/accessibility_table.h"

#include <chrono>

void AccessibilityTable::publish(std::vector<AccessibleNode>& nodes, ImGuiID focused) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frame_.nodes.swap(nodes);
        frame_.focused = focused;
        ++frame_.serial;
    }
    published_.notify_all();
}

void AccessibilityTable::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    frame_.nodes.clear();
    frame_.focused = 0;
}

bool AccessibilityTable::waitForFrame(unsigned milliseconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate tests for nodes, not the serial, so an empty tree published after clear()
    // still counts as none and the wait runs to its limit.
    return published_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !frame_.nodes.empty(); });
}

void AccessibilityTable::request(AutomationRequest request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
}

std::vector<AutomationRequest> AccessibilityTable::takeRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<AutomationRequest> taken;
    taken.swap(requests_);
    return taken;
}
