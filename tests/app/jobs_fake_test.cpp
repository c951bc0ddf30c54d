// Batch jobs started through the real App on the native stand-ins: the catalog's reg lines run by the
// stand-in shell against the in-memory registry, a scripted System Restore and elevation, and a real history
// log and pending file in a temporary data folder. The worker is a real thread; a gate in the stand-in
// shell holds it in the middle of a batch where a test needs to look at a running job.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/app.h"
#include "app/read_back_wait.h"
#include "engine/batch_job.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_com.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_process.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"
#include "installer/installed_scan_wait.h"
#include "store/history_log.h"
#include "store/history_texts.h"
#include "store/scoped_data_folder.h"
#include "ui/headless_ui.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

// Every stand-in back to its start: an empty registry with the DiagTrack service, the reg shell, System
// Restore answering "unavailable" as under Wine, an unelevated process whose relaunches are declined.
void resetStandIns() {
    fake::resetSystem();
    fake::resetProcesses();
    fake::useRegShell();
    fake::resetRestorePoints();
    fake::resetElevation();
    fake::resetComEvents();
    fake::resetBatchLock();
    fake::addService("DiagTrack", 2);
}

// The stand-in shell behind a gate: every started process waits until the gate opens, then takes `delay`,
// then runs as the reg shell would. Shared with the responder, so it outlives any worker still using it.
// A gate left shut opens by itself after ten seconds, and fails the test, so a fault that makes the UI thread
// wait for the worker fails the test instead of hanging it.
struct ShellGate {
    std::atomic<bool> open{true};
    std::atomic<int> waiting{0};
};

std::shared_ptr<ShellGate> installGatedShell(bool open, std::chrono::milliseconds delay = 0ms) {
    auto gate = std::make_shared<ShellGate>();
    gate->open = open;
    fake::setProcessResponder([gate, delay](const fake::ProcessCall& call) {
        ++gate->waiting;
        waitUntil("the test to open the shell's gate", [&] { return gate->open.load(); }, 10s);
        std::this_thread::sleep_for(delay);
        return fake::runRegShell(call);
    });
    return gate;
}

// Until the worker has let go of its flag, without joining it, with a frame at every look when there is a
// window; false, and the test failed, after a generous deadline.
bool waitForJobEnd(App& app, HeadlessUi* ui = nullptr) {
    const auto ended = [&] {
        if (!app.batch.worker.running()) {
            return true;
        }
        if (ui != nullptr) {
            ui->frame();
        }
        return false;
    };
    return ui != nullptr ? spinUntil("the batch to end, drawing frames", ended)
                         : waitUntil("the batch to end", ended);
}

class Jobs : public ::testing::Test {
protected:
    Jobs() {
        resetStandIns();
        data.markWhatsNewSeen();
        app.isAdmin = true;
        app.initialize();
        // The start-up scan's winget calls and the read-backs' queries are not the batch's.
        EXPECT_TRUE(waitForInstalledScan(app));
        EXPECT_TRUE(waitForReadBacks(app));
        fake::clearProcessCalls();
    }

    int index(const char* id) const {
        const int i = app.catalog.indexOf(id);
        EXPECT_GE(i, 0) << id;
        return i;
    }
    TweakState state(const char* id) const { return app.catalog.stateOf(static_cast<size_t>(index(id))); }

    // Declared first: the App, and with it the worker, is gone before the data folder is.
    ScopedDataFolder data;
    App app;
};

}  // namespace

TEST_F(Jobs, AnApplyJobRunsInOrderLogsEachSuccessAndPublishesBeforeTheFlagFalls) {
    const auto gate = installGatedShell(false);
    fake::setRestorePointReply({true, true, 0});
    app.batch.results = {JobResult{0, true, "from the last job"}};
    app.overlay = Overlay::Review;
    const int count = static_cast<int>(app.catalog.tweaks.size());
    const std::vector<int> indices = {index("telemetry_allowtelemetry"), count, index("tailored_experiences"), -1,
                                      index("diagtrack_service")};

    app.startJob(indices, false);

    // Running: the overlay shows the job, the last results are gone, nothing is published yet.
    EXPECT_TRUE(app.batch.worker.running());
    EXPECT_EQ(app.overlay, Overlay::Results);
    EXPECT_EQ(app.batch.indices, indices);
    EXPECT_FALSE(app.batch.revert);
    EXPECT_TRUE(app.batch.results.empty());
    // A change outside the batch while it runs: only a detection of the whole catalog shows it.
    fake::addService("SysMain", 3);
    gate->open = true;

    // Seen false before any join: everything must already be there.
    ASSERT_TRUE(waitForJobEnd(app));
    EXPECT_TRUE(app.batch.worker.holdsThread());
    EXPECT_EQ(app.batch.restorePointStatus, RestorePointStatus::Set);
    ASSERT_EQ(app.batch.results.size(), 3u);
    EXPECT_EQ(app.batch.results[0].index, index("telemetry_allowtelemetry"));
    EXPECT_EQ(app.batch.results[1].index, index("tailored_experiences"));
    EXPECT_EQ(app.batch.results[2].index, index("diagtrack_service"));
    for (const JobResult& r : app.batch.results) {
        EXPECT_TRUE(r.ok) << r.message;
    }
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply telemetry_allowtelemetry", "apply tailored_experiences",
                                                        "apply diagtrack_service"}));
    EXPECT_EQ(state("telemetry_allowtelemetry"), TweakState::Applied);
    EXPECT_EQ(state("diagtrack_service"), TweakState::Applied);
    EXPECT_EQ(state("sysmain_manual"), TweakState::Applied);
    EXPECT_EQ(fake::restorePointRequests(), std::vector<std::wstring>{L"Qel Free Ruzideruz - before applying tweaks"});

    app.runHousekeeping();  // the next frame joins the finished worker
    EXPECT_FALSE(app.batch.worker.holdsThread());
    EXPECT_EQ(app.overlay, Overlay::Results);
}

// The window decides as qel does, once its batch holds the lock: an apply of what is applied already is a
// skip, neither done nor failed, with no history line and no restore point.
TEST_F(Jobs, AReApplyIsSkippedAndARevertJobAsksBeforeReverting) {
    const int tailored = index("tailored_experiences");
    const std::pair<bool, bool> batches[] = {{false, false}, {false, true}, {true, false}};  // revert, skipped
    for (const auto& [revert, skipped] : batches) {
        app.startJob({tailored}, revert);
        ASSERT_TRUE(waitForJobEnd(app));
        EXPECT_EQ(app.batch.revert, revert);
        ASSERT_EQ(app.batch.results.size(), 1u);
        EXPECT_EQ(app.batch.results[0].skipped, skipped) << app.batch.results[0].message;
        EXPECT_EQ(app.batch.results[0].ok, !skipped) << app.batch.results[0].message;
        EXPECT_EQ(state("tailored_experiences"), revert ? TweakState::NotApplied : TweakState::Applied);
        // No frame in between: the next startJob joins the finished worker itself.
    }
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"apply tailored_experiences", "revert tailored_experiences"}));
    EXPECT_EQ(fake::restorePointRequests(),
              (std::vector<std::wstring>{L"Qel Free Ruzideruz - before applying tweaks",
                                         L"Qel Free Ruzideruz - before reverting tweaks"}));
}

TEST_F(Jobs, AJobOfIndicesOutsideTheCatalogAsksForNoRestorePointAndEndsEmpty) {
    app.batch.results = {JobResult{0, true, "from the last job"}};
    app.startJob({-1, static_cast<int>(app.catalog.tweaks.size()), 1000}, false);
    ASSERT_TRUE(waitForJobEnd(app));
    EXPECT_TRUE(app.batch.results.empty());
    EXPECT_TRUE(fake::restorePointRequests().empty());
    EXPECT_TRUE(fake::processCalls().empty());
    EXPECT_TRUE(historyTexts().empty());
}

TEST_F(Jobs, ASecondStartWhileOneRunsAndAnEmptyListAreIgnored) {
    app.startJob({}, false);
    EXPECT_FALSE(app.batch.worker.holdsThread());
    EXPECT_EQ(app.overlay, Overlay::None);

    const auto gate = installGatedShell(false);
    const int tailored = index("tailored_experiences");
    app.startJob({tailored}, false);
    waitUntil("the worker to be inside the batch",
              [&] { return gate->waiting.load() > 0 || !app.batch.worker.running(); });
    app.isAdmin = false;  // not even the elevation gate is reached
    app.startJob({index("disable_llmnr"), index("telemetry_allowtelemetry")}, true);
    app.startJob({tailored}, true);
    EXPECT_EQ(app.batch.indices, std::vector<int>{tailored});
    EXPECT_FALSE(app.batch.revert);
    EXPECT_EQ(fake::relaunchCount(), 0);
    EXPECT_FALSE(data.exists("pending.txt"));
    gate->open = true;

    ASSERT_TRUE(waitForJobEnd(app));
    ASSERT_EQ(app.batch.results.size(), 1u);
    EXPECT_EQ(app.batch.results[0].index, tailored);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
    // The one reg line, and the read-back of every command and Store app after the batch.
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].program, L"cmd.exe");
    EXPECT_EQ(calls[1].program, L"powershell.exe");
    EXPECT_EQ(fake::restorePointRequests().size(), 1u);
}

TEST_F(Jobs, AFailedTweakIsReportedWithoutAHistoryLineAndTheNextStillRuns) {
    fake::setMachineHiveReadOnly(true);
    app.startJob({index("disable_llmnr"), index("tailored_experiences")}, false);
    ASSERT_TRUE(waitForJobEnd(app));
    ASSERT_EQ(app.batch.results.size(), 2u);
    EXPECT_FALSE(app.batch.results[0].ok);
    EXPECT_FALSE(app.batch.results[0].message.empty());
    EXPECT_TRUE(app.batch.results[1].ok);
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
}

TEST_F(Jobs, ABatchThatFindsAnotherProgramsBatchRunningSaysSoOnEveryRow) {
    fake::setBatchLockHeldElsewhere(true);  // qel.exe, say, in the middle of a batch
    app.startJob({index("disable_llmnr"), index("tailored_experiences")}, false);
    ASSERT_TRUE(waitForJobEnd(app));
    ASSERT_EQ(app.batch.results.size(), 2u);
    for (const JobResult& r : app.batch.results) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, kBatchBusy);
    }
    EXPECT_EQ(fake::batchLockWaits(), std::vector<std::chrono::milliseconds>{kBatchLockWait});
    EXPECT_TRUE(fake::restorePointRequests().empty());
    EXPECT_TRUE(fake::processCalls().empty());
    EXPECT_TRUE(historyTexts().empty());
}

// The elevation gate, from an unelevated instance unless a case says otherwise.
TEST(ElevationGate, HandsABatchThatNeedsRightsToAnElevatedInstanceOrRunsIt) {
    struct Case {
        const char* name;
        std::vector<const char*> ids;  // nullptr: an index outside the catalog
        bool revert;
        bool elevated;
        bool relaunchAccepted;
        bool jobRuns;
        const wchar_t* arguments;  // of the relaunch
        const char* pending;       // expected pending file, nullptr: none
    };
    const Case cases[] = {
        // Only the last tweak needs rights, yet every id of the batch travels, in batch order, on the elevated
        // instance's command line; with the relaunch done, nothing is left in the data folder.
        {"apply, accepted",
         {"tailored_experiences", nullptr, "telemetry_allowtelemetry", "disable_llmnr"},
         false,
         false,
         true,
         false,
         L"--stage tailored_experiences,telemetry_allowtelemetry,disable_llmnr",
         nullptr},
        // No relaunch: the batch waits in the pending file for the next start.
        {"apply, declined",
         {"disable_llmnr", "tailored_experiences"},
         false,
         false,
         false,
         false,
         L"--stage disable_llmnr,tailored_experiences",
         "disable_llmnr\ntailored_experiences\n"},
        {"revert, accepted", {"disable_llmnr"}, true, false, true, false, L"", nullptr},
        {"revert, declined", {"disable_llmnr"}, true, false, false, false, L"", nullptr},
        {"per-user tweaks only", {"feedback_notifications"}, false, false, true, true, L"", nullptr},
        // A user policy is the account's own, but only administrators may write it.
        {"a user policy", {"tailored_experiences"}, false, false, true, false, L"--stage tailored_experiences", nullptr},
        {"a user policy's revert", {"tailored_experiences"}, true, false, true, false, L"", nullptr},
        {"elevated", {"disable_llmnr", "tailored_experiences"}, false, true, true, true, L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetStandIns();
        fake::setRelaunchAccepted(c.relaunchAccepted);
        ScopedDataFolder data;
        App app;
        app.isAdmin = c.elevated;
        app.initialize();
        ASSERT_TRUE(waitForInstalledScan(app));
        ASSERT_TRUE(waitForReadBacks(app));
        fake::clearProcessCalls();
        app.overlay = Overlay::Review;
        std::vector<int> indices;
        for (const char* id : c.ids) {
            indices.push_back(id ? app.catalog.indexOf(id) : static_cast<int>(app.catalog.tweaks.size()));
        }

        app.startJob(indices, c.revert);

        if (c.jobRuns) {
            EXPECT_EQ(fake::relaunchCount(), 0);
            EXPECT_TRUE(app.batch.worker.holdsThread());
            ASSERT_TRUE(waitForJobEnd(app));
            EXPECT_EQ(app.batch.results.size(), indices.size());
            EXPECT_FALSE(app.closeRequested);
        } else {
            EXPECT_EQ(fake::relaunchCount(), 1);
            EXPECT_EQ(fake::lastRelaunchArguments(), c.arguments);
            EXPECT_EQ(app.closeRequested, c.relaunchAccepted);
            // No job: nothing asked of the system, and a declined prompt leaves the instance as it was.
            EXPECT_FALSE(app.batch.worker.running());
            EXPECT_FALSE(app.batch.worker.holdsThread());
            EXPECT_TRUE(app.batch.indices.empty());
            EXPECT_EQ(app.overlay, Overlay::Review);
            EXPECT_TRUE(fake::restorePointRequests().empty());
            EXPECT_TRUE(fake::processCalls().empty());
        }
        EXPECT_EQ(data.exists("pending.txt"), c.pending != nullptr);
        if (c.pending != nullptr) {
            EXPECT_EQ(data.read("pending.txt"), c.pending);
        }
    }
}

// The elevated copy is to be the one window of this user: the instance that starts it lets go of its claim
// first, or the copy would find it held and give way, and takes it back when no copy started.
TEST(ElevationGate, TheInstanceClaimIsHandedOverBeforeTheRelaunchAndKeptWhenItFails) {
    for (const bool accepted : {true, false}) {
        for (const bool systemRestore : {false, true}) {
            SCOPED_TRACE(std::string(accepted ? "accepted" : "declined") +
                         (systemRestore ? ", System Restore" : ", batch"));
            resetStandIns();
            fake::setRelaunchAccepted(accepted);
            ScopedDataFolder data;
            App app;
            std::vector<std::string> events;
            app.handOverInstance = [&] {
                events.push_back("hand over, relaunches " + std::to_string(fake::relaunchCount()));
            };
            app.keepInstance = [&] { events.push_back("keep, relaunches " + std::to_string(fake::relaunchCount())); };
            app.initialize();
            if (systemRestore) {
                app.enableSystemRestore();
            } else {
                app.startJob({app.catalog.indexOf("disable_llmnr")}, false);
            }
            std::vector<std::string> expected = {"hand over, relaunches 0"};
            if (!accepted) {
                expected.push_back("keep, relaunches 1");
            }
            EXPECT_EQ(events, expected);
            EXPECT_EQ(app.closeRequested, accepted);
        }
    }
}

TEST(ElevationGate, AfterADeclinedPromptTheNextStartFindsTheBatchStaged) {
    resetStandIns();
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    std::vector<int> batch;
    {
        App app;
        app.initialize();
        batch = {app.catalog.indexOf("disable_llmnr"), app.catalog.indexOf("tailored_experiences")};
        app.startJob(batch, false);
        EXPECT_FALSE(app.closeRequested);
        EXPECT_EQ(app.stagedCount(), 0);
    }
    App next;
    next.initialize();
    EXPECT_EQ(next.stagedIndices(), (std::vector<int>{std::min(batch[0], batch[1]), std::max(batch[0], batch[1])}));
    EXPECT_FALSE(data.exists("pending.txt"));
    EXPECT_EQ(next.overlay, Overlay::None);
    EXPECT_FALSE(next.batch.worker.holdsThread());
}

TEST(JobLifetime, DestroyingTheAppWaitsForARunningJobAndItsHistoryLines) {
    resetStandIns();
    installGatedShell(true, 40ms);  // each reg line takes a while
    ScopedDataFolder data;
    std::vector<std::string> ids = {"tailored_experiences", "telemetry_allowtelemetry", "disable_llmnr"};
    {
        App app;
        app.isAdmin = true;
        app.initialize();
        std::vector<int> indices;
        for (const std::string& id : ids) {
            indices.push_back(app.catalog.indexOf(id));
        }
        app.startJob(indices, false);
        app.closeRequested = true;  // the window closes at once
        ASSERT_TRUE(app.batch.worker.running());
    }
    for (std::string& id : ids) {
        id = "apply " + id;
    }
    EXPECT_EQ(historyTexts(), ids);
}

// The interface keeps drawing while a batch runs: frames read the tweak states, the flags and the job's
// request fields while the worker rewrites the states. Run under ThreadSanitizer by the native-tsan preset.
TEST(JobConcurrency, FramesReadStatesAndFlagsWhileAJobRuns) {
    resetStandIns();
    installGatedShell(true, 1ms);
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    App app;
    HeadlessUi ui(app);
    app.isAdmin = true;
    app.initialize();
    ui.frame();

    std::vector<int> everything;
    for (int i = 0; i < static_cast<int>(app.catalog.tweaks.size()); ++i) {
        everything.push_back(i);
    }
    for (const bool revert : {false, true}) {
        app.startJob(everything, revert);
        int framesWhileRunning = 0;
        spinUntil("the batch of every tweak to end, drawing frames", [&] {
            if (!app.batch.worker.running()) {
                return true;
            }
            ui.frame();
            // Each entry is read whole: the old state or the new one, never a torn value.
            for (size_t i = 0; i < app.catalog.tweaks.size(); ++i) {
                const int32_t raw = app.catalog.states[i].load(std::memory_order_relaxed);
                EXPECT_TRUE(raw >= 0 && raw <= static_cast<int32_t>(TweakState::NotApplicable)) << raw;
            }
            EXPECT_EQ(app.batch.indices.size(), everything.size());
            EXPECT_EQ(app.batch.revert, revert);
            EXPECT_EQ(app.stagedCount(), 0);
            ++framesWhileRunning;
            return false;
        });
        EXPECT_GT(framesWhileRunning, 0);
        EXPECT_EQ(app.batch.results.size(), everything.size());
        ui.frame();  // joins the finished worker
        EXPECT_FALSE(app.batch.worker.holdsThread());
    }
    EXPECT_EQ(app.catalog.stateOf(static_cast<size_t>(app.catalog.indexOf("tailored_experiences"))),
              TweakState::NotApplied);
}

// The flag is the worker's last write. Watched without a pause, as a busy frame loop might, the results and
// the restore-point status must be there the moment it falls, batch after batch.
TEST_F(Jobs, ResultsAreInPlaceTheMomentTheFlagFalls) {
    fake::setRestorePointReply({true, true, 0});
    const int tailored = index("tailored_experiences");
    for (int batch = 0; batch < 300; ++batch) {
        SCOPED_TRACE(batch);
        app.batch.restorePointStatus = RestorePointStatus::Unavailable;
        app.startJob({tailored}, batch % 2 == 1);
        ASSERT_TRUE(spinUntil("the batch's flag to fall", [&] { return !app.batch.worker.running(); }));
        ASSERT_EQ(app.batch.results.size(), 1u);
        ASSERT_EQ(app.batch.results[0].index, tailored);
        ASSERT_NE(app.batch.restorePointStatus, RestorePointStatus::Unavailable);
    }
}

// Damaged data files of gigabytes around a batch: the worker reads none of them whole, so the batch runs,
// logs and ends as usual.
TEST_F(Jobs, ABatchRunsOverHugeDamagedDataFiles) {
    data.writeSparse("lastrp.dat", 5ull << 30);
    data.writeSparse("history.log", 5ull << 30, "\n");
    const int tailored = index("tailored_experiences");
    app.startJob({tailored}, false);
    ASSERT_TRUE(waitForJobEnd(app));
    ASSERT_EQ(app.batch.results.size(), 1u);
    EXPECT_TRUE(app.batch.results[0].ok) << app.batch.results[0].message;
    EXPECT_EQ(historyTexts(), std::vector<std::string>{"apply tailored_experiences"});
    EXPECT_LT(data.size("history.log"), 1000u) << "the damaged log was trimmed to its readable lines";
    EXPECT_EQ(data.size("lastrp.dat"), 5ull << 30) << "no point was made, so the damaged file stays as it was";
}

// COM as System Restore needs it: the process's security is the entry point's to set, before anything else
// (never the App's), and the worker asks for the restore point from inside an apartment of its own. When the
// security could not be set, System Restore is not asked and the point counts as unavailable.
TEST_F(Jobs, TheRestorePointIsRequestedOnlyWithTheProcessesCOMSecuritySet) {
    for (const bool secured : {true, false}) {
        SCOPED_TRACE(secured);
        fake::resetComEvents();
        fake::resetRestorePoints();
        fake::setComSecurityReady(secured);
        app.startJob({index("tailored_experiences")}, !secured);  // the second batch puts the first one back
        ASSERT_TRUE(waitForJobEnd(app));
        ASSERT_EQ(app.batch.results.size(), 1u);
        EXPECT_TRUE(app.batch.results[0].ok);
        if (secured) {
            EXPECT_EQ(fake::comEvents(),
                      (std::vector<std::string>{"thread enters", "restore point requested", "thread leaves"}));
        } else {
            EXPECT_TRUE(fake::comEvents().empty());
            EXPECT_TRUE(fake::restorePointRequests().empty());
            EXPECT_EQ(app.batch.restorePointStatus, RestorePointStatus::Unavailable);
        }
    }
    fake::setComSecurityReady(true);
}
