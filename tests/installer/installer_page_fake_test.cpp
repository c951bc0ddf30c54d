// The installer page driven headless through the real App, with winget's answers scripted: the state each
// card shows, clicks, the reason of a failed install on its card, and the page's scrolling.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

#include "app/app.h"
#include "fakes/fake_process.h"
#include "installer/app_catalog.h"
#include "installer/installed_scan_wait.h"
#include "installer/installer_layout.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/text_fit.h"
#include "ui/theme.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;
using namespace installer_layout;

constexpr int kGit = 4;
constexpr int kChrome = 0;

// A call of winget with this verb.
bool isWinget(const fake::ProcessCall& call, const wchar_t* verb) {
    return call.program == L"winget" && call.arguments.starts_with(verb);
}

// winget as the tests script it: present, listing `listed`; an install answers with `installOutput` and
// `installExit`, and waits while `installHeld` is set.
struct ScriptedWinget {
    std::string listed;
    std::string installOutput;
    int installExit = 0;
    std::atomic<bool> installHeld{false};
};

class InstallerPage : public ::testing::Test {
protected:
    InstallerPage() : ui(app) {
        fake::resetProcesses();
        fake::setProcessResponder([w = winget](const fake::ProcessCall& call) {
            if (isWinget(call, L"install ")) {
                waitUntil("the test to let winget's install go on", [&] { return !w->installHeld.load(); }, 20s);
                return fake::ProcessReply{w->installOutput, w->installExit};
            }
            if (isWinget(call, L"list ")) {
                return fake::ProcessReply{w->listed, 0};
            }
            return fake::ProcessReply{};
        });
        winget->listed = "Mozilla Firefox   Mozilla.Firefox   121.0   winget\r\n";
        data.markWhatsNewSeen();
        app.initialize();
        EXPECT_TRUE(waitForInstalledScan(app));
        app.page = Page::AppInstaller;
        ui.frames(2);
    }
    ~InstallerPage() override {
        winget->installHeld = false;
        fake::resetProcesses();
    }

    void framesUntilSideTaskEnds() { ASSERT_TRUE(ui.framesWhileRunning(app.sideTask.worker)); }
    bool showsDescription(int i) const {
        return drawprobe::drewText(app.fontBody, lineOf(i), palette::secondaryText,
                                   appCatalog()[static_cast<size_t>(i)].description);
    }
    int failureVertices(int i) const {
        return drawprobe::verticesOfColour(ImVec2(kLeft, cardTop(i)), ImVec2(kLeft + kWidth, cardTop(i) + 64.0f),
                                           palette::danger);
    }

    std::shared_ptr<ScriptedWinget> winget = std::make_shared<ScriptedWinget>();
    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
};

TEST_F(InstallerPage, EachCardShowsInstallInstallingOrInstalled) {
    winget->installHeld = true;
    ui.click(boxCentre(kGit));
    ASSERT_TRUE(app.sideTask.worker.running());
    ui.moveMouse(ImVec2(700.0f, 900.0f));  // off the buttons: no hover tint

    for (int i = 0; i < kVisibleCards; ++i) {
        SCOPED_TRACE(appCatalog()[static_cast<size_t>(i)].displayName);
        EXPECT_EQ(showsInstalling(i), i == kGit);
        EXPECT_EQ(showsInstall(i), i != kGit && i != 1);  // Firefox is listed
        EXPECT_TRUE(showsDescription(i));
    }
    EXPECT_TRUE(showsInstalledBadge(app, 1));
    EXPECT_FALSE(showsInstalledBadge(app, kChrome));

    // A second click, on another card or on "Installing", starts nothing.
    ui.click(boxCentre(kChrome));
    ui.click(boxCentre(kGit));
    EXPECT_EQ(app.sideTask.installingAppIndex, kGit);
    winget->installHeld = false;
    framesUntilSideTaskEnds();
    int installs = 0;
    for (const fake::ProcessCall& call : fake::processCalls()) {
        installs += isWinget(call, L"install ") ? 1 : 0;
    }
    EXPECT_EQ(installs, 1);
}

TEST_F(InstallerPage, AFailedInstallShowsItsReasonOnItsCardUntilTheNextInstall) {
    winget->installExit = 1;
    winget->installOutput =
        "Found Git [Git.Git] Version 2.44.0\r\nThis application is licensed to you by its owner.\r\n"
        "Starting package install...\r\n\r   - \r   \\ \rInstaller failed with exit code: 1\r\n";
    ui.click(boxCentre(kGit));
    framesUntilSideTaskEnds();
    ui.moveMouse(ImVec2(700.0f, 900.0f));

    EXPECT_TRUE(showsInstall(kGit));  // back to "Install", with the reason in place of the description
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, lineOf(kGit), palette::danger, "Installer failed with exit code: 1"));
    EXPECT_FALSE(showsDescription(kGit));
    for (int i = 0; i < kVisibleCards; ++i) {
        if (i != kGit) {
            EXPECT_EQ(failureVertices(i), 0) << i;
            EXPECT_TRUE(showsDescription(i)) << i;
        }
    }

    // The next install, of another app, clears it from the moment it starts.
    winget->installExit = 0;
    winget->installOutput.clear();
    winget->installHeld = true;
    ui.click(boxCentre(kChrome));
    ASSERT_TRUE(app.sideTask.worker.running());
    EXPECT_EQ(failureVertices(kGit), 0);
    EXPECT_TRUE(showsDescription(kGit));
    winget->installHeld = false;
    framesUntilSideTaskEnds();
    EXPECT_EQ(failureVertices(kGit), 0);
    EXPECT_EQ(failureVertices(kChrome), 0);  // a successful install says nothing: its badge does
}

TEST_F(InstallerPage, AnInstallIsWingetsSilentInstallOfTheIdWithHalfAnHourToFinish) {
    ui.click(boxCentre(kGit));
    framesUntilSideTaskEnds();
    // The rescan a successful install asks for may already have started: the install is the call that installs.
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    const auto found = std::find_if(calls.begin(), calls.end(), [](const fake::ProcessCall& call) {
        return call.arguments.starts_with(L"install ");
    });
    ASSERT_NE(found, calls.end());
    const fake::ProcessCall& install = *found;
    EXPECT_EQ(install.program, L"winget");
    EXPECT_EQ(install.arguments, L"install -e --id Git.Git --accept-package-agreements --accept-source-agreements -h");
    // A large download on a slow line: anything shorter ends installs that would have finished.
    EXPECT_EQ(install.options.timeLimit, std::chrono::minutes(30));
}

TEST_F(InstallerPage, ALongReasonIsCutBeforeTheButtonAndAnUnreadableOneSaysWingetFailed) {
    winget->installExit = 1;
    winget->installOutput = "An installer error that goes on " + std::string(300, 'x');
    ui.click(boxCentre(kGit));
    framesUntilSideTaskEnds();
    const float right = drawprobe::rightmostOfColour(ImVec2(kLeft, cardTop(kGit)),
                                                     ImVec2(kLeft + kWidth, cardTop(kGit) + 64.0f), palette::danger);
    EXPECT_GT(right, kLeft + kWidth * 0.5f);
    EXPECT_LE(right, boxOf(kGit).x - 16.0f);

    winget->installOutput = "\r-\r\\\r|\r/";  // nothing but the spinner
    ui.click(boxCentre(kGit));
    framesUntilSideTaskEnds();
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, lineOf(kGit), palette::danger, "winget failed."));
}

TEST_F(InstallerPage, TheScrollStaysBetweenTheTopAndTheEndOfTheList) {
    ui.moveMouse(ImVec2(700.0f, 600.0f));
    ImGui::GetIO().AddMouseWheelEvent(0.0f, 3.0f);  // up, at the top already
    ui.frame();
    EXPECT_EQ(app.pageScroll.target, 0.0f);

    ImGui::GetIO().AddMouseWheelEvent(0.0f, -40.0f);
    ui.frame();
    // Six headings and 22 cards, 1808 px, in a page of 990 - 86 - 66 - 26 - 20 = 792 px.
    EXPECT_FLOAT_EQ(app.pageScroll.target, 1808.0f - 792.0f);
    for (int i = 0; i < 120; ++i) {
        ui.frame();
    }
    EXPECT_NEAR(app.pageScroll.current, app.pageScroll.target, 0.5f);
    // The last card is then in view at the page's bottom.
    EXPECT_TRUE(drawprobe::drewText(app.fontMedium, ImVec2(kLeft + 20.0f, cardTop(21) - app.pageScroll.current + 11.0f),
                                    palette::primaryText, "Everything"));
}

// Six headings, each drawn once, from the entries' categories; every card's name once under its heading.
TEST_F(InstallerPage, EachCategoryHeadingIsDrawnOnceAndEveryCardOnce) {
    const char* const headings[] = {"Browsers", "Developer", "Media", "Comms", "Gaming", "Utilities"};
    std::map<std::string, int> headingsSeen;
    std::map<std::string, int> namesSeen;
    const auto tally = [&] {
        for (const char* heading : headings) {
            const int times = drawprobe::timesDrawn(app.fontBody, palette::mutedText, heading);
            EXPECT_LE(times, 1) << heading;
            headingsSeen[heading] += times;
        }
        for (const AppEntry& entry : appCatalog()) {
            const int times = drawprobe::timesDrawn(app.fontMedium, palette::primaryText, entry.displayName);
            EXPECT_LE(times, 1) << entry.displayName;
            namesSeen[entry.displayName] += times;
        }
    };
    ui.moveMouse(ImVec2(700.0f, 600.0f));
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(kLeft, kTop + 6.0f), palette::mutedText, "Browsers"));
    EXPECT_TRUE(
        drawprobe::drewText(app.fontBody, ImVec2(kLeft, cardTop(3) - 30.0f + 6.0f), palette::mutedText, "Developer"));
    // Down the page a screen at a time, to its end: every heading and card comes into view.
    for (int screen = 0; screen < 4; ++screen) {
        tally();
        ImGui::GetIO().AddMouseWheelEvent(0.0f, -5.0f);
        ui.frames(120);
    }
    for (const char* heading : headings) {
        EXPECT_GE(headingsSeen[heading], 1) << heading;
    }
    for (const AppEntry& entry : appCatalog()) {
        EXPECT_GE(namesSeen[entry.displayName], 1) << entry.displayName;
    }
}

}  // namespace

// Whatever goes wrong inside a worker stays inside it: an install that throws ends as a failure on its card,
// and a scan that throws leaves every card offering its install.
TEST(InstallerWorkers, AnExceptionEndsAnInstallAsAFailureAndAScanAsNotReady) {
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    fake::resetProcesses();
    fake::setProcessResponder(
        [](const fake::ProcessCall&) -> fake::ProcessReply { throw std::runtime_error("out of something"); });
    App app;
    app.startInstalledScan();
    EXPECT_TRUE(waitUntil("the scan to end", [&] { return !app.scan.worker.running(); }, 10s, 5ms));
    EXPECT_FALSE(app.installedScanReady());

    app.startAppInstall(kGit);
    ASSERT_TRUE(waitUntil("the install to end", [&] { return !app.sideTask.worker.running(); }, 10s, 5ms));
    EXPECT_EQ(app.sideTask.message, "Could not finish this change.");
    EXPECT_EQ(app.sideTask.failedInstallIndex, kGit);
    EXPECT_EQ(app.sideTask.failedInstallMessage, "Could not finish this change.");
    fake::resetProcesses();
}
