// The one worker type behind the batch, the side task and the installed scan: one worker at a time, the
// flag as the worker's last write, the join of a finished worker only, and the hook that wakes the loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/worker_slot.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

TEST(WorkerSlot, OneWorkerAtATimeAndItsResultsAreInPlaceWhenTheFlagFalls) {
    WorkerSlot slot;
    EXPECT_FALSE(slot.running());
    EXPECT_FALSE(slot.holdsThread());

    std::atomic<bool> release{false};
    int result = 0;
    ASSERT_TRUE(slot.start([&] {
        waitUntil("the test to release the worker", [&] { return release.load(); });
        result = 42;
    }));
    EXPECT_TRUE(slot.running());
    EXPECT_FALSE(slot.start([] {})) << "a second worker of the kind waits for the first";
    EXPECT_FALSE(slot.joinIfFinished()) << "a running worker is left alone";

    release.store(true);
    spinUntil("the worker's flag to fall", [&] { return !slot.running(); });
    EXPECT_EQ(result, 42) << "written before the flag fell";
    EXPECT_TRUE(slot.holdsThread());
    EXPECT_TRUE(slot.joinIfFinished());
    EXPECT_FALSE(slot.holdsThread());
    EXPECT_FALSE(slot.joinIfFinished());
}

TEST(WorkerSlot, AFinishedWorkerNotYetJoinedMakesWayForTheNext) {
    WorkerSlot slot;
    std::atomic<int> runs{0};
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(slot.start([&] { ++runs; }));
        spinUntil("the worker's flag to fall", [&] { return !slot.running(); });
    }
    slot.join();
    EXPECT_EQ(runs.load(), 50);
}

TEST(WorkerSlot, TheHookRunsAfterTheFlagHasFallen) {
    WorkerSlot slot;
    std::atomic<bool> sawRunning{true};
    std::atomic<bool> called{false};
    slot.onFinished = [&] {
        sawRunning.store(slot.running());
        called.store(true);
    };
    ASSERT_TRUE(slot.start([] {}));
    slot.join();
    EXPECT_TRUE(called.load());
    EXPECT_FALSE(sawRunning.load());
}

}  // namespace
