// Batch jobs on the native stand-ins: the real catalog, the in-memory registry and service manager, the
// catalog's reg command lines run by the stand-in shell, a scripted System Restore, and a real history log
// in a temporary data folder.
#include <gtest/gtest.h>

#include <thread>

#include "engine/batch_job.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "store/history_log.h"
#include "store/history_texts.h"
#include "store/scoped_data_folder.h"

namespace {

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        fake::resetSystem();
        fake::resetProcesses();
        fake::useRegShell();
        fake::resetRestorePoints();
        fake::resetBatchLock();
        fake::resetElevation();
        fake::setProcessElevated(true);  // machine-wide tweaks keep their undo records in ProgramData
        fake::addService("DiagTrack", 2);
        catalog.load();
    }

    int index(const char* id) const {
        const int i = catalog.indexOf(id);
        EXPECT_GE(i, 0) << id;
        return i;
    }
    TweakState state(const char* id) const { return catalog.stateOf(static_cast<size_t>(index(id))); }

    ScopedDataFolder data;
    TweakCatalog catalog;
};

}  // namespace

TEST_F(Batch, AppliesInOrderSkipsUnknownIndicesLogsEachSuccessAndDetectsTheWholeCatalog) {
    // A tweak outside the batch whose live state is already in effect: only the full re-detection shows it.
    fake::addService("SysMain", 3);
    const std::vector<int> indices = {index("telemetry_allowtelemetry"),       75,
                                      index("tailored_experiences"),           -1,
                                      static_cast<int>(catalog.tweaks.size()), index("diagtrack_service")};
    RestorePointStatus status = RestorePointStatus::Set;
    const std::vector<JobResult> results = applyBatch(catalog, indices, status);

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].index, index("telemetry_allowtelemetry"));
    EXPECT_EQ(results[1].index, index("tailored_experiences"));
    EXPECT_EQ(results[2].index, index("diagtrack_service"));
    for (const JobResult& r : results) {
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_FALSE(r.message.empty());
    }
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply telemetry_allowtelemetry", "apply tailored_experiences",
                                                        "apply diagtrack_service"}));
    EXPECT_EQ(readHistory(1)[0].title, catalog.tweaks[static_cast<size_t>(index("diagtrack_service"))].title);

    EXPECT_EQ(
        fake::value(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\DataCollection", "AllowTelemetry")
            ->dword,
        0u);
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 4);
    EXPECT_EQ(state("telemetry_allowtelemetry"), TweakState::Applied);
    EXPECT_EQ(state("tailored_experiences"), TweakState::Applied);
    EXPECT_EQ(state("diagtrack_service"), TweakState::Applied);
    EXPECT_EQ(state("sysmain_manual"), TweakState::Applied);  // not in the batch, detected anyway
    EXPECT_EQ(state("disable_llmnr"), TweakState::NotApplied);

    // Under Wine's answer (status 0) the request is unavailable; it was asked once, before the tweaks.
    EXPECT_EQ(status, RestorePointStatus::Unavailable);
    EXPECT_EQ(fake::restorePointRequests(), std::vector<std::wstring>{L"Qel Free Ruzideruz - before applying tweaks"});
}

TEST_F(Batch, AppliedTweaksRunAgainAndAreLoggedAgainAndRevertUsesItsOwnRestorePoint) {
    const int tailored = index("tailored_experiences");
    RestorePointStatus status{};
    applyBatch(catalog, {tailored}, status);
    const std::vector<JobResult> again = applyBatch(catalog, {tailored}, status);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].ok);
    const std::vector<JobResult> reverted = revertBatch(catalog, {tailored}, status);
    ASSERT_EQ(reverted.size(), 1u);
    EXPECT_TRUE(reverted[0].ok) << reverted[0].message;

    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply tailored_experiences", "apply tailored_experiences",
                                                        "revert tailored_experiences"}));
    EXPECT_EQ(state("tailored_experiences"), TweakState::NotApplied);
    EXPECT_FALSE(fake::value(RegistryHive::HKCU, "Software\\Policies\\Microsoft\\Windows\\CloudContent",
                             "DisableTailoredExperiencesWithDiagnosticData"));
    const std::vector<std::wstring> requests = fake::restorePointRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2], L"Qel Free Ruzideruz - before reverting tweaks");
}

TEST_F(Batch, AFailedTweakIsReportedNotLoggedAndTheNextOneStillRuns) {
    fake::setMachineHiveReadOnly(true);  // as without administrator rights
    RestorePointStatus status{};
    const std::vector<JobResult> results =
        applyBatch(catalog, {index("disable_llmnr"), index("tailored_experiences")}, status);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].ok);
    EXPECT_FALSE(results[0].message.empty());  // the tool's own error text
    EXPECT_TRUE(results[1].ok);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
    EXPECT_EQ(state("disable_llmnr"), TweakState::NotApplied);
}

TEST_F(Batch, ABatchOfUnknownIndicesStillAsksForARestorePointAndEndsEmpty) {
    RestorePointStatus status = RestorePointStatus::Set;
    EXPECT_TRUE(revertBatch(catalog, {-5, 75, 1000}, status).empty());
    EXPECT_EQ(fake::restorePointRequests().size(), 1u);
    EXPECT_EQ(status, RestorePointStatus::Unavailable);
    EXPECT_TRUE(historyTexts().empty());
}

TEST_F(Batch, TheRestorePointOutcomeIsReportedAndNeverStopsTheJob) {
    const int tailored = index("tailored_experiences");
    RestorePointStatus status{};

    fake::setRestorePointReply({true, false, 1058});
    EXPECT_EQ(applyBatch(catalog, {tailored}, status).size(), 1u);
    EXPECT_EQ(status, RestorePointStatus::SystemRestoreOff);

    // A point made, then a second batch within the day: Set, though System Restore was not asked again.
    fake::setRestorePointReply({true, true, 0});
    applyBatch(catalog, {tailored}, status);
    EXPECT_EQ(status, RestorePointStatus::Set);
    status = RestorePointStatus::Unavailable;
    applyBatch(catalog, {tailored}, status);
    EXPECT_EQ(status, RestorePointStatus::Set);
    EXPECT_EQ(fake::restorePointRequests().size(), 2u);
    EXPECT_EQ(historyTexts().size(), 3u);
}

TEST_F(Batch, ABatchThatFindsAnotherRunningForItsWholeWaitChangesNothing) {
    const int tailored = index("tailored_experiences");
    const int llmnr = index("disable_llmnr");
    fake::setBatchLockHeldElsewhere(true);
    const BatchOutcome busy =
        runBatch(catalog, {tailored, 1000, llmnr}, BatchAction::Apply,
                 BatchOptions{.requestRestorePoint = true, .lockWait = std::chrono::milliseconds(1500)});
    EXPECT_TRUE(busy.busy);
    EXPECT_FALSE(busy.restorePoint);
    ASSERT_EQ(busy.results.size(), 2u);  // a row for every tweak it was given, none for the stray index
    for (const JobResult& r : busy.results) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, kBatchBusy);
    }
    EXPECT_TRUE(fake::restorePointRequests().empty());
    EXPECT_TRUE(fake::processCalls().empty());
    EXPECT_TRUE(historyTexts().empty());
    EXPECT_EQ(state("tailored_experiences"), TweakState::Unknown);  // not even detected again
    EXPECT_EQ(fake::batchLockWaits(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1500)});

    // The window's own batches wait the standard time.
    RestorePointStatus status = RestorePointStatus::Set;
    EXPECT_EQ(applyBatch(catalog, {tailored}, status)[0].message, kBatchBusy);
    EXPECT_EQ(status, RestorePointStatus::Unavailable);
    EXPECT_EQ(fake::batchLockWaits().back(), kBatchLockWait);

    fake::setBatchLockHeldElsewhere(false);
    const BatchOutcome ran = runBatch(catalog, {tailored}, BatchAction::Apply);
    EXPECT_FALSE(ran.busy);
    EXPECT_EQ(ran.restorePoint, RestorePointStatus::Unavailable);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
}

TEST_F(Batch, ABatchWaitsForOneRunningOnAnotherThreadAndCanSkipTheRestorePoint) {
    const int tailored = index("tailored_experiences");
    std::optional<BatchLock> running(std::in_place, std::chrono::milliseconds(0));
    ASSERT_TRUE(running->held());
    // Too short a wait: busy. A wait that outlasts the other batch: it runs once that one lets go.
    EXPECT_TRUE(runBatch(catalog, {tailored}, BatchAction::Apply,
                         {.requestRestorePoint = true, .lockWait = std::chrono::milliseconds(20)})
                    .busy);
    static std::atomic<int> started{0};
    started = 0;
    const size_t attempts = fake::batchLockWaits().size();
    BatchOutcome outcome;
    std::thread second([&] {
        outcome = runBatch(
            catalog, {tailored}, BatchAction::Apply,
            BatchOptions{
                .requestRestorePoint = false, .lockWait = std::chrono::minutes(1), .started = [] { ++started; }});
    });
    while (fake::batchLockWaits().size() == attempts) {
        std::this_thread::yield();
    }
    EXPECT_EQ(started.load(), 0);
    running.reset();
    second.join();
    EXPECT_EQ(started.load(), 1);
    EXPECT_FALSE(outcome.busy);
    EXPECT_FALSE(outcome.restorePoint);  // none was asked for
    EXPECT_TRUE(fake::restorePointRequests().empty());
    ASSERT_EQ(outcome.results.size(), 1u);
    EXPECT_TRUE(outcome.results[0].ok) << outcome.results[0].message;
}
