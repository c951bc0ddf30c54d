// The dashboard driven headless through the real App: what its cards draw, the System Restore button's
// label by the side task's state, which clicks it takes, and when its result line shows.
#include <gtest/gtest.h>

#include <optional>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <thread>

#include "app/app.h"
#include "app/held_worker.h"
#include "app/inventory_process.h"
#include "app/program_folder.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_process.h"
#include "fakes/fake_wmi.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"
#include "wait_until.h"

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
        EXPECT_TRUE(app.inventory.waitFor(std::chrono::seconds(30)));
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

// An elevated instance whose folder others may change starts no inventory from it, and its system card says
// why the details stay unknown; otherwise nothing is said there.
TEST_F(Dashboard, SaysWhyTheDetailsAreNotReadFromAFolderOthersMayChange) {
    const ImVec2 note(kLeft + 20.0f + kWidth * 0.5f, kSystemTop + 96.0f);
    EXPECT_FALSE(drawprobe::drewText(app.fontBody, note, palette::secondaryText, kProgramFolderOpen));
    app.programFolderOpen = true;
    ui.frame();
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, note, palette::secondaryText, kProgramFolderOpen));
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

// Half-way between two samples the whole row has slid left by half a step: the bars glide rather than
// jump four times a second.
TEST_F(Dashboard, HalfWayToTheNextSampleTheBarsAreHalfAStepLeft) {
    const float barsLeft = kLeft + 20.0f;
    const float barsTop = kTop + 150.0f - 42.0f;
    const float barsWidth = (kWidth - 16.0f) * 0.5f - 40.0f;
    const float pitch = 3.0f + 2.6f;
    const int bars = static_cast<int>(barsWidth / pitch);
    // The newest bar, the live value, is the one in the full colour.
    const auto newestRight = [&] {
        return drawprobe::rightmostOfColour(ImVec2(barsLeft - pitch, barsTop),
                                            ImVec2(barsLeft + barsWidth, barsTop + 28.0f), palette::accent);
    };
    for (const float phase : {0.0f, 0.5f, 0.96f}) {
        SCOPED_TRACE(phase);
        // The frame's sampler step adds the frame time before the page is drawn.
        app.sampler.clock = phase * 0.25f - ImGui::GetIO().DeltaTime;
        ui.frame();
        const float expected = barsLeft + static_cast<float>(bars - 1) * pitch - pitch * phase + 3.0f;
        EXPECT_NEAR(newestRight(), expected, 0.01f);
    }
}

// The inventory's process is waited for on a worker: the window opens at once, the system card says it is
// reading until the answers are in, and a process that never answers neither keeps the window from opening
// nor from closing: closing ends it instead of waiting for it.
TEST(DashboardInventory, TheSystemCardReadsUntilTheInventoryIsInAndAWedgedWmiHoldsNothingUp) {
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    fake::resetProcesses();
    fake::setUserName("ada");
    const wchar_t* const kProgram = L"C:\\Qel\\QelRuzideruz.exe";
    // The inventory's process as the runner sees it: it answers once released, and a stop ends the wait.
    std::atomic<bool> released{false};
    std::atomic<int> stoppedWith{-1};
    std::atomic<bool> returned{false};
    fake::setProcessResponder([&](const fake::ProcessCall& call) {
        if (call.program != kProgram || call.arguments != kHardwareInventoryArgument) {
            return fake::ProcessReply{};  // the installed scan's winget
        }
        fake::ProcessReply reply{"cpu=Test CPU\n", 0, false};
        waitUntil("the test to release the inventory's process, or a stop", [&] {
            if (released.load()) {
                return true;
            }
            if (call.options.stop != nullptr && call.options.stop->load() != 0) {
                stoppedWith = call.options.stop->load();
                reply = fake::ProcessReply{"", -1, false};
                return true;
            }
            return false;
        });
        returned = true;
        return reply;
    });
    const float valueX = kLeft + 20.0f + 132.0f;
    const float rightX = kLeft + kWidth * 0.5f + 20.0f + 132.0f;
    const ImVec2 values[] = {{valueX, kSystemTop + 44.0f},
                             {valueX, kSystemTop + 70.0f},
                             {valueX, kSystemTop + 96.0f},
                             {rightX, kSystemTop + 44.0f},
                             {rightX, kSystemTop + 70.0f}};
    {
        App app;
        HeadlessUi ui(app);
        app.inventoryProgram = kProgram;
        app.initialize();  // returns although the process does not answer
        ui.frames(3);
        for (const ImVec2& at : values) {
            EXPECT_TRUE(drawprobe::drewText(app.fontMedium, at, palette::primaryText, "Reading..."));
        }

        released = true;
        ASSERT_TRUE(app.inventory.waitFor(std::chrono::seconds(30)));
        ui.frame();
        const char* const shown[] = {"Test CPU", "Unknown", "Unknown", "Unknown", "ada"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(drawprobe::drewText(app.fontMedium, values[i], palette::primaryText, shown[i])) << shown[i];
        }
        EXPECT_EQ(app.inventory.running(), false);
    }
    EXPECT_EQ(stoppedWith.load(), -1);

    released = false;
    returned = false;
    const auto closing = std::chrono::steady_clock::now();
    {
        App app;
        app.inventoryProgram = kProgram;
        app.initialize();
        ASSERT_TRUE(app.inventory.running());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(2))
        << "the App waited for the inventory";
    // Closing asked the runner to end the process, and the worker was gone before the App was.
    EXPECT_EQ(stoppedWith.load(), static_cast<int>(StopRequest::EndChild));
    EXPECT_TRUE(returned.load());
    fake::resetProcesses();
}

}  // namespace
