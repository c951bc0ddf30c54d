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

// The path the scan must start winget by; installedKeys sets it unless winget is meant to be
// missing.
const wchar_t* const kWinget =
    L"C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.22.10582.0_x64__8wekyb3d8bbwe\\winget.exe";

// winget's table: names, ids, versions, sources in columns padded with blanks.
const char* const kHeader =
    "Name                               Id                             Version        Source\r\n"
    "---------------------------------------------------------------------------------------\r\n";

// What "winget list -e --id ID" answers when the package is not there.
constexpr int kNoInstalledPackage = -1978335212;  // 0x8A150014

// The keys of the apps a scan of this output finds, with winget present or not. `confirmed` are the ids that
// "winget list -e --id ID" finds installed.
std::set<std::string> installedKeys(const std::string& listOutput, const std::set<std::wstring>& confirmed = {},
                                    bool wingetPresent = true) {
    // Clears recorded calls, so processCalls afterwards holds only this scan's calls.
    fake::resetProcesses();
    fake::setWingetPath(wingetPresent ? kWinget : L"");
    // Exact-id queries succeed with no output for confirmed ids and otherwise get winget's
    // not-found text and code. Every other command, the list included, gets listOutput with exit
    // code 0.
    fake::setProcessResponder([&](const fake::ProcessCall& call) {
        const std::wstring exact = L"list -e --id ";
        if (call.arguments.starts_with(exact)) {
            // For example, the arguments list -e --id Git.Git yield Git.Git.
            const std::wstring id = call.arguments.substr(exact.size());
            return confirmed.count(id) != 0
                       ? fake::ProcessReply{"", 0}
                       : fake::ProcessReply{"No installed package found matching input criteria.\r\n",
                                            kNoInstalledPackage};
        }
        return fake::ProcessReply{listOutput, 0};
    });
    // A real App runs the scan, so the matching under test is the program's own.
    App app;
    app.startInstalledScan();
    // A failed wait is reported, but the keys are still read afterwards.
    EXPECT_TRUE(waitForInstalledScan(app));
    // Restores the default path, so a missing winget does not carry into later tests.
    fake::resetWingetPath();
    std::set<std::string> keys;
    // Collects the keys of the catalog rows that App reports installed, walking them by index.
    for (int i = 0; i < static_cast<int>(appCatalog().size()); ++i) {
        if (app.isAppInstalled(i)) {
            keys.insert(appCatalog()[static_cast<size_t>(i)].key);
        }
    }
    return keys;
}

// The command lines of the scan's confirmations, in order.
std::vector<std::wstring> confirmations() {
    // Keeps only calls with -e --id, in the order they were made, which leaves the list call
    // itself out.
    std::vector<std::wstring> lines;
    for (const fake::ProcessCall& call : fake::processCalls()) {
        if (call.arguments.find(L"-e --id") != std::wstring::npos) {
            lines.push_back(call.arguments);
        }
    }
    return lines;
}

// An id counts only when it is bounded by the text's start or end, blanks, tabs, carriage returns
// or line ends, and it is compared without case.
TEST(InstalledMatch, IdsCountOnlyAsWholeTokens) {
    struct Case {
        const char* name;
        std::string output;
        std::set<std::string> installed;
    };
    const std::string h = kHeader;
    // Git.GitLFS and Python.Python.3.12.1 extend catalog ids and do not count. In the case without
    // line ends, VLC alone is a name, not an id. Telegram.Telegr keeps 15 bytes and OBSProject.OBS
    // 14, under the 16 a cut id must keep. Microsoft.WindowsTermi- is no prefix because of its
    // hyphen.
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
        {"ids right before a carriage return or right after one",
         "\r   - \rGit.Git\r\nSteam   Valve.Steam\r\nVLC   VideoLAN.VLC\r",
         {"git", "steam", "vlc"}},
        {"cut ids that keep less than 16 bytes, or are no prefix of the id",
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

// winget cuts long ids to fit its table. A cut id may be the catalog's app or any package whose id starts
// the same way, so it counts only when winget, asked for that exact id, says it is installed.
TEST(InstalledMatch, AnIdCutWithAnEllipsisCountsOnlyWhenWingetConfirmsIt) {
    // These bytes mark where winget cut an id, as the ellipsis named in the test.
    const std::string h = kHeader;
    const std::string cut = "\xE2\x80\xA6";
    struct Case {
        const char* name;
        std::string output;
        std::set<std::wstring> confirmed;
        std::set<std::string> installed;
        std::vector<std::wstring> asked;
    };
    // A cut prefix of at least 16 bytes, such as Python.Python.3.1 at 17, leads to one exact query
    // for the catalog id it starts. The last case asks nothing because VS Code already matched as
    // a whole id.
    const Case cases[] = {
        {"Visual Studio is not VS Code",
         h + "Visual Studio Community 2022   Microsoft.VisualStudio" + cut + "   17.9.2   winget\r\n",
         {},
         {},
         {L"list -e --id Microsoft.VisualStudioCode"}},
        {"the App Runtime is not Windows Terminal",
         h + "Windows App Runtime 1.5   Microsoft.Windows" + cut + "   5001.119   winget\r\n",
         {},
         {},
         {L"list -e --id Microsoft.WindowsTerminal"}},
        {"Python 3.11 is not Python 3.12",
         h + "Python 3.11.8   Python.Python.3.1" + cut + "   3.11.8   winget\r\n",
         {},
         {},
         {L"list -e --id Python.Python.3.12"}},
        {"a cut id winget confirms",
         h + "Microsoft Visual Studio Code   Microsoft.VisualStudi" + cut +
             "   1.85.1   winget\r\n"
             "Telegram Desktop   Telegram.Telegra" +
             cut +
             "   4.14   winget\r\n"
             "Epic Games Launcher   EpicGames.EpicGamesLauncher" +
             cut + "   1.3   winget\r\n",
         {L"Microsoft.VisualStudioCode", L"Telegram.TelegramDesktop", L"EpicGames.EpicGamesLauncher"},
         {"vscode", "telegram", "epic"},
         {L"list -e --id Microsoft.VisualStudioCode",
          L"list -e --id Telegram.TelegramDesktop",
          L"list -e --id EpicGames.EpicGamesLauncher"}},
        {"a whole id needs no question",
         h +
             "Git   Git.Git   2.44.0   winget\r\nVisual Studio Code   Microsoft.VisualStudioCode   1.85   winget\r\n"
             "Something else   Microsoft.VisualStudio" +
             cut + "   17.9   winget\r\n",
         {},
         {"git", "vscode"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(installedKeys(c.output, c.confirmed), c.installed);
        // Comparing the queries asked shows which ids were checked and that none was asked
        // needlessly.
        EXPECT_EQ(confirmations(), c.asked);
        // Every winget call, the list and the confirmations alike, needs a positive time limit no
        // longer than kWingetQueryTimeLimit.
        for (const fake::ProcessCall& call : fake::processCalls()) {
            EXPECT_LE(call.options.timeLimit, kWingetQueryTimeLimit);
            EXPECT_GT(call.options.timeLimit.count(), 0);
        }
    }
}

// The list output would hold Git, but with the path cleared nothing is found and no process is
// started.
TEST(InstalledMatch, WithoutWingetNothingIsInstalledAndNothingRuns) {
    EXPECT_TRUE(installedKeys(std::string(kHeader) + "Git   Git.Git   2.43.0   winget\r\n", {}, false).empty());
    EXPECT_TRUE(fake::processCalls().empty());
}

// winget is started by its full path, with no shell in between and no search of PATH.
TEST(InstalledMatch, TheScanStartsWingetByItsPath) {
    // An empty list gives no token to confirm, so exactly one call is recorded.
    installedKeys("");
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The program is the bare name, while applicationPath carries the full path.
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
        // Only the list reply gets exit code -1 and its third field set. Its Git row must still
        // yield an empty result from listInstalledPackages.
        return fake::ProcessReply{list ? "Git   Git.Git   2.43.0\r\n" : "", list ? -1 : 0, list};
    });
    EXPECT_EQ(listInstalledPackages(), "");
}

}  // namespace
