// A worker that holds its slot until released: how a test looks at the interface while a batch, an install
// or a scan runs, without running a real one.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "app/worker_slot.h"

class HeldWorker {
public:
    explicit HeldWorker(WorkerSlot& slot) : slot_(slot) {
        started_ = slot_.start([this] {
            while (!released_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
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
