// Which line of winget's output a failed install shows on its card, for outputs as winget writes them:
// notices and progress first, the reason last.
#include <gtest/gtest.h>

#include <string>

#include "installer/winget.h"

namespace {

// The two notice lines winget prints before acting. Cases embed them so a notice never wins over
// the reason after it, and the notices-only case expects nothing.
const std::string kLicence =
    "This application is licensed to you by its owner.\r\n"
    "Microsoft is not responsible for, nor does it grant any licenses to, third-party packages.\r\n";
// Progress-bar glyphs, combined with sizes or percentages to build progress lines that must be
// passed over.
const std::string kBlocks = "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88";  // "████"
const std::string kShade = "\xE2\x96\x92\xE2\x96\x92";                           // "▒▒"
// Spinner frames separated only by carriage returns. The first case puts its reason right after
// the last frame on the same LF-ended line, so a carriage return has to split lines too.
const std::string kSpinner = "\r   - \r   \\ \r   | \r   / \r";

// Each case's output goes through tellingMessageLine and must give exactly the shown line, or an
// empty string when nothing telling remains.
TEST(InstallMessage, TheLastLineThatSaysSomethingIsShown) {
    struct Case {
        const char* name;
        std::string output;
        const char* shown;
    };
    // The MSI case wants the exit-code line even though a log-path line follows it. The broken
    // download skips the percentage bars and the earlier error line for the last code line. The
    // space message keeps its MB figures because it carries words. Blanks and tabs round a line
    // are trimmed, and LF alone also ends lines.
    const Case cases[] = {
        {"an installer that fails",
         "Found Git [Git.Git] Version 2.44.0\r\n" + kLicence +
             "Downloading https://installers.example.invalid/git/v2.44.0/"
             "Git-2.44.0-64-bit.exe\r\n"
             "\r  " +
             kBlocks + kShade + "  12.0 MB / 58.3 MB\r  " + kBlocks + kBlocks +
             "  58.3 MB / 58.3 MB\r\n"
             "Successfully verified installer hash\r\nStarting package install...\r\n" +
             kSpinner + "Installer failed with exit code: 1\r\n",
         "Installer failed with exit code: 1"},
        {"an MSI that fails and says where its log is",
         "Found 7-Zip [7zip.7zip] Version 24.08\r\n" + kLicence +
             "Successfully verified installer hash\r\nStarting package install...\r\n"
             "Installer failed with exit code: 1603\r\n"
             "Installer log is available at: C:\\Users\\ada\\AppData\\Local\\Packages\\"
             "Microsoft.DesktopAppInstaller_8wekyb3d8bbwe\\LocalState\\DiagOutputDir\\WinGet-7zip.log\r\n",
         "Installer failed with exit code: 1603"},
        {"an id winget does not know", kSpinner + "No package found matching input criteria.\r\n",
         "No package found matching input criteria."},
        {"already installed, nothing newer",
         "Found an existing package already installed. Trying to upgrade the installed package...\r\n"
         "No available upgrade found.\r\n"
         "No newer package versions are available from the configured sources.\r\n",
         "No newer package versions are available from the configured sources."},
        {"a download that breaks off with percentages",
         "Found Spotify [Spotify.Spotify] Version 1.2.31.1205\r\n" + kLicence +
             "Downloading https://installers.example.invalid/spotify/SpotifyFullSetup.exe\r\n"
             "  " +
             kBlocks + kShade + "  20%\r  " + kBlocks + kShade +
             "  45%\r\n"
             "An unexpected error occurred while executing the command:\r\n"
             "InternetOpenUrl() failed.\r\n"
             "0x80072efd : unknown error\r\n",
         "0x80072efd : unknown error"},
        {"a hash that does not match",
         "Found Mozilla Firefox [Mozilla.Firefox] Version 123.0\r\n" + kLicence +
             "Downloading https://installers.example.invalid/firefox/123.0/win64/en-US/"
             "Firefox%20Setup%20123.0.exe\r\n  " +
             kBlocks +
             "  55.0 MB / 55.0 MB\r\n"
             "Installer hash does not match; this cannot be overridden when running as admin\r\n",
         "Installer hash does not match; this cannot be overridden when running as admin"},
        {"agreements that were not accepted",
         "Found Spotify [Spotify.Spotify] Version 1.2.31\r\n" + kLicence +
             "Version: 1.2.31\r\nPublisher: Spotify AB\r\n"
             "The publisher requires that you view the above information and accept the agreements before "
             "installing.\r\nDo you agree to the terms?\r\n"
             "Package agreements were not agreed to. Operation cancelled.\r\n",
         "Package agreements were not agreed to. Operation cancelled."},
        {"a line that mentions sizes but is no progress", "Not enough space: 120 MB / free: 80 MB left\r\n" + kSpinner,
         "Not enough space: 120 MB / free: 80 MB left"},
        {"blanks round the reason, and LF alone", "Found Zoom [Zoom.Zoom]\n\t  The install was cancelled  \t\n\n",
         "The install was cancelled"},
        {"nothing but the spinner and a bar", kSpinner + "  " + kBlocks + "  100%\r\n", ""},
        {"nothing but notices", "Found Git [Git.Git] Version 2.44.0\r\n" + kLicence, ""},
        {"nothing at all", "", ""},
    };
    // All cases run in one test, so SCOPED_TRACE names the failing one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tellingMessageLine(c.output), c.shown);
    }
}

}  // namespace
