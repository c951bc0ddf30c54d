#include "app/worker_slot.h"

#include <system_error>
#include <utility>

bool WorkerSlot::start(std::function<void()> body) {
    if (running_.load()) {
        return false;
    }
    joinIfFinished();
    running_.exchange(true);
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            // Each body catches what it can report; anything else must still not end the process, and the
            // flag must still fall.
            try {
                body();
            } catch (...) {
            }
            // The last write of the worker: everything the body wrote is visible to whoever sees this.
            running_.exchange(false);
            if (onFinished) {
                onFinished();
            }
        });
    } catch (const std::system_error&) {
        running_.exchange(false);
        return false;
    }
    return true;
}

bool WorkerSlot::joinIfFinished() {
    if (running_.load() || !thread_.joinable()) {
        return false;
    }
    thread_.join();
    return true;
}

void WorkerSlot::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}
