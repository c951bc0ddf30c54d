#include "app/inventory_task.h"

#include <system_error>
#include <thread>
#include <utility>

bool InventoryTask::start(std::function<HardwareSummary()> query) {
    if (shared_) {
        return false;
    }
    shared_ = std::make_shared<Shared>();
    shared_->running.store(true);
    try {
        // The thread owns the block as much as the App does: left behind at shutdown, it still writes into
        // memory that is its own.
        std::thread([shared = shared_, query = std::move(query), hook = onFinished] {
            HardwareSummary summary;
            try {
                summary = query();
            } catch (...) {
                summary = HardwareSummary{};  // the fallbacks; nothing may leave the thread
            }
            shared->summary = std::move(summary);
            shared->finished.store(true);
            shared->running.store(false);
            if (hook) {
                hook();
            }
        }).detach();
    } catch (const std::system_error&) {
        shared_->running.store(false);
        shared_->finished.store(true);  // no worker: the fallbacks are the result
    }
    return true;
}

bool InventoryTask::running() const {
    return shared_ && shared_->running.load();
}

bool InventoryTask::finished() const {
    return shared_ && shared_->finished.load();
}

const HardwareSummary& InventoryTask::result() const {
    static const HardwareSummary fallbacks;
    return finished() ? shared_->summary : fallbacks;
}

bool InventoryTask::waitFor(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
