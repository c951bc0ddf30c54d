// The window's side of shared settings, on the real App with the native stand-ins: two tweaks that set one
// setting differently are never staged together, and an applied card knows through which tweak it is in
// effect.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/read_back_wait.h"
#include "engine/batch_job.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_process.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"

namespace {

class SharedSettingsInTheWindow : public ::testing::Test {
protected:
    SharedSettingsInTheWindow() {
        fake::resetSystem();
        fake::resetProcesses();
        fake::useRegShell();
        fake::resetRestorePoints();
        fake::resetElevation();
        fake::resetBatchLock();
        fake::setProcessElevated(true);
        fake::addService("DiagTrack", 2);
        fake::addService("SysMain", 2);
        app.isAdmin = true;
        app.initialize();
        EXPECT_TRUE(waitForInstalledScan(app));
        EXPECT_TRUE(waitForReadBacks(app));
    }
    ~SharedSettingsInTheWindow() override { fake::resetProcesses(); }

    int at(const char* id) const { return app.catalog.indexOf(id); }

    ScopedDataFolder data;
    App app;
};

TEST_F(SharedSettingsInTheWindow, TwoTweaksThatSetOneSettingDifferentlyAreNeverStagedTogether) {
    EXPECT_TRUE(app.toggleStaged(at("disable_sysmain_ssd")));
    EXPECT_FALSE(app.toggleStaged(at("sysmain_manual")));
    EXPECT_EQ(app.stagedIndices(), std::vector<int>{at("disable_sysmain_ssd")});
    EXPECT_EQ(app.selectionNotice,
              "Not staged: Disable SysMain (Superfetch) \u2014 SSD systems only, which is staged, sets SysMain "
              "differently.");
    // Unstaging the first lets the second in, and the notice goes.
    EXPECT_TRUE(app.toggleStaged(at("disable_sysmain_ssd")));
    EXPECT_TRUE(app.toggleStaged(at("sysmain_manual")));
    EXPECT_TRUE(app.selectionNotice.empty());

    // A code or preset naming both stages the first it names and says why not the other.
    app.clearStaged();
    app.stageIds({"sysmain_manual", "disable_sysmain_ssd", "diagtrack_service"});
    EXPECT_EQ(app.stagedIndices(), (std::vector<int>{at("diagtrack_service"), at("sysmain_manual")}));
    EXPECT_FALSE(app.selectionNotice.empty());

    // Tweaks that set a setting the same way may be staged together.
    app.clearStaged();
    EXPECT_TRUE(app.toggleStaged(at("diagtrack_service")));
    EXPECT_TRUE(app.toggleStaged(at("disable_diagtrack")));
}

TEST_F(SharedSettingsInTheWindow, AnAppliedCardKnowsThroughWhichTweakItIsInEffect) {
    BatchOptions options;
    options.requestRestorePoint = false;
    runBatch(app.catalog, {at("diagtrack_service")}, BatchAction::Apply, options);
    app.refreshHolds();
    EXPECT_EQ(app.cards.inEffectThrough[static_cast<size_t>(at("diagtrack_service"))], -1) << "its own doing";
    EXPECT_EQ(app.cards.inEffectThrough[static_cast<size_t>(at("disable_diagtrack"))], at("diagtrack_service"));
    runBatch(app.catalog, {at("disable_diagtrack")}, BatchAction::Apply, options);
    app.refreshHolds();
    EXPECT_EQ(app.cards.inEffectThrough[static_cast<size_t>(at("disable_diagtrack"))], at("diagtrack_service"))
        << "still: the first tweak set it";

    // The review of its revert says what stays, as the result will.
    app.openRevertReview({at("diagtrack_service")});
    ASSERT_EQ(app.review.plans.size(), 1u);
    EXPECT_EQ(app.review.plans[0].holds.staysLine,
              "DiagTrack stays disabled: Disable Connected User Experiences and Telemetry still sets it.");
    EXPECT_TRUE(app.review.plans[0].holds.restore.empty());
    // The row's last line is that line, and the service's change line says it stays as it is.
    const auto& lines = app.reviewLinesFor(app.review.revertIndices, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{
                            "service DiagTrack: Disabled -> Disabled",
                            "DiagTrack stays disabled: Disable Connected User Experiences and Telemetry still sets it.",
                        }));
}

}  // namespace
