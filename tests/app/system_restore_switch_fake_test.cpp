// The dashboard's enable button on the App: the script as the side task when elevated, a relaunch when not,
// and nothing while the side-task slot is taken. PowerShell and the relaunch are the native stand-ins.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "app/held_worker.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_process.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

class EnableSystemRestore : public ::testing::Test {
protected:
    EnableSystemRestore() {
        fake::resetProcesses();
        fake::resetElevation();
    }
    // Until the side task has let go of its flag, without joining it.
    void waitForSideTask() {
        ASSERT_TRUE(waitUntil("the side task to end", [&] { return !app.sideTask.worker.running(); }, 30s));
    }
    App app;
};

}  // namespace

TEST_F(EnableSystemRestore, ElevatedRunsTheScriptOnTheSideTaskAndSaysHowItWent) {
    app.isAdmin = true;
    struct Case {
        int exitCode;
        const char* message;
    };
    for (const Case c : {Case{0, "System Restore is on."}, Case{1, "Could not enable System Restore."}}) {
        fake::resetProcesses();
        fake::setProcessResponder([&](const fake::ProcessCall&) { return fake::ProcessReply{"", c.exitCode, false}; });
        app.sideTask.message = "from the last task";
        app.enableSystemRestore();
        EXPECT_EQ(app.sideTask.kind, SideTaskKind::EnableSystemRestore);
        waitForSideTask();
        EXPECT_EQ(app.sideTask.message, c.message);
        ASSERT_EQ(fake::processCalls().size(), 1u);
        EXPECT_EQ(fake::processCalls()[0].program, L"powershell.exe");
        EXPECT_FALSE(app.closeRequested);
        EXPECT_EQ(fake::relaunchCount(), 0);
        // No frame in between: the next press joins the finished task itself.
    }
    app.runHousekeeping();
    EXPECT_FALSE(app.sideTask.worker.holdsThread());
}

TEST_F(EnableSystemRestore, UnelevatedRelaunchesAndClosesOnlyWhenTheRelaunchStarted) {
    for (const bool accepted : {false, true}) {
        fake::resetElevation();
        fake::setRelaunchAccepted(accepted);
        app.enableSystemRestore();
        EXPECT_EQ(fake::relaunchCount(), 1);
        EXPECT_EQ(app.closeRequested, accepted);
        EXPECT_FALSE(app.sideTask.worker.holdsThread());
        EXPECT_EQ(app.sideTask.kind, SideTaskKind::None);
        EXPECT_TRUE(fake::processCalls().empty());
    }
}

TEST_F(EnableSystemRestore, DoesNothingWhileAnInstallHoldsTheSideTask) {
    app.isAdmin = true;
    app.sideTask.kind = SideTaskKind::AppInstall;
    HeldWorker install(app.sideTask.worker);
    app.enableSystemRestore();
    app.isAdmin = false;
    app.enableSystemRestore();
    EXPECT_EQ(app.sideTask.kind, SideTaskKind::AppInstall);
    EXPECT_TRUE(fake::processCalls().empty());
    EXPECT_EQ(fake::relaunchCount(), 0);
}
