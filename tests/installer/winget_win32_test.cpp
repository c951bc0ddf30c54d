// The winget bridge and the installer's workers under Wine, with a stand-in winget of our own
// (tests/child/winget_standin_win32.cpp) installed where an elevated process looks for winget, the App
// Installer package's folder under Program Files\WindowsApps: Wine has no winget, and every process under Wine
// is elevated. Each test gives the stand-in a fresh folder holding its package list and how its next install
// ends.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/app.h"
#include "base/wide_text.h"
#include "child/wine_path.h"
#include "installer/app_catalog.h"
#include "installer/installed_scan_wait.h"
#include "installer/installer_layout.h"
#include "installer/winget.h"
#include "ui/headless_ui.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;
using namespace installer_layout;
using Clock = std::chrono::steady_clock;

// Indices into appCatalog(); the expected install lines depend on them, Google.Chrome at 0 and
// Git.Git at 4, and the tests read each card's layout from the same index.
constexpr int kChrome = 0;
constexpr int kFirefox = 1;
constexpr int kBrave = 2;
constexpr int kGit = 4;

// Firefox's name carries extra text before the id column; the tests expect Firefox to count as
// installed from its id, and listInstalledPackages to hand the row back lower-cased.
const char* const kFirefoxRow = "Mozilla Firefox (x64 en-US)   Mozilla.Firefox   121.0   winget\r\n";

class WingetStandIn : public ::testing::Test {
protected:
    // Runs once for the suite: every test shares the winget copied into the App Installer folder,
    // and each test gets its own state folder. An unset variable fails the suite here, before any
    // test runs.
    static void SetUpTestSuite() {
        const char* standIn = std::getenv("QEL_WINGET_STANDIN");
        ASSERT_NE(standIn, nullptr) << "QEL_WINGET_STANDIN is not set";
        std::filesystem::create_directories(packageFolder());
        // FALSE lets the copy overwrite a winget that an earlier run left in place.
        ASSERT_TRUE(
            CopyFileW(toWide(winePath(standIn)).c_str(), (packageFolder() / "winget.exe").wstring().c_str(), FALSE));
    }
    // Errors are ignored, so a folder that is missing or still in use does not fail the suite at
    // its end.
    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(packageFolder(), ignored);
    }
    // SHGetKnownFolderPath allocates the path with the COM allocator, so it is freed with
    // CoTaskMemFree; if no path comes back, an empty path is returned.
    static std::filesystem::path knownFolder(const KNOWNFOLDERID& id) {
        PWSTR path = nullptr;
        SHGetKnownFolderPath(id, 0, nullptr, &path);
        std::filesystem::path folder = path != nullptr ? path : L"";
        CoTaskMemFree(path);
        return folder;
    }
    // The folder name has a version, x64 and a publisher part, the shape that
    // newestAppInstallerFolder accepts for an x64 machine.
    static std::filesystem::path packageFolder() {
        return knownFolder(FOLDERID_ProgramFiles) / "WindowsApps" /
               "Microsoft.DesktopAppInstaller_1.22.10582.0_x64__8wekyb3d8bbwe";
    }

    // A steady-clock tick gives each test a fresh folder. The variable is set in this process, so
    // each winget it starts inherits it and finds the list, the exit code and the hold files
    // there, and writes calls.txt there.
    WingetStandIn() {
        const auto tick = Clock::now().time_since_epoch().count();
        state_ = std::filesystem::temp_directory_path() / ("qel-winget-" + std::to_string(tick));
        std::filesystem::create_directories(state_);
        SetEnvironmentVariableA("QEL_WINGET_STATE", state_.string().c_str());
    }
    // Holds are released first so that a worker waiting on a held winget can end. Only then is the
    // App destroyed, and the folder is removed last.
    ~WingetStandIn() override {
        release("install-hold");
        release("list-hold");
        app_.reset();  // waits for its workers before the folder goes
        std::error_code ignored;
        std::filesystem::remove_all(state_, ignored);
    }

    // Truncates, so each case starts from exactly the given text; binary mode keeps "\r\n" as
    // written.
    void write(const char* name, const std::string& text) {
        std::ofstream(state_ / name, std::ios::binary | std::ios::trunc) << text;
    }
    // Removing a hold file is what lets a held list or install go on; a file that is already gone
    // is ignored.
    void release(const char* hold) {
        std::error_code ignored;
        std::filesystem::remove(state_ / hold, ignored);
    }
    // A file that does not exist reads as an empty string.
    std::string read(const char* name) const {
        std::ifstream file(state_ / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The App with its interface on the installer page, for the tests of the workers.
    App& openInstallerPage() {
        // Replaces any earlier App; the HeadlessUi is made after it because it is bound to this
        // App.
        app_ = std::make_unique<App>();
        ui_ = std::make_unique<HeadlessUi>(*app_);
        // Marks the App elevated, the case in which winget is taken from the package folder.
        app_->isAdmin = true;
        // Only the scan is started, and the page is shown after the scan has published, so the
        // cards' badges come from list.txt.
        app_->startInstalledScan();
        EXPECT_TRUE(waitForInstalledScan(*app_));
        app_->page = Page::AppInstaller;
        ui_->frames(2);
        // Rests the mouse below the cards so that hover tints do not change the colours the probes
        // compare.
        ui_->moveMouse(ImVec2(700.0f, 940.0f));
        return *app_;
    }
    // Frames until the condition holds; false after a generous deadline.
    template <typename Condition>
    bool framesUntil(const char* what, Condition condition) {
        // Each failed poll draws a frame, so the App's per-frame work goes on while a worker ends;
        // it polls every 5 ms for up to 60 s.
        const bool held = waitUntil(
            what,
            [&] {
                if (condition()) {
                    return true;
                }
                ui_->frame();
                return false;
            },
            60s, 5ms);
        // One more frame, so the last frame drawn shows the state the condition reached.
        ui_->frame();
        return held;
    }
    void clickAndRest(ImVec2 at) {
        ui_->click(at);
        ui_->moveMouse(ImVec2(700.0f, 940.0f));  // off the buttons: no hover tint
    }

    std::filesystem::path state_;
    std::unique_ptr<App> app_;
    std::unique_ptr<HeadlessUi> ui_;
};

// Exit code zero means ok. The message is the output with trailing line ends and spaces cut, and a
// tab kept. Empty output gives "Installed." or "winget failed.".
TEST_F(WingetStandIn, AnInstallEndsByWingetsExitCodeWithItsOutputAsTheMessage) {
    struct Case {
        const char* name;
        std::string output;
        int exitCode;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"silent success", "", 0, true, "Installed."},
        {"silent failure", "", 1, false, "winget failed."},
        {"nothing but line ends", "\r\n\r\n", 1, false, "winget failed."},
        {"trailing line ends and blanks go", "Successfully installed\r\n  \r\n ", 0, true, "Successfully installed"},
        {"a trailing tab stays", "Installer failed with exit code: 1603\t\r\n", 2, false,
         "Installer failed with exit code: 1603\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("install-output.txt", c.output);
        write("install-exit.txt", std::to_string(c.exitCode));
        // Clearing the call log makes each case expect exactly one install line.
        write("calls.txt", "");
        const ActionResult result = installApp(appCatalog()[kGit]);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(read("calls.txt"),
                  "install -e --id Git.Git --accept-package-agreements --accept-source-agreements -h\n");
    }
}

// Git.GitLFS begins with Git.Git but is a different id, so Git stays None: only a whole id counts.
TEST_F(WingetStandIn, TheListIsLowerCasedAndNamesOnlyWholeIds) {
    write("list.txt", std::string(kFirefoxRow) + "Git LFS   Git.GitLFS   3.4.0   winget\r\n");
    EXPECT_TRUE(isWingetAvailable());
    const std::string list = listInstalledPackages();
    EXPECT_NE(list.find("mozilla firefox (x64 en-us)   mozilla.firefox"), std::string::npos) << list;
    const std::vector<ListMatch> found = listMatches(list, appCatalog());
    EXPECT_EQ(found[kFirefox], ListMatch::Exact);
    EXPECT_EQ(found[kGit], ListMatch::None);
    EXPECT_EQ(read("calls.txt"), "list --accept-source-agreements\n");
}

// A winget of the user's own making, in the user's alias folder and on PATH (the user's own PATH variable is
// this process's, and was every child's), never runs in an elevated process: it takes the package's winget.
TEST_F(WingetStandIn, AWingetOfTheUsersOwnNeverRunsInAnElevatedProcess) {
    // The per-user alias folder. Once it heads PATH, a lookup by PATH finds the planted winget
    // here first.
    const std::filesystem::path aliases = knownFolder(FOLDERID_LocalAppData) / "Microsoft" / "WindowsApps";
    std::filesystem::create_directories(aliases);
    // The batch file writes this marker if it ever runs; its absence at the end shows it never
    // ran.
    const std::filesystem::path marker = state_ / "planted-ran.txt";
    std::ofstream(aliases / "winget.bat")
        << "@echo planted> \"" << marker.string() << "\"\r\n@echo Planted.Package 1.0\r\n";
    const char* child = std::getenv("QEL_TEST_CHILD");
    ASSERT_NE(child, nullptr);
    // A second planted winget, an exe, so a lookup by exe name also finds one in the alias folder.
    ASSERT_TRUE(CopyFileW(toWide(winePath(child)).c_str(), (aliases / "winget.exe").wstring().c_str(), FALSE));
    // 32767 characters is the largest an environment variable can hold; the returned length leaves
    // out the terminator.
    char path[32767];
    const DWORD length = GetEnvironmentVariableA("PATH", path, sizeof path);
    const std::string userPath(path, length);
    SetEnvironmentVariableA("PATH", (aliases.string() + ";" + userPath).c_str());

    write("list.txt", kFirefoxRow);
    // Elevated, the package folder's winget is chosen; not elevated, the alias folder's.
    EXPECT_EQ(std::filesystem::path(wingetPathFor(true)), packageFolder() / "winget.exe");
    EXPECT_EQ(std::filesystem::path(wingetPathFor(false)), aliases / "winget.exe")
        << "a user without rights has only this one";
    EXPECT_TRUE(isWingetAvailable());
    EXPECT_NE(listInstalledPackages().find("mozilla.firefox"), std::string::npos);
    EXPECT_TRUE(installApp(appCatalog()[kGit]).ok);
    EXPECT_EQ(read("calls.txt"),
              "list --accept-source-agreements\n"
              "install -e --id Git.Git --accept-package-agreements --accept-source-agreements -h\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    // These files and the PATH change live outside the state folder, so the test undoes them
    // itself.
    SetEnvironmentVariableA("PATH", userPath.c_str());
    std::filesystem::remove(aliases / "winget.bat");
    std::filesystem::remove(aliases / "winget.exe");
}

TEST_F(WingetStandIn, AnIdTheListCutsIsAskedOfWingetByItselfAndCountsOnlyWhenFound) {
    // The bytes that end an id the list has cut short.
    const std::string cut = "\xE2\x80\xA6";
    write("list.txt", "Microsoft Visual Studio Code   Microsoft.VisualStudi" + cut +
                          "   1.85.1   winget\r\n"
                          "Windows App Runtime 1.5   Microsoft.Windows" +
                          cut + "   5001.119   winget\r\n");
    // The ids the copied winget reports as found when asked for one id exactly.
    // Microsoft.WindowsTerminal is not among them, so its exact call finds nothing.
    write("exact.txt", "Microsoft.VisualStudioCode\r\nMicrosoft.WindowsAppRuntime.1.5\r\n");
    const std::vector<uint8_t> installed = scanInstalledApps(appCatalog());
    constexpr int kVsCode = 3;
    constexpr int kTerminal = 7;
    // VS Code counts only because its exact call found it; the cut id in the list alone is not
    // enough.
    EXPECT_EQ(installed[kVsCode], 1);
    EXPECT_EQ(installed[kTerminal], 0);
    EXPECT_EQ(read("calls.txt"),
              "list --accept-source-agreements\n"
              "list -e --id Microsoft.VisualStudioCode\n"
              "list -e --id Microsoft.WindowsTerminal\n");
}

TEST_F(WingetStandIn, AnInstallThatHangsPastItsLimitEndsAsAFailure) {
    write("install-hold", "");
    const auto started = Clock::now();
    // The hold keeps the install from ending, so the 3 s limit passed here is what ends it; the 60
    // s bound below shows it was the limit.
    const ActionResult result = installApp(appCatalog()[kGit], 3s);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Command timed out.");
    EXPECT_LT(Clock::now() - started, 60s);
    release("install-hold");
    EXPECT_EQ(read("list.txt"), "");  // the stand-in was ended before it could record an install
}

TEST_F(WingetStandIn, AfterASuccessfulInstallEveryCardShowsInstallUntilTheRescanIsReady) {
    write("list.txt", kFirefoxRow);
    App& app = openInstallerPage();
    ASSERT_TRUE(showsInstalledBadge(app, kFirefox));
    ASSERT_TRUE(showsInstall(kGit));

    // Holding the list keeps the rescan that a successful install asks for from publishing. This
    // leaves time to look at the page between the install and the rescan.
    write("list-hold", "");  // the rescan will take its time
    clickAndRest(boxCentre(kGit));
    ASSERT_TRUE(framesUntil("the install to end", [&] { return !app.sideTask.worker.running(); }));
    EXPECT_EQ(app.sideTask.message, "Installed.");
    // One more frame, so the page is drawn while the rescan runs.
    ui_->frame();
    EXPECT_FALSE(app.installedScanReady());  // the rescan runs
    // While no scan result is ready, every card offers Install, Firefox included.
    for (int i = 0; i < kVisibleCards; ++i) {
        EXPECT_TRUE(showsInstall(i)) << appCatalog()[static_cast<size_t>(i)].displayName;
    }

    release("list-hold");
    ASSERT_TRUE(framesUntil("the scan to publish its result", [&] { return app.installedScanReady(); }));
    // Git only shows as installed if the successful install added it to list.txt for the rescan to
    // find.
    EXPECT_TRUE(showsInstalledBadge(app, kGit));
    EXPECT_TRUE(showsInstalledBadge(app, kFirefox));
    EXPECT_TRUE(showsInstall(kChrome));
    // The call log shows the first scan, the install, then the rescan, in that order.
    EXPECT_EQ(read("calls.txt"),
              "list --accept-source-agreements\n"
              "install -e --id Git.Git --accept-package-agreements --accept-source-agreements -h\n"
              "list --accept-source-agreements\n");
}

TEST_F(WingetStandIn, WhileAnInstallRunsOtherClicksAndTheRestoreButtonDoNothing) {
    App& app = openInstallerPage();
    write("install-hold", "");
    clickAndRest(boxCentre(kChrome));
    ASSERT_TRUE(app.sideTask.worker.running());
    EXPECT_TRUE(showsInstalling(kChrome));

    // A click on another card and a click on the running card are both ignored: Chrome stays the
    // install, and Brave still offers Install.
    clickAndRest(boxCentre(kBrave));
    clickAndRest(boxCentre(kChrome));
    EXPECT_EQ(app.sideTask.installingAppIndex, kChrome);
    EXPECT_TRUE(showsInstall(kBrave));

    // The dashboard's System Restore button shares the side task.
    app.page = Page::Dashboard;
    ui_->frames(2);
    // 86 and 66 are the navigation bottom and the page top, and the rest are the heights above the
    // restore panel: 466 px, so the click lands at y 525.
    const float safetyTop = 86.0f + 66.0f + 150.0f + 16.0f + 132.0f + 16.0f;
    clickAndRest(ImVec2(kLeft + kWidth - 200.0f + 92.0f, safetyTop + 40.0f + 19.0f));
    // The kind still being AppInstall shows that the restore click started nothing.
    EXPECT_EQ(app.sideTask.kind, SideTaskKind::AppInstall);
    EXPECT_EQ(app.sideTask.installingAppIndex, kChrome);

    release("install-hold");
    ASSERT_TRUE(framesUntil("the install to end", [&] { return !app.sideTask.worker.running(); }));
    EXPECT_EQ(app.sideTask.message, "Installed.");
    // Only the first scan and Chrome's install ran a winget: nothing ran for Brave, for a second
    // Chrome click, or for the restore button.
    EXPECT_EQ(read("calls.txt"),
              "list --accept-source-agreements\n"
              "install -e --id Google.Chrome --accept-package-agreements --accept-source-agreements -h\n");
}

}  // namespace
