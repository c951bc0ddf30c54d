// The hardware inventory's worker. WMI answers within a second on a healthy machine, but a wedged WMI
// service can hold a call for minutes, so this worker is the one the program never waits on for long: it
// keeps what it writes (its result and its flag) in a block it shares with the App, and a shutdown that finds
// it still running waits a few seconds and then leaves it behind, to end with the process.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "app/machine_readings.h"

class InventoryTask {
public:
    InventoryTask() = default;
    InventoryTask(const InventoryTask&) = delete;
    InventoryTask& operator=(const InventoryTask&) = delete;

    // Runs `query` on a new thread, once; false when it was started before. When no thread can be started
    // the task is finished at once, with the fallbacks as its result.
    bool start(std::function<HardwareSummary()> query);
    // True from start() until the result is written.
    bool running() const;
    // The worker has written its result, which may be read from then on.
    bool finished() const;
    const HardwareSummary& result() const;
    // Waits at most `limit` for a running worker to finish; true when none runs any more.
    bool waitFor(std::chrono::milliseconds limit) const;

    // Called on the worker right after it has finished; set before start().
    std::function<void()> onFinished;

private:
    struct Shared {
        std::atomic<bool> running{false};
        std::atomic<bool> finished{false};
        HardwareSummary summary;  // the worker's until `finished` is set, its last write
    };
    std::shared_ptr<Shared> shared_;
};
