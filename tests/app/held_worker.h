// A worker that holds its slot until released: how a test looks at the interface while a batch, an install
// or a scan runs, without running a real one.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "app/worker_slot.h"
#include "wait_until.h"

class HeldWorker {
public:
    explicit HeldWorker(WorkerSlot& slot) : slot_(slot) {
        started_ = slot_.start(
            [this] { waitUntil("the test to release its held worker", [this] { return released_.load(); }); });
    }
    ~HeldWorker() { release(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

    bool started() const { return started_; }
    // Lets the worker end and waits until it has.
    void release() {
        released_.store(true);
        slot_.join();
    }

private:
    WorkerSlot& slot_;
    std::atomic<bool> released_{false};
    bool started_ = false;
};
