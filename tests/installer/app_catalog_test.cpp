// The 22 applications the installer offers, row by row: what each card shows and which package winget is
// asked for. A typo in an id installs nothing, or someone else's package.
#include <gtest/gtest.h>

#include "installer/app_catalog.h"

namespace {

// Pins the whole catalog in display order, so adding, removing or reordering an app fails here
// until this table changes too.
TEST(AppCatalog, HoldsTheTwentyTwoAppsInDisplayOrder) {
    // Each braced row fills AppEntry's fields by position, so moving a field in the struct shifts
    // every expected value it receives.
    const AppEntry expected[] = {
        {"chrome", "Google Chrome", "Browsers", "Google.Chrome", "Fast, popular web browser."},
        {"firefox", "Mozilla Firefox", "Browsers", "Mozilla.Firefox", "Privacy-respecting browser."},
        {"brave", "Brave", "Browsers", "Brave.Brave", "Chromium browser with built-in blocking."},
        {"vscode", "VS Code", "Developer", "Microsoft.VisualStudioCode", "Lightweight code editor."},
        {"git", "Git", "Developer", "Git.Git", "Version control."},
        {"python", "Python 3", "Developer", "Python.Python.3.12", "Python runtime."},
        {"nodejs", "Node.js LTS", "Developer", "OpenJS.NodeJS.LTS", "JavaScript runtime."},
        {"winterm", "Windows Terminal", "Developer", "Microsoft.WindowsTerminal", "Modern terminal."},
        {"powertoys", "PowerToys", "Developer", "Microsoft.PowerToys", "Windows power-user utilities."},
        {"vlc", "VLC", "Media", "VideoLAN.VLC", "Plays virtually any media."},
        {"spotify", "Spotify", "Media", "Spotify.Spotify", "Music streaming."},
        {"obs", "OBS Studio", "Media", "OBSProject.OBSStudio", "Recording & streaming."},
        {"gimp", "GIMP", "Media", "GIMP.GIMP", "Image editor."},
        {"discord", "Discord", "Comms", "Discord.Discord", "Voice & text chat."},
        {"telegram", "Telegram", "Comms", "Telegram.TelegramDesktop", "Messaging."},
        {"zoom", "Zoom", "Comms", "Zoom.Zoom", "Video meetings."},
        {"steam", "Steam", "Gaming", "Valve.Steam", "Game library & store."},
        {"epic", "Epic Games", "Gaming", "EpicGames.EpicGamesLauncher", "Epic store & launcher."},
        {"7zip", "7-Zip", "Utilities", "7zip.7zip", "Archive manager."},
        {"notepadpp", "Notepad++", "Utilities", "Notepad++.Notepad++", "Text editor."},
        {"sharex", "ShareX", "Utilities", "ShareX.ShareX", "Screenshots & capture."},
        {"everything", "Everything", "Utilities", "voidtools.Everything", "Instant file search."},
    };
    const AppCatalog& apps = appCatalog();
    // ASSERT instead of EXPECT stops the test before the loop could index past the end of a
    // shorter expected table.
    ASSERT_EQ(apps.size(), std::size(expected));
    for (size_t i = 0; i < apps.size(); ++i) {
        // Labels any failure with the row's key, so a mismatch names the app.
        SCOPED_TRACE(expected[i].key);
        // Each field is compared on its own, so a failure says which one differs, such as a winget
        // id with a typo.
        EXPECT_EQ(apps[i].key, expected[i].key);
        EXPECT_EQ(apps[i].displayName, expected[i].displayName);
        EXPECT_EQ(apps[i].category, expected[i].category);
        EXPECT_EQ(apps[i].wingetId, expected[i].wingetId);
        EXPECT_EQ(apps[i].description, expected[i].description);
    }
}

}  // namespace
