// The read-back of the commands' and Store apps' states runs on a worker after the first frame of start-up
// and after every batch. Tests that count started processes, or look at those states, let it run and finish
// first (start-up's is started here when no frame has started it yet).
#pragma once

#include <chrono>
#include <thread>

#include "app/app.h"
#include "wait_until.h"

// True once no read-back runs; false, and the test failed, after a generous deadline.
inline bool waitForReadBacks(App& app, std::chrono::seconds limit = std::chrono::seconds(60)) {
    if (app.readBacks.startPending) {
        app.startReadBacks();
    }
    return waitUntil("the read-back of the commands' states to end", [&] { return !app.readBacks.worker.running(); },
                     limit);
}
