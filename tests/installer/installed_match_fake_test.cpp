// Which of the 22 apps count as installed, for one table of "winget list" outputs: the scan runs on the
// real App with winget's answers scripted, so lower-casing, matching and publishing are all exercised.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app.h"
#include "fakes/fake_process.h"
#include "installer/app_catalog.h"
#include "installer/installed_scan_wait.h"
#include "installer/winget.h"

namespace {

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
    fake::resetProcesses();
    fake::setProcessResponder([&](const fake::ProcessCall& call) {
        if (call.arguments.find(L"where winget") != std::wstring::npos) {
            return fake::ProcessReply{"", wingetPresent ? 0 : 1};
        }
        const std::wstring exact = L"winget list -e --id ";
        const size_t at = call.arguments.find(exact);
        if (at != std::wstring::npos) {
            const std::wstring id =
                call.arguments.substr(at + exact.size(), call.arguments.size() - 1 - at - exact.size());
            return confirmed.count(id) != 0
                       ? fake::ProcessReply{"", 0}
                       : fake::ProcessReply{"No installed package found matching input criteria.\r\n",
                                            kNoInstalledPackage};
        }
        return fake::ProcessReply{listOutput, 0};
    });
    App app;
    app.startInstalledScan();
    EXPECT_TRUE(waitForInstalledScan(app));
    std::set<std::string> keys;
    for (int i = 0; i < static_cast<int>(appCatalog().size()); ++i) {
        if (app.isAppInstalled(i)) {
            keys.insert(appCatalog()[static_cast<size_t>(i)].key);
        }
    }
    return keys;
}

// The command lines of the scan's confirmations, in order.
std::vector<std::wstring> confirmations() {
    std::vector<std::wstring> lines;
    for (const fake::ProcessCall& call : fake::processCalls()) {
        if (call.arguments.find(L"-e --id") != std::wstring::npos) {
            lines.push_back(call.arguments);
        }
    }
    return lines;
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
    const std::string h = kHeader;
    const std::string cut = "\xE2\x80\xA6";
    struct Case {
        const char* name;
        std::string output;
        std::set<std::wstring> confirmed;
        std::set<std::string> installed;
        std::vector<std::wstring> asked;
    };
    const Case cases[] = {
        {"Visual Studio is not VS Code",
         h + "Visual Studio Community 2022   Microsoft.VisualStudio" + cut + "   17.9.2   winget\r\n",
         {},
         {},
         {L"/s /c \"winget list -e --id Microsoft.VisualStudioCode\""}},
        {"the App Runtime is not Windows Terminal",
         h + "Windows App Runtime 1.5   Microsoft.Windows" + cut + "   5001.119   winget\r\n",
         {},
         {},
         {L"/s /c \"winget list -e --id Microsoft.WindowsTerminal\""}},
        {"Python 3.11 is not Python 3.12",
         h + "Python 3.11.8   Python.Python.3.1" + cut + "   3.11.8   winget\r\n",
         {},
         {},
         {L"/s /c \"winget list -e --id Python.Python.3.12\""}},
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
         {L"/s /c \"winget list -e --id Microsoft.VisualStudioCode\"",
          L"/s /c \"winget list -e --id Telegram.TelegramDesktop\"",
          L"/s /c \"winget list -e --id EpicGames.EpicGamesLauncher\""}},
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
        EXPECT_EQ(confirmations(), c.asked);
        for (const fake::ProcessCall& call : fake::processCalls()) {
            EXPECT_LE(call.options.timeLimit, kWingetQueryTimeLimit);
            EXPECT_GT(call.options.timeLimit.count(), 0);
        }
    }
}

TEST(InstalledMatch, WithoutWingetNothingIsInstalledAndNoListRuns) {
    EXPECT_TRUE(installedKeys(std::string(kHeader) + "Git   Git.Git   2.43.0   winget\r\n", {}, false).empty());
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, L"/s /c \"where winget\"");
}

TEST(InstalledMatch, TheScanAsksWingetThroughCmdFromTheSystemDirectory) {
    installedKeys("");
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const fake::ProcessCall& call : calls) {
        EXPECT_EQ(call.program, L"cmd.exe");
        EXPECT_EQ(call.options.applicationPath, L"C:\\Windows\\System32\\cmd.exe");
        EXPECT_EQ(call.options.timeLimit, kWingetQueryTimeLimit);
        EXPECT_TRUE(call.capturesOutput);
        EXPECT_TRUE(call.wait);
    }
    EXPECT_EQ(calls[1].arguments, L"/s /c \"winget list --accept-source-agreements\"");
}

TEST(InstalledMatch, AListCutShortByItsTimeLimitFindsNothing) {
    fake::resetProcesses();
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        const bool list = call.arguments.find(L"winget list") != std::wstring::npos;
        return fake::ProcessReply{list ? "Git   Git.Git   2.43.0\r\n" : "", list ? -1 : 0, list};
    });
    EXPECT_EQ(listInstalledPackages(), "");
}

}  // namespace
