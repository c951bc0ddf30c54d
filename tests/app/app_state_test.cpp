// The App's start-up sizing, the Selection, the housekeeping joins and the destructor's wait for workers.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/app.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

// The fixture declares data before app, so the scoped data folder exists before App is
// constructed. Members are destroyed in reverse order, so the folder also outlives the App at
// teardown. The constructor body then marks what's new as seen in that folder and calls
// initialize().
class AppState : public ::testing::Test {
protected:
    AppState() {
        data.markWhatsNewSeen();
        app.initialize();
    }
    // Writes the state through the atomic's store, cast to int32_t because states holds integers.
    // index is not checked here, so it must be below the catalog size.
    void setState(size_t index, TweakState state) { app.catalog.states[index].store(static_cast<int32_t>(state)); }
    // initialize() consumes a pending selection: never the one of a real data folder.
    ScopedDataFolder data;
    App app;
};

// A bare App that was never initialized shows the values its constructor leaves: no fonts, no logo
// texture, no worker thread, and the dashboard page.
TEST(AppConstruction, FieldsStartAtTheirInitialValues) {
    App app;
    EXPECT_FALSE(app.closeRequested);
    EXPECT_EQ(app.hardware.cpuName, "Unknown");
    EXPECT_EQ(app.hardware.memoryText, "Unknown");
    EXPECT_EQ(app.hardware.userName, "User");
    EXPECT_EQ(app.dpiScale, 1.0f);
    EXPECT_EQ(app.page, Page::Dashboard);
    EXPECT_EQ(app.pageTransition, 1.0f);
    EXPECT_EQ(app.overlay, Overlay::None);
    EXPECT_EQ(app.sideTask.installingAppIndex, -1);
    EXPECT_EQ(app.batch.restorePointStatus, RestorePointStatus::Unavailable);
    EXPECT_FALSE(app.batch.worker.running());
    EXPECT_FALSE(app.installedScanReady());
    EXPECT_FALSE(app.batch.worker.holdsThread());
    EXPECT_STREQ(app.searchText, "");
    EXPECT_EQ(app.fontBody, nullptr);
    EXPECT_EQ(app.logo.texture, nullptr);
}

// initialize() sizes every per-tweak sequence to the tweak count, so any index valid in
// catalog.tweaks is valid in all of them, and nothing starts staged.
TEST_F(AppState, InitializeSizesEveryPerTweakSequenceToTheCatalog) {
    const size_t n = app.catalog.tweaks.size();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(app.catalog.states.size(), n);
    EXPECT_EQ(app.staged.size(), n);
    EXPECT_EQ(app.cards.expanded.size(), n);
    EXPECT_EQ(app.cards.checkAnim.size(), n);
    EXPECT_EQ(app.cards.expandAnim.size(), n);
    EXPECT_EQ(app.cards.hoverAnim.size(), n);
    EXPECT_EQ(app.stagedCount(), 0);
}

// staged holds one flag per tweak, and stagedIndices() lists the set flags in ascending index
// order whatever order they were set in: 7, then 2, then the last index gives {2, 7, last}. The
// test needs more than eight tweaks in the catalog.
TEST_F(AppState, StagedIndicesAreInCatalogOrderAndClearStagedEmptiesThem) {
    app.staged[7] = 1;
    app.staged[2] = 1;
    app.staged[app.staged.size() - 1] = 1;
    EXPECT_EQ(app.stagedCount(), 3);
    EXPECT_EQ(app.stagedIndices(), (std::vector<int>{2, 7, static_cast<int>(app.staged.size()) - 1}));
    app.clearStaged();
    EXPECT_EQ(app.stagedCount(), 0);
    EXPECT_TRUE(app.stagedIndices().empty());
}

// Of the seven ids, those matching no tweak and the empty one are dropped, as is Applied tweak 1.
// The repeated first id stages tweak 0 once. Tweak 2, in the Unknown state, is staged like a
// NotApplied one, so the result is {0, 2}.
TEST_F(AppState, StageIdsSkipsUnknownIdsAndAppliedTweaks) {
    const std::string first = app.catalog.tweaks[0].id;
    const std::string second = app.catalog.tweaks[1].id;
    const std::string third = app.catalog.tweaks[2].id;
    setState(0, TweakState::NotApplied);
    setState(1, TweakState::Applied);
    setState(2, TweakState::Unknown);

    app.stageIds({"no_such_tweak", first, "", second, third, "NO_SUCH", first});

    EXPECT_EQ(app.stagedIndices(), (std::vector<int>{0, 2}));
}

TEST_F(AppState, StageIdsWithOnlyAppliedTweaksStagesNothing) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < 4; ++i) {
        setState(i, TweakState::Applied);
        ids.push_back(app.catalog.tweaks[i].id);
    }
    app.stageIds(ids);
    EXPECT_EQ(app.stagedCount(), 0);
}

// holdsThread() staying true while running() is true shows that housekeeping never blocks on a
// live worker. The thread is joined only in the first housekeeping after the flag falls.
TEST_F(AppState, HousekeepingJoinsOnlyWorkersWhoseFlagSaysDone) {
    // The start-up scan ends and is joined first.
    ASSERT_TRUE(waitForInstalledScan(app));
    app.runHousekeeping();
    ASSERT_FALSE(app.scan.worker.holdsThread());

    // A batch worker that finishes only when told to.
    std::atomic<bool> release{false};
    ASSERT_TRUE(app.batch.worker.start(
        [&] { waitUntil("the test to release the batch worker", [&] { return release.load(); }); }));
    app.runHousekeeping();
    EXPECT_TRUE(app.batch.worker.holdsThread());  // still running: left alone, the frame does not wait

    release.store(true);
    // The flag must fall before housekeeping runs, because housekeeping joins a worker only when
    // its flag says it is done.
    ASSERT_TRUE(waitUntil("the batch worker's flag to fall", [&] { return !app.batch.worker.running(); }));
    app.runHousekeeping();
    EXPECT_FALSE(app.batch.worker.holdsThread());

    ASSERT_TRUE(app.sideTask.worker.start([] {}));
    ASSERT_TRUE(waitUntil("the side task's flag to fall", [&] { return !app.sideTask.worker.running(); }));
    app.runHousekeeping();
    EXPECT_FALSE(app.sideTask.worker.holdsThread());
}

// rescanRequested stays set while a scan worker runs. The first housekeeping after that scan ends
// joins it, clears the request and starts a fresh scan.
TEST_F(AppState, HousekeepingStartsARequestedRescanOnceNoScanRuns) {
    // A scan that is still running keeps the request.
    ASSERT_TRUE(waitForInstalledScan(app));
    app.runHousekeeping();
    std::atomic<bool> release{false};
    ASSERT_TRUE(app.scan.worker.start([&] {
        waitUntil("the test to release the scan", [&] { return release.load(); });
        app.scan.completed = true;
    }));
    app.scan.rescanRequested.store(true);
    app.runHousekeeping();
    EXPECT_TRUE(app.scan.rescanRequested.load());
    EXPECT_TRUE(app.scan.worker.holdsThread());

    release.store(true);
    ASSERT_TRUE(waitForInstalledScan(app));
    app.runHousekeeping();  // joins the finished scan, then starts the requested one
    EXPECT_FALSE(app.scan.rescanRequested.load());
    EXPECT_TRUE(app.scan.worker.holdsThread());
    // The test ends with no scan in flight.
    ASSERT_TRUE(waitForInstalledScan(app));
}

// The App is destroyed at the closing brace while the batch worker still sleeps. The worker writes
// into the App through raw, so the destructor has to join it before the members go. finished being
// true afterwards shows that it did.
TEST(AppLifetime, TheDestructorWaitsForAWorkerThatStillRuns) {
    std::atomic<bool> finished{false};
    {
        auto app = std::make_unique<App>();
        App* raw = app.get();
        ASSERT_TRUE(app->batch.worker.start([raw, &finished] {
            std::this_thread::sleep_for(150ms);  // a batch still applying tweaks when the window closes
            raw->batch.results.push_back(JobResult{0, true, "done"});
            finished.store(true);
        }));
        // A second, shorter worker on the side task, which the destructor also has to wait for.
        ASSERT_TRUE(app->sideTask.worker.start([] { std::this_thread::sleep_for(50ms); }));
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace
