// App::initialize starts the installed-packages scan on a worker. Tests that count started processes, or
// hand the scan's thread to a worker of their own, let it finish first.
#pragma once

#include <chrono>
#include <thread>

#include "app/app.h"
#include "wait_until.h"

// True once the scan has published its result; false, and the test failed, after a generous deadline.
inline bool waitForInstalledScan(App& app, std::chrono::seconds limit = std::chrono::seconds(60)) {
    return waitUntil("the installed-packages scan to publish its result", [&] { return app.installedScanReady(); },
                     limit);
}
