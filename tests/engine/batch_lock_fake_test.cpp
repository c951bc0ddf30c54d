// Whose locks a batch takes, on the native stand-ins: every batch its user's own, an elevated one the
// machine's as well and always after the user's. An elevated and an unelevated batch of the same user write
// the same per-user files (history, undo records), so one waits for the other.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/batch_job.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"

namespace {

using namespace std::chrono_literals;

class BatchLocks : public ::testing::Test {
protected:
    void SetUp() override {
        fake::resetSystem();
        fake::resetProcesses();
        fake::useRegShell();
        fake::resetRestorePoints();
        fake::resetBatchLock();
        fake::resetElevation();
        catalog.load();
    }
    void TearDown() override { fake::resetElevation(); }

    BatchOutcome run(const char* id, std::chrono::milliseconds wait = 200ms) {
        BatchOptions options;
        options.requestRestorePoint = false;
        options.lockWait = wait;
        return runBatch(catalog, {catalog.indexOf(id)}, BatchAction::Apply, options);
    }

    ScopedDataFolder data;
    TweakCatalog catalog;
};

TEST_F(BatchLocks, AnElevatedBatchTakesTheUsersLockAndThenTheMachines) {
    fake::setProcessElevated(true);
    ASSERT_FALSE(run("tailored_experiences").busy);
    EXPECT_EQ(fake::lastLockParties(), (std::vector<LockParty>{LockParty::User, LockParty::Machine}));

    fake::setProcessElevated(false);
    ASSERT_FALSE(run("feedback_notifications").busy);
    EXPECT_EQ(fake::lastLockParties(), std::vector<LockParty>{LockParty::User});
}

TEST_F(BatchLocks, WhileTheUsersUnelevatedBatchRunsTheElevatedOneWaitsForIt) {
    // The user's own batch without rights, on a thread of its own as another program would be.
    fake::setProcessElevated(false);
    std::atomic<bool> holding{false};
    std::atomic<bool> done{false};
    std::thread unelevated([&] {
        const BatchLock lock(0ms);
        holding = lock.held();
        while (!done) {
            std::this_thread::sleep_for(1ms);
        }
    });
    while (!holding) {
        std::this_thread::sleep_for(1ms);
    }

    fake::setProcessElevated(true);
    const BatchOutcome waited = run("tailored_experiences");
    EXPECT_TRUE(waited.busy) << "both would have rewritten the user's history and undo records";
    EXPECT_TRUE(readHistory(10).empty());
    done = true;
    unelevated.join();
    EXPECT_FALSE(run("tailored_experiences").busy) << "and it runs once the other has finished";
}

TEST_F(BatchLocks, AMachineBatchOfAnotherUserDoesNotHoldUpABatchWithoutRights) {
    fake::setPartyLockHeldElsewhere(LockParty::Machine, true);
    fake::setProcessElevated(true);
    EXPECT_TRUE(run("tailored_experiences").busy);
    fake::setProcessElevated(false);
    EXPECT_FALSE(run("tailored_experiences").busy);
}

TEST(BatchLockSecurity, OnlyTheMachinesLockCarriesAHighIntegrityLabel) {
    const std::wstring rights = L"(A;;GA;;;SY)";
    EXPECT_NE(batchLockSecurityText(LockParty::Machine, L"S-1-5-32-544", rights).find(L"S:(ML;;NWNRNX;;;HI)"),
              std::wstring::npos);
    EXPECT_EQ(batchLockSecurityText(LockParty::User, L"S-1-5-21-1-2-3-1001", rights).find(L"S:"), std::wstring::npos)
        << "the user's unelevated batches open the user's lock";
}

}  // namespace
