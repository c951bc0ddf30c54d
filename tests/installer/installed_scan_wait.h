// App::initialize starts the installed-packages scan on a worker. Tests that count started processes, or
// hand the scan's thread to a worker of their own, let it finish first.
#pragma once

#include <chrono>
#include <thread>

#include "app/app.h"

// True once the scan has published its result; false after a generous deadline.
inline bool waitForInstalledScan(App& app, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!app.installedScanReady()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
