// Every worker wakes the frame loop once it has finished, and only after its completion flag says so: a loop
// woken earlier would find the flag unchanged, sleep again, and leave the results unshown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/app.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_process.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

class WorkerWake : public ::testing::Test {
protected:
    WorkerWake() {
        fake::resetSystem();
        fake::resetProcesses();
        fake::useRegShell();
        fake::resetRestorePoints();
        fake::resetElevation();
        data.markWhatsNewSeen();
        app.isAdmin = true;
        // What the frame loop's wake sees of the worker that calls it: each slot's hook, as the App set it,
        // is wrapped to look at its own slot (the scan and the read-back of start-up run side by side).
        app.setWorkerFinishedHook([this] { ++wakes; });
        const auto watch = [](WorkerSlot& slot, std::atomic<bool>& wasDone) {
            slot.onFinished = [&slot, &wasDone, hook = slot.onFinished] {
                wasDone = wasDone && !slot.running();
                hook();
            };
        };
        watch(app.batch.worker, batchWasDone);
        watch(app.sideTask.worker, sideTaskWasDone);
        watch(app.scan.worker, scanWasDone);
        watch(app.readBacks.worker, readBackWasDone);
        app.inventory.onFinished = [this, hook = app.inventory.onFinished] {
            inventoryWasDone = inventoryWasDone && app.inventory.finished();
            hook();
        };
        // The two start-up workers start together; the scan's winget answers once the inventory is in, so
        // every wake checks the inventory's flag after it fell, whichever of the two wakes first.
        fake::setProcessResponder([this](const fake::ProcessCall&) {
            app.inventory.waitFor(30s);
            return fake::ProcessReply{};
        });
        app.initialize();
    }
    // Until the worker's flag has fallen, then one frame's housekeeping joins it (and with it its wake).
    void finish(const WorkerSlot& worker) {
        ASSERT_TRUE(waitUntil("a worker's flag to fall", [&] { return !worker.running(); }, 30s));
        app.runHousekeeping();
    }

    ScopedDataFolder data;
    std::atomic<int> wakes{0};
    std::atomic<bool> batchWasDone{true};
    std::atomic<bool> sideTaskWasDone{true};
    std::atomic<bool> scanWasDone{true};
    std::atomic<bool> inventoryWasDone{true};
    std::atomic<bool> readBackWasDone{true};
    App app;
};

TEST_F(WorkerWake, EachWorkerWakesTheLoopOnceAfterItsFlag) {
    // The hardware inventory and the installed-packages scan that initialize started, side by side.
    ASSERT_TRUE(app.inventory.waitFor(30s));
    finish(app.scan.worker);
    waitUntil("the inventory's and the scan's wakes", [&] { return wakes.load() >= 2; }, 30s);
    EXPECT_EQ(wakes.load(), 2);
    EXPECT_TRUE(inventoryWasDone.load());
    // From here on one worker runs at a time: the read-back a later frame starts.
    wakes -= 1;
    app.startReadBacks();
    finish(app.readBacks.worker);
    EXPECT_EQ(wakes.load(), 2);

    // A batch, which reads every state again itself: no read-back follows it.
    app.startJob({app.catalog.indexOf("telemetry_allowtelemetry")}, false);
    finish(app.batch.worker);
    EXPECT_TRUE(batchWasDone.load());
    EXPECT_FALSE(app.readBacks.worker.holdsThread());
    EXPECT_EQ(wakes.load(), 3);

    app.enableSystemRestore();
    finish(app.sideTask.worker);
    EXPECT_EQ(wakes.load(), 4);

    // An install that succeeds (winget exits 0) asks for a rescan, which the next frame starts and which wakes
    // in turn.
    fake::setProcessResponder([](const fake::ProcessCall&) { return fake::ProcessReply{"", 0, false}; });
    app.startAppInstall(0);
    finish(app.sideTask.worker);
    EXPECT_FALSE(app.scan.rescanRequested.load());  // the frame above took the request
    finish(app.scan.worker);
    EXPECT_EQ(wakes.load(), 6);

    EXPECT_TRUE(sideTaskWasDone.load());
    EXPECT_TRUE(scanWasDone.load());
    EXPECT_TRUE(readBackWasDone.load());
}

}  // namespace
