// The hardware inventory's worker. It waits on a process that asks WMI, which answers within a second on a
// healthy machine but may take the process's whole time limit when it is wedged, so a shutdown never waits
// for an answer: it asks the worker to stop (which ends that process at once) and waits only for that. The
// worker keeps what it writes (its result, its flags and the stop) in a block it shares with the App, so that
// one that still had to be left behind would write into memory that is its own.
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

    // Runs `query` on a new thread, once, with the task's stop (a StopRequest) to watch; false when it was
    // started before. When no thread can be started the task is finished at once, with the fallbacks as its
    // result.
    bool start(std::function<HardwareSummary(const std::atomic<int>& stop)> query);
    // Asks a running query to end what it started and return; its result is then whatever it had.
    void stop();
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
        std::atomic<int> stop{0};
        HardwareSummary summary;  // the worker's until `finished` is set, its last write
    };
    std::shared_ptr<Shared> shared_;
};
