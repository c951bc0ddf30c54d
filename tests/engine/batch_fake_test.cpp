// Batch jobs on the native stand-ins: the real catalog, the in-memory registry and service manager, the
// catalog's reg command lines run by the stand-in shell, a scripted System Restore, and a real history log
// in a temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/batch_job.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_machine_folder.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "fakes/fake_tools.h"
#include "store/history_log.h"
#include "store/history_texts.h"
#include "store/scoped_data_folder.h"
#include "wait_until.h"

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

TEST_F(Batch, AnAppliedTweakIsNotAppliedAgainAndRevertUsesItsOwnRestorePoint) {
    const int tailored = index("tailored_experiences");
    RestorePointStatus status{};
    applyBatch(catalog, {tailored}, status);
    const std::string record = data.read("undo.txt");
    const std::vector<JobResult> again = applyBatch(catalog, {tailored}, status);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].skipped);
    EXPECT_FALSE(again[0].ok);
    EXPECT_EQ(again[0].message, kAlreadyApplied);
    EXPECT_EQ(data.read("undo.txt"), record);
    const std::vector<JobResult> reverted = revertBatch(catalog, {tailored}, status);
    ASSERT_EQ(reverted.size(), 1u);
    EXPECT_TRUE(reverted[0].ok) << reverted[0].message;
    EXPECT_EQ(reverted[0].restored, RestoredFrom::Record);

    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply tailored_experiences", "revert tailored_experiences"}));
    EXPECT_EQ(state("tailored_experiences"), TweakState::NotApplied);
    EXPECT_FALSE(fake::value(RegistryHive::HKCU, "Software\\Policies\\Microsoft\\Windows\\CloudContent",
                             "DisableTailoredExperiencesWithDiagnosticData"));
    // The batch that changed nothing asked for no restore point.
    EXPECT_EQ(fake::restorePointRequests(),
              (std::vector<std::wstring>{L"Qel Free Ruzideruz - before applying tweaks",
                                         L"Qel Free Ruzideruz - before reverting tweaks"}));
}

// Each tweak's state is read once the lock is held, by detection or by the record's read-back query, and what
// is already as asked is skipped; what cannot be read runs.
TEST_F(Batch, WhatTheMachineAlreadyHasIsSkippedAndWhatCannotBeReadRuns) {
    struct Case {
        const char* id;
        BatchAction action;
        void (*machine)();
        bool skipped;
        const char* message;
    };
    const Case cases[] = {
        {"tailored_experiences", BatchAction::Apply,
         [] {
             fake::setDword(RegistryHive::HKCU, "Software\\Policies\\Microsoft\\Windows\\CloudContent",
                            "DisableTailoredExperiencesWithDiagnosticData", 1u);
         },
         true, kAlreadyApplied},
        {"tailored_experiences", BatchAction::Revert, [] {}, true, kNotInEffect},
        {"diagtrack_service", BatchAction::Apply, [] { fake::addService("DiagTrack", 4); }, true, kAlreadyApplied},
        {"diagtrack_service", BatchAction::Apply, [] {}, false, ""},
        // ECN is off on the stand-in machine: the read-back script says so.
        {"tcp_ecn_off", BatchAction::Apply, [] {}, true, kAlreadyApplied},
        {"tcp_ecn_off", BatchAction::Apply, [] { fake::toolMachine().ecnCapability = "enabled"; }, false, ""},
        // Removed: the revert runs, and finds nothing of its own to put back.
        {"remove_bing_news", BatchAction::Revert, [] { fake::toolMachine().packages.clear(); }, false, ""},
        {"remove_bing_news", BatchAction::Revert, [] {}, true, kNotInEffect},
        // A read-back script that answers nothing readable: the state is unknown, and the tweak runs.
        {"tcp_ecn_off", BatchAction::Apply,
         [] {
             fake::setProcessResponder([](const fake::ProcessCall& call) {
                 return call.program == L"powershell.exe" ? fake::ProcessReply{"?", 1} : fake::runTools(call);
             });
         },
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.action == BatchAction::Apply ? " apply" : " revert"));
        fake::resetSystem();
        fake::addService("DiagTrack", 2);
        fake::useToolShell();
        fake::resetRestorePoints();
        std::filesystem::remove_all(data.folder());
        c.machine();
        const BatchOutcome outcome = runBatch(catalog, {index(c.id)}, c.action);
        ASSERT_EQ(outcome.results.size(), 1u);
        const std::string& message = outcome.results[0].message;
        EXPECT_EQ(message == kAlreadyApplied || message == kNotInEffect, c.skipped) << message;
        if (c.skipped) {
            EXPECT_EQ(outcome.results[0].message, c.message);
            EXPECT_FALSE(outcome.restorePoint);
            EXPECT_TRUE(fake::restorePointRequests().empty());
            EXPECT_TRUE(historyTexts().empty());
            EXPECT_FALSE(data.exists("undo.txt"));
        } else {
            EXPECT_EQ(fake::restorePointRequests().size(), 1u);
        }
    }
}

// Two batches queued on one lock, as two programs would be: the one that waited decides on what the first
// left behind. A revert behind an apply reverts; an apply behind an apply changes nothing more and logs
// nothing more.
TEST_F(Batch, ABatchThatWaitedBehindAnotherDecidesOnWhatThatOneLeft) {
    const std::vector<int> indices = {index("telemetry_allowtelemetry"), index("tailored_experiences")};
    for (const BatchAction second : {BatchAction::Revert, BatchAction::Apply}) {
        SCOPED_TRACE(second == BatchAction::Revert ? "revert behind apply" : "apply behind apply");
        fake::resetSystem();
        std::filesystem::remove_all(data.folder());
        // The first batch's tweaks wait at a gate, inside the lock.
        auto gate = std::make_shared<std::atomic<bool>>(false);
        auto inside = std::make_shared<std::atomic<int>>(0);
        fake::setProcessResponder([gate, inside](const fake::ProcessCall& call) {
            ++*inside;
            waitUntil("the test to open the gate before the first batch's tweaks", [&] { return gate->load(); });
            return fake::runRegShell(call);
        });
        TweakCatalog otherCatalog;  // each program has its own
        otherCatalog.load();
        BatchOutcome first;
        BatchOutcome behind;
        std::thread one([&] { first = runBatch(catalog, indices, BatchAction::Apply); });
        const bool firstInside =
            waitUntil("the first batch to start a tweak, inside the lock", [&] { return inside->load() > 0; });
        const size_t attempts = fake::batchLockWaits().size();
        std::thread two([&] { behind = runBatch(otherCatalog, indices, second); });
        const bool secondAtLock = firstInside && waitUntil("the second batch to wait at the lock", [&] {
            return fake::batchLockWaits().size() != attempts;
        });
        gate->store(true);
        one.join();
        two.join();
        ASSERT_TRUE(secondAtLock);

        ASSERT_EQ(first.results.size(), 2u);
        ASSERT_EQ(behind.results.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(first.results[i].ok) << first.results[i].message;
            if (second == BatchAction::Revert) {
                EXPECT_TRUE(behind.results[i].ok) << behind.results[i].message;
                EXPECT_EQ(behind.results[i].restored, RestoredFrom::Record);
                EXPECT_EQ(otherCatalog.stateOf(static_cast<size_t>(indices[i])), TweakState::NotApplied);
            } else {
                EXPECT_TRUE(behind.results[i].skipped);
                EXPECT_EQ(behind.results[i].message, kAlreadyApplied);
                EXPECT_EQ(otherCatalog.stateOf(static_cast<size_t>(indices[i])), TweakState::Applied);
            }
        }
        std::vector<std::string> lines = {"apply telemetry_allowtelemetry", "apply tailored_experiences"};
        if (second == BatchAction::Revert) {
            lines.insert(lines.end(), {"revert telemetry_allowtelemetry", "revert tailored_experiences"});
        }
        EXPECT_EQ(historyTexts(), lines);
    }
}

// The change stands; its row says the history did not take it.
TEST_F(Batch, AChangeWhoseHistoryLineCannotBeWrittenSaysSo) {
    std::filesystem::create_directories(data.file("history.log"));  // a folder where the log would be
    const int tailored = index("tailored_experiences");
    for (const BatchAction action : {BatchAction::Apply, BatchAction::Revert}) {
        const BatchOutcome outcome = runBatch(catalog, {tailored}, action);
        ASSERT_EQ(outcome.results.size(), 1u);
        EXPECT_TRUE(outcome.results[0].ok);
        EXPECT_TRUE(outcome.results[0].historyUnwritten);
        EXPECT_EQ(outcome.results[0].message,
                  action == BatchAction::Apply ? kAppliedHistoryUnwritten : kRevertedHistoryUnwritten);
        EXPECT_EQ(state("tailored_experiences"),
                  action == BatchAction::Apply ? TweakState::Applied : TweakState::NotApplied);
    }
    std::filesystem::remove(data.file("history.log"));
    const BatchOutcome logged = runBatch(catalog, {tailored}, BatchAction::Apply);
    EXPECT_FALSE(logged.results[0].historyUnwritten);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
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

TEST_F(Batch, ABatchOfUnknownIndicesAsksForNoRestorePointAndEndsEmpty) {
    RestorePointStatus status = RestorePointStatus::Set;
    EXPECT_TRUE(revertBatch(catalog, {-5, 75, 1000}, status).empty());
    EXPECT_TRUE(fake::restorePointRequests().empty());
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
    revertBatch(catalog, {tailored}, status);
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
    waitUntil("the second batch to wait at the lock", [&] { return fake::batchLockWaits().size() != attempts; });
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

// A console says why it waits: the word comes only when another batch holds the lock, before the wait.
TEST_F(Batch, ACallerIsToldWhenItMustWaitAndOnlyThen) {
    const int tailored = index("tailored_experiences");
    int told = 0;
    BatchOptions options;
    options.lockWait = std::chrono::seconds(7);
    options.waiting = [&] { ++told; };
    EXPECT_FALSE(runBatch(catalog, {tailored}, BatchAction::Apply, options).busy);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(fake::batchLockWaits(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(0)});

    fake::setBatchLockHeldElsewhere(true);
    EXPECT_TRUE(runBatch(catalog, {tailored}, BatchAction::Revert, options).busy);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(fake::batchLockWaits().back(), std::chrono::seconds(7));
}

// A folder of someone else's where the machine-wide records belong: the elevated batch moves it aside, makes
// it again, and says so once, under its results and in the history; the next batch has nothing to say.
TEST_F(Batch, AMachineFolderMovedAsideIsSaidOnceInTheResultsAndTheHistory) {
    fake::resetMachineFolder();
    const std::filesystem::path machine = data.folder().parent_path() / "ProgramData" / "QelRuzideruz";
    std::filesystem::create_directories(machine);
    fake::setMachineFolderForeign(true);
    BatchOptions options;
    options.requestRestorePoint = false;
    const BatchOutcome first = runBatch(catalog, {index("telemetry_allowtelemetry")}, BatchAction::Apply, options);
    ASSERT_EQ(first.results.size(), 1u);
    EXPECT_TRUE(first.results[0].ok) << first.results[0].message;
    ASSERT_EQ(first.notices.size(), 1u);
    EXPECT_NE(first.notices[0].find("moved aside to QelRuzideruz.moved-"), std::string::npos) << first.notices[0];
    const std::vector<HistoryEntry> history = readHistory(10);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].action, "note");
    EXPECT_EQ(history[0].title, first.notices[0]);
    EXPECT_EQ(history[1].action, "apply");

    const BatchOutcome second = runBatch(catalog, {index("disable_llmnr")}, BatchAction::Apply, options);
    EXPECT_TRUE(second.notices.empty());
    EXPECT_EQ(readHistory(10).size(), 3u);
    fake::resetMachineFolder();
}
