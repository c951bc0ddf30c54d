#include "app/inventory_task.h"

#include <system_error>
#include <thread>
#include <utility>

#include "engine/command_runner.h"

bool InventoryTask::start(std::function<HardwareSummary(const std::atomic<int>& stop)> query) {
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
                summary = query(shared->stop);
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

void InventoryTask::stop() {
    if (shared_) {
        shared_->stop.store(static_cast<int>(StopRequest::EndChild));
    }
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
