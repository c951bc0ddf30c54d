// The App's start-up sizing, the Selection, the housekeeping joins and the destructor's wait for workers.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/app.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"

namespace {

using namespace std::chrono_literals;

class AppState : public ::testing::Test {
protected:
    AppState() {
        data.markWhatsNewSeen();
        app.initialize();
    }
    void setState(size_t index, TweakState state) { app.catalog.states[index].store(static_cast<int32_t>(state)); }
    // initialize() consumes a pending selection: never the one of a real data folder.
    ScopedDataFolder data;
    App app;
};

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
    EXPECT_EQ(app.installingAppIndex, -1);
    EXPECT_EQ(app.restorePointStatus, RestorePointStatus::Unavailable);
    EXPECT_FALSE(app.jobRunning.load());
    EXPECT_FALSE(app.installedScanReady.load());
    EXPECT_FALSE(app.jobThread.joinable());
    EXPECT_STREQ(app.searchText, "");
    EXPECT_EQ(app.fontBody, nullptr);
    EXPECT_EQ(app.logoTexture, nullptr);
}

TEST_F(AppState, InitializeSizesEveryPerTweakSequenceToTheCatalog) {
    const size_t n = app.catalog.tweaks.size();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(app.catalog.states.size(), n);
    EXPECT_EQ(app.staged.size(), n);
    EXPECT_EQ(app.expanded.size(), n);
    EXPECT_EQ(app.cardCheckAnim.size(), n);
    EXPECT_EQ(app.cardExpandAnim.size(), n);
    EXPECT_EQ(app.cardHoverAnim.size(), n);
    EXPECT_EQ(app.stagedCount(), 0);
}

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

TEST_F(AppState, HousekeepingJoinsOnlyWorkersWhoseFlagSaysDone) {
    // The start-up scan ends and is joined first, so that its thread can be handed to the fake below.
    ASSERT_TRUE(waitForInstalledScan(app));
    app.runHousekeeping();
    ASSERT_FALSE(app.installedScanThread.joinable());
    app.installedScanReady.exchange(false);

    // A batch worker that finishes only when told to.
    std::atomic<bool> release{false};
    app.jobRunning.exchange(true);
    app.jobThread = std::thread([&] {
        while (!release.load()) {
            std::this_thread::sleep_for(1ms);
        }
        app.jobRunning.exchange(false);
    });
    app.runHousekeeping();
    EXPECT_TRUE(app.jobThread.joinable());  // still running: left alone, the frame does not wait

    release.store(true);
    while (app.jobRunning.load()) {
        std::this_thread::sleep_for(1ms);
    }
    app.runHousekeeping();
    EXPECT_FALSE(app.jobThread.joinable());

    // The scan's flag means the opposite: ready = done.
    app.installedScanThread = std::thread([&] { app.installedScanReady.exchange(true); });
    while (!app.installedScanReady.load()) {
        std::this_thread::sleep_for(1ms);
    }
    app.sideTaskThread = std::thread([] {});  // sideTaskBusy is false: done
    app.runHousekeeping();
    EXPECT_FALSE(app.installedScanThread.joinable());
    EXPECT_FALSE(app.sideTaskThread.joinable());
}

TEST_F(AppState, HousekeepingStartsARequestedRescanOnceNoScanRuns) {
    // A scan that is still running keeps the request: starting another would join it on the UI thread.
    ASSERT_TRUE(waitForInstalledScan(app));
    app.runHousekeeping();
    std::atomic<bool> release{false};
    app.installedScanReady.exchange(false);
    app.installedScanThread = std::thread([&] {
        while (!release.load()) {
            std::this_thread::sleep_for(1ms);
        }
        app.installedScanReady.exchange(true);
    });
    app.installedRescanRequested.store(true);
    app.runHousekeeping();
    EXPECT_TRUE(app.installedRescanRequested.load());
    EXPECT_TRUE(app.installedScanThread.joinable());

    release.store(true);
    ASSERT_TRUE(waitForInstalledScan(app));
    app.runHousekeeping();  // joins the finished scan, then starts the requested one
    EXPECT_FALSE(app.installedRescanRequested.load());
    EXPECT_TRUE(app.installedScanThread.joinable());
    ASSERT_TRUE(waitForInstalledScan(app));
}

TEST(AppLifetime, TheDestructorWaitsForAWorkerThatStillRuns) {
    std::atomic<bool> finished{false};
    {
        auto app = std::make_unique<App>();
        app->jobRunning.exchange(true);
        App* raw = app.get();
        app->jobThread = std::thread([raw, &finished] {
            std::this_thread::sleep_for(150ms);  // a batch still applying tweaks when the window closes
            raw->jobResults.push_back(JobResult{0, true, "done"});
            finished.store(true);
            raw->jobRunning.exchange(false);
        });
        app->sideTaskBusy.exchange(true);
        app->sideTaskThread = std::thread([raw] {
            std::this_thread::sleep_for(50ms);
            raw->sideTaskBusy.exchange(false);
        });
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace
