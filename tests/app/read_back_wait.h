// App::initialize, and the end of every batch, start the read-back of the commands' and Store apps' states on
// a worker. Tests that count started processes, or look at those states, let it finish first.
#pragma once

#include <chrono>
#include <thread>

#include "app/app.h"

// True once no read-back runs; false after a generous deadline.
inline bool waitForReadBacks(App& app, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (app.readBacks.worker.running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
