// The dashboard driven headless through the real App: what its cards draw, the System Restore button's
// label by the side task's state, which clicks it takes, and when its result line shows.
#include <gtest/gtest.h>

#include <optional>

#include <cfloat>
#include <chrono>
#include <thread>

#include "app/app.h"
#include "app/held_worker.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_process.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"

namespace {

using namespace std::chrono_literals;

// Layout at scale 1: the page starts 30 px in and 66 px below the navigation, 1500 px wide; the system card
// follows the 150 px metric cards after a 16 px gap, and the safety card the 132 px system card.
constexpr float kLeft = layout::kPageMargin;
constexpr float kTop = layout::kNavBottom + layout::kPageTop;
constexpr float kWidth = HeadlessUi::kWidth - 2.0f * layout::kPageMargin;
constexpr float kSystemTop = kTop + 150.0f + 16.0f;
constexpr float kSafetyTop = kSystemTop + 132.0f + 16.0f;
const ImVec2 kButton(kLeft + kWidth - 200.0f, kSafetyTop + 40.0f);
const ImVec2 kButtonSize(184.0f, 38.0f);
const ImVec2 kResultLine(kLeft + 20.0f, kSafetyTop + 90.0f);
constexpr ImU32 kBlack = IM_COL32(0, 0, 0, 255);

const char* const kLabels[] = {"Enable System Restore", "Enable (needs admin)", "Working..."};

class Dashboard : public ::testing::Test {
protected:
    Dashboard() : ui(app) {
        fake::resetProcesses();
        fake::resetElevation();
        data.markWhatsNewSeen();
        app.initialize();
        EXPECT_TRUE(waitForInstalledScan(app));
        fake::clearProcessCalls();
        ui.frame();
    }

    ImVec2 labelAt(const char* label) const {
        const ImVec2 size = app.fontMedium->CalcTextSizeA(app.fontMedium->FontSize, FLT_MAX, 0.0f, label);
        return ImVec2(kButton.x + (kButtonSize.x - size.x) * 0.5f, kButton.y + (kButtonSize.y - size.y) * 0.5f);
    }
    // The one button label of the frame, or nullptr.
    const char* shownLabel() const {
        const char* shown = nullptr;
        for (const char* label : kLabels) {
            if (drawprobe::drewText(app.fontMedium, labelAt(label), kBlack, label)) {
                EXPECT_EQ(shown, nullptr) << "two labels at once";
                shown = label;
            }
        }
        return shown;
    }
    static ImVec2 buttonCentre() { return ImVec2(kButton.x + kButtonSize.x / 2, kButton.y + kButtonSize.y / 2); }
    void runFramesUntilSideTaskEnds() { ASSERT_TRUE(ui.framesWhileRunning(app.sideTask.worker)); }
    bool resultLineDrawn() const {
        return drawprobe::verticesOfColour(kResultLine, ImVec2(kResultLine.x + 600.0f, kResultLine.y + 20.0f),
                                           palette::accent) > 0;
    }

    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
};

TEST_F(Dashboard, DrawsTheReadingsAndTheInventoryAsTheyAre) {
    app.sampler.cpuPercent = app.sampler.cpuPercentShown =
        99.6f;  // no sample comes: the system load stand-in is silent
    app.sampler.memoryPercent = app.sampler.memoryPercentShown = 41.2f;
    app.hardware = HardwareSummary{"Test CPU @ 3.00GHz", "Test GPU", "Test Board", "31.91 GB", "ada"};
    ui.frame();

    const float memoryLeft = kLeft + (kWidth - 16.0f) * 0.5f + 16.0f;
    EXPECT_TRUE(drawprobe::drewText(app.fontDisplay, ImVec2(kLeft + 20.0f, kTop + 38.0f), palette::primaryText, "100"));
    EXPECT_TRUE(
        drawprobe::drewText(app.fontDisplay, ImVec2(memoryLeft + 20.0f, kTop + 38.0f), palette::primaryText, "41"));
    const float valueX = kLeft + 20.0f + 132.0f;
    const float boardX = kLeft + kWidth * 0.5f + 20.0f + 132.0f;
    EXPECT_TRUE(drawprobe::drewText(app.fontMedium, ImVec2(valueX, kSystemTop + 44.0f), palette::primaryText,
                                    "Test CPU @ 3.00GHz"));
    EXPECT_TRUE(
        drawprobe::drewText(app.fontMedium, ImVec2(valueX, kSystemTop + 70.0f), palette::primaryText, "Test GPU"));
    EXPECT_TRUE(
        drawprobe::drewText(app.fontMedium, ImVec2(valueX, kSystemTop + 96.0f), palette::primaryText, "31.91 GB"));
    EXPECT_TRUE(
        drawprobe::drewText(app.fontMedium, ImVec2(boardX, kSystemTop + 44.0f), palette::primaryText, "Test Board"));
    EXPECT_TRUE(drawprobe::drewText(app.fontMedium, ImVec2(boardX, kSystemTop + 70.0f), palette::primaryText, "ada"));
}

TEST_F(Dashboard, TheButtonLabelFollowsTheSideTaskAndElevation) {
    struct Case {
        bool admin;
        bool busy;
        SideTaskKind kind;
        const char* label;
    };
    const Case cases[] = {
        {true, false, SideTaskKind::None, "Enable System Restore"},
        {false, false, SideTaskKind::None, "Enable (needs admin)"},
        {true, true, SideTaskKind::EnableSystemRestore, "Working..."},
        {false, true, SideTaskKind::EnableSystemRestore, "Working..."},
        {true, true, SideTaskKind::AppInstall, "Enable System Restore"},
        {false, true, SideTaskKind::AppInstall, "Enable (needs admin)"},
        {true, false, SideTaskKind::EnableSystemRestore, "Enable System Restore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app.isAdmin = c.admin;
        app.sideTask.kind = c.kind;
        std::optional<HeldWorker> running;
        if (c.busy) {
            running.emplace(app.sideTask.worker);
        }
        ui.frame();
        const char* shown = shownLabel();
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown, c.label);
    }
}

TEST_F(Dashboard, TheButtonTakesNoClickWhileAnySideTaskRuns) {
    app.isAdmin = false;  // a click that gets through asks for a relaunch
    for (const SideTaskKind kind : {SideTaskKind::EnableSystemRestore, SideTaskKind::AppInstall}) {
        SCOPED_TRACE(static_cast<int>(kind));
        app.sideTask.kind = kind;
        HeldWorker running(app.sideTask.worker);
        ui.click(buttonCentre());
        EXPECT_EQ(fake::relaunchCount(), 0);
        EXPECT_EQ(app.sideTask.kind, kind);
        EXPECT_FALSE(app.closeRequested);
    }
    ui.click(buttonCentre());
    EXPECT_EQ(fake::relaunchCount(), 1);  // the same click, once the slot is free
}

TEST_F(Dashboard, TheResultLineShowsOnlyAfterTheSystemRestoreTask) {
    app.isAdmin = true;
    for (const int exitCode : {0, 1}) {
        SCOPED_TRACE(exitCode);
        fake::setProcessResponder([exitCode](const fake::ProcessCall&) { return fake::ProcessReply{"", exitCode}; });
        ui.click(buttonCentre());
        ASSERT_EQ(app.sideTask.kind, SideTaskKind::EnableSystemRestore);
        runFramesUntilSideTaskEnds();
        const char* message = exitCode == 0 ? "System Restore is on." : "Could not enable System Restore.";
        EXPECT_EQ(app.sideTask.message, message);
        EXPECT_TRUE(drawprobe::drewText(app.fontBody, kResultLine, palette::accent, message));
    }

    // An install's message belongs to the installer page.
    fake::setProcessResponder([](const fake::ProcessCall&) { return fake::ProcessReply{"", 0}; });
    app.startAppInstall(0);
    runFramesUntilSideTaskEnds();
    EXPECT_EQ(app.sideTask.message, "Installed.");
    EXPECT_FALSE(resultLineDrawn());
}

TEST_F(Dashboard, NoResultLineWhileTheTaskRuns) {
    app.isAdmin = true;
    app.sideTask.kind = SideTaskKind::EnableSystemRestore;
    app.sideTask.message = "System Restore is on.";  // a message of the last run
    HeldWorker running(app.sideTask.worker);
    ui.frame();
    EXPECT_FALSE(resultLineDrawn());
    running.release();
    ui.frame();
    EXPECT_TRUE(resultLineDrawn());
}

}  // namespace
