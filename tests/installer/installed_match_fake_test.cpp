// Which of the 22 apps count as installed, for one table of "winget list" outputs: the scan runs on the
// real App with winget's answers scripted, so lower-casing, matching and publishing are all exercised.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app.h"
#include "fakes/fake_process.h"
#include "fakes/fake_winget.h"
#include "installer/app_catalog.h"
#include "installer/installed_scan_wait.h"
#include "installer/winget.h"

namespace {

const wchar_t* const kWinget =
    L"C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.22.10582.0_x64__8wekyb3d8bbwe\\winget.exe";

// winget's table: names, ids, versions, sources in columns padded with blanks.
const char* const kHeader =
    "Name                               Id                             Version        Source\r\n"
    "---------------------------------------------------------------------------------------\r\n";

// The keys of the apps a scan of this output finds, with winget present or not.
std::set<std::string> installedKeys(const std::string& listOutput, bool wingetPresent = true) {
    fake::resetProcesses();
    fake::setWingetPath(wingetPresent ? kWinget : L"");
    fake::setProcessResponder([&](const fake::ProcessCall&) { return fake::ProcessReply{listOutput, 0}; });
    App app;
    app.startInstalledScan();
    EXPECT_TRUE(waitForInstalledScan(app));
    fake::resetWingetPath();
    std::set<std::string> keys;
    for (int i = 0; i < static_cast<int>(appCatalog().size()); ++i) {
        if (app.isAppInstalled(i)) {
            keys.insert(appCatalog()[static_cast<size_t>(i)].key);
        }
    }
    return keys;
}

TEST(InstalledMatch, IdsCountOnlyAsWholeTokens) {
    struct Case {
        const char* name;
        std::string output;
        std::set<std::string> installed;
    };
    const std::string h = kHeader;
    const Case cases[] = {
        {"a plain table",
         h + "Git                                Git.Git                        2.43.0         winget\r\n"
             "Mozilla Firefox (x64 en-US)        Mozilla.Firefox                121.0          winget\r\n",
         {"git", "firefox"}},
        {"Git LFS and the credential manager are not Git",
         h + "Git LFS                            Git.GitLFS                     3.4.0          winget\r\n"
             "Git Credential Manager             Git.Git-Credential-Manager     2.4.1          winget\r\n",
         {}},
        {"upper case in the output", h + "VLC MEDIA PLAYER   VIDEOLAN.VLC   3.0.20   WINGET\r\n", {"vlc"}},
        {"a longer id that starts with a catalog id",
         h + "Python 3.12.1   Python.Python.3.12.1   3.12.1   winget\r\n"
             "Zoom Workplace  Zoom.Zoom.EXE          6.0.0    winget\r\n",
         {}},
        {"at the very start and end of the text, without line ends",
         "Valve.Steam\tVLC  Spotify.Spotify",
         {"steam", "spotify"}},
        {"after winget's spinner, drawn with carriage returns",
         "\r   - \r   \\ \r   | \r" + h + "Everything 1.4   voidtools.Everything   1.4.1   winget\n",
         {"everything"}},
        {"tabs between the columns", "Notepad++\tNotepad++.Notepad++\t8.6\twinget\n", {"notepadpp"}},
        {"inside a longer token", h + "Something   xGoogle.Chrome   Brave.Brave-Nightly   1.0\r\n", {}},
        {"cut ids that keep 16 bytes or more",
         h + "Microsoft Visual Studio Code   Microsoft.VisualStudi\xE2\x80\xA6   1.85.1   winget\r\n"
             "Telegram Desktop               Telegram.Telegra\xE2\x80\xA6        4.14     winget\r\n"
             "Epic Games Launcher            EpicGames.EpicGamesLauncher\xE2\x80\xA6  1.3   winget\r\n",
         {"vscode", "telegram", "epic"}},
        {"cut ids that keep less, or are no prefix of the id",
         h + "Telegram Desktop    Telegram.Telegr\xE2\x80\xA6        4.14    winget\r\n"
             "Windows Terminal    Microsoft.WindowsTermi-\xE2\x80\xA6  1.18    winget\r\n"
             "OBS                 OBSProject.OBS\xE2\x80\xA6         30.0    winget\r\n"
             "PowerToys           \xE2\x80\xA6                       0.76    winget\r\n",
         {}},
        {"an empty output", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(installedKeys(c.output), c.installed);
    }
}

TEST(InstalledMatch, WithoutWingetNothingIsInstalledAndNothingRuns) {
    EXPECT_TRUE(installedKeys(std::string(kHeader) + "Git   Git.Git   2.43.0   winget\r\n", false).empty());
    EXPECT_TRUE(fake::processCalls().empty());
}

// winget is started by its full path, with no shell in between and no search of PATH.
TEST(InstalledMatch, TheScanStartsWingetByItsPath) {
    installedKeys("");
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, L"winget");
    EXPECT_EQ(calls[0].arguments, L"list --accept-source-agreements");
    EXPECT_EQ(calls[0].options.applicationPath, kWinget);
    EXPECT_EQ(calls[0].options.timeLimit, kWingetQueryTimeLimit);
    EXPECT_TRUE(calls[0].capturesOutput);
    EXPECT_TRUE(calls[0].wait);
}

TEST(InstalledMatch, AListCutShortByItsTimeLimitFindsNothing) {
    fake::resetProcesses();
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        const bool list = call.program == L"winget" && call.arguments.starts_with(L"list ");
        return fake::ProcessReply{list ? "Git   Git.Git   2.43.0\r\n" : "", list ? -1 : 0, list};
    });
    EXPECT_EQ(listInstalledPackages(), "");
}

}  // namespace
