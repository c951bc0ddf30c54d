// One background worker of a kind: the batch, the side task (an install or turning System Restore on) or the
// installed-packages scan. At most one of a kind runs; the UI thread starts it and joins it in the first
// frame after it has finished, so a join never waits in practice.
//
// How a worker shares the App without a mutex: it writes its results first, and its very last write is the
// slot's flag, a sequentially consistent exchange. The UI thread reads a worker's results only once
// running() says false, and starts a worker only when the last one of its kind has finished.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class WorkerSlot {
public:
    WorkerSlot() = default;
    // Waits for a worker that still runs, so that its work is complete before the App goes.
    ~WorkerSlot() { join(); }
    WorkerSlot(const WorkerSlot&) = delete;
    WorkerSlot& operator=(const WorkerSlot&) = delete;

    // True from start() until the body has written its results.
    bool running() const { return running_.load(); }
    // A thread that has not been joined yet, running or finished.
    bool holdsThread() const { return thread_.joinable(); }

    // Runs `body` on a new thread, unless a worker of this slot runs; a finished one not yet joined is
    // joined first. When the body returns, the flag falls (its last write) and then `onFinished`, if set,
    // runs on the worker, to wake the frame loop. False when a worker runs or no thread could be started.
    bool start(std::function<void()> body);

    // The housekeeping's step: joins a worker that has finished, and leaves one that runs alone. True when
    // it joined one.
    bool joinIfFinished();
    // Waits for the worker, if there is one.
    void join();

    // Called on the worker right after the flag falls; set once, before the first start.
    std::function<void()> onFinished;

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};
