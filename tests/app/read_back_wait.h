// The read-back of the commands' and Store apps' states runs on a worker after the first frame of start-up
// and after every batch. Tests that count started processes, or look at those states, let it run and finish
// first (start-up's is started here when no frame has started it yet).
#pragma once

#include <chrono>
#include <thread>

#include "app/app.h"

// True once no read-back runs; false after a generous deadline.
inline bool waitForReadBacks(App& app, std::chrono::seconds limit = std::chrono::seconds(60)) {
    if (app.readBacks.startPending) {
        app.startReadBacks();
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (app.readBacks.worker.running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
