// Debloat records, catalog #48-62: preinstalled store apps removed for the current user. Each revert
// re-registers the package from a copy Windows still keeps, when there is one.
#include "catalog/record_builders.h"

namespace records {

// Appends the 15 Debloat records, #48 to #62, in the order the catalog numbers them. Each one
// comes from appRemovalTweak. #53, #54 and #57 are wrapped in withScope with an appShippedBefore
// build. #54, #57 and #58 pass their own not-staged message in place of kNotStagedMessage. #58 and
// #62 are Caution; the rest are Safe. Notes elsewhere refer to records by number (#0, #6, #8), so
// the order of push_back calls here must match those numbers.
void appendDebloat(std::vector<Tweak>& out) {
    using enum SafetyLevel;

    // #48
    out.push_back(appRemovalTweak(
        "remove_bing_news", "Microsoft.BingNews", Safe, "Remove Microsoft News (Bing News)",
        {.description = "Removes the Microsoft News app, which shows headlines from MSN. News in the taskbar "
                        "widgets and on the web is not affected. It can be reinstalled from the Microsoft Store "
                        "at any time.",
         .notes = "Preinstalled on Windows 10 and 11. Apply runs Remove-AppxPackage for the current user only "
                  "(Get-AppxPackage without -AllUsers); the provisioned copy stays, so new accounts still get "
                  "the app, and revert can register it again from that copy. Without a staged copy revert "
                  "prints a message pointing to the Store. The app's local settings are deleted with it."}));

    // #49
    out.push_back(appRemovalTweak(
        "remove_bing_weather", "Microsoft.BingWeather", Safe, "Remove MSN Weather (Bing Weather)",
        {.description = "Removes the MSN Weather app. The weather shown on the taskbar and in widgets comes from "
                        "a separate component and keeps working. Reinstall it from the Microsoft Store if you "
                        "miss its forecasts and maps.",
         .notes = "Preinstalled on Windows 10 and 11. Favourite places kept only in the app are lost with "
                  "its data. The taskbar weather belongs to the Widgets / News and interests package "
                  "(MicrosoftWindows.Client.WebExperience on Windows 11), which this does not touch. Revert "
                  "re-registers the staged copy, or tells the user to use the Store."}));

    // #50
    out.push_back(appRemovalTweak(
        "remove_get_help", "Microsoft.GetHelp", Safe, "Remove Get Help",
        {.description = "Removes the Get Help app, Microsoft's support assistant. Windows keeps working; 'Get "
                        "help' links and pressing F1 on the desktop fall back to the web. On recent Windows 11 "
                        "builds the built-in troubleshooters run inside this app, so they stop working until it "
                        "is reinstalled.",
         .notes = "Preinstalled on Windows 10 and 11. Windows 11 22H2 and later moved most troubleshooters "
                  "(Settings > System > Troubleshoot) into Get Help, and the legacy ones were retired, so this "
                  "is the one Debloat record that removes a repair tool. Revert re-registers the staged copy; "
                  "otherwise reinstall Get Help from the Store."}));

    // #51
    out.push_back(appRemovalTweak(
        "remove_getstarted_tips", "Microsoft.Getstarted", Safe, "Remove Tips (Get Started)",
        {.description = "Removes the Tips app, which introduces Windows features and sometimes shows "
                        "notifications suggesting you try them. Nothing depends on it. Reinstall it from the "
                        "Microsoft Store if you want the guides back.",
         .notes = "Package name Microsoft.Getstarted, shown as Tips (named Get Started on early Windows 10 "
                  "builds). Windows 11's first-run 'Get Started' welcome is a different component and is not "
                  "affected. Notifications that come from Windows itself rather than from this app keep "
                  "appearing; #8 turns those off. Revert re-registers the staged copy when one exists."}));

    // #52
    out.push_back(appRemovalTweak(
        "remove_solitaire", "Microsoft.MicrosoftSolitaireCollection", Safe, "Remove Microsoft Solitaire Collection",
        {.description = "Removes Microsoft Solitaire Collection, the preinstalled card games with ads and Xbox "
                        "sign-in. If you play it, your progress is kept only when you are signed in with an Xbox "
                        "account. It is free to reinstall from the Microsoft Store.",
         .notes = "Preinstalled on Windows 10 and 11. Local statistics and unsynced progress are deleted with the "
                  "package data. Removing "
                  "it also removes the game's ads and its background Xbox services calls. Revert re-registers "
                  "the staged copy if Windows still has one."}));

    // #53
    out.push_back(withScope(appRemovalTweak(
        "remove_3d_viewer", "Microsoft.Microsoft3DViewer", Safe, "Remove 3D Viewer",
        {.description = "Removes 3D Viewer, which opens 3D model files such as .glb, .fbx and .3mf. Most people "
                        "never use it. If you work with 3D printing or models, keep it or use another viewer.",
         .notes = "Preinstalled on Windows 10; not part of a clean Windows 11 install, where the "
                  "record usually finds nothing to remove and PowerShell reports no error. After removal, 3D "
                  "file types lose their default app. Revert re-registers a staged copy when present; Microsoft "
                  "has been winding down its 3D apps, so check that the Store still offers it before relying on "
                  "reinstalling."}),
        {.appShippedBefore = kFirstWindows11Build,
         .reason = "Microsoft lists 3D Viewer among the apps no longer preinstalled on new installs of Windows 11."}));

    // #54
    out.push_back(withScope(appRemovalTweak(
        "remove_mixed_reality_portal", "Microsoft.MixedReality.Portal", Safe, "Remove Mixed Reality Portal",
        {.description = "Removes the Mixed Reality Portal, needed only to set up and use Windows Mixed Reality "
                        "headsets. Without such a headset it does nothing. Microsoft has discontinued Windows "
                        "Mixed Reality, so once removed it generally cannot be brought back.",
         .notes = "Windows Mixed Reality was deprecated in December 2023 and removed in Windows 11 24H2. The "
                  "portal is no longer offered in the Store, so revert works only while a staged copy exists; "
                  "otherwise it prints that the removal is effectively one-way. Preinstalled on Windows 10 "
                  "systems that met the headset requirements."},
        "Package not staged and no longer available; this removal is effectively one-way on modern Windows."),
        {.appShippedBefore = 26100,
         .reason = "Windows Mixed Reality, with its Mixed Reality Portal, was removed in Windows 11 version 24H2."}));

    // #55
    out.push_back(appRemovalTweak(
        "remove_office_hub", "Microsoft.MicrosoftOfficeHub", Safe, "Remove Microsoft 365 Copilot / Office hub app",
        {.description = "Removes the Microsoft 365 hub app (formerly 'Office', now 'Microsoft 365 Copilot'), a "
                        "launcher that advertises Microsoft 365 and links to its web apps and your recent files. "
                        "Installed Office programs such as Word, Excel and Outlook are not affected.",
         .notes = "Package Microsoft.MicrosoftOfficeHub, preinstalled on Windows 10 and 11; renamed Microsoft 365 "
                  "(Office) and in 2025 Microsoft 365 Copilot. It is a launcher and web wrapper only; desktop "
                  "Office installations are separate and stay. Revert re-registers the staged copy when "
                  "Windows keeps one; otherwise it is in the Store under its current name."}));

    // #56
    out.push_back(appRemovalTweak(
        "remove_feedback_hub", "Microsoft.WindowsFeedbackHub", Safe, "Remove Feedback Hub",
        {.description = "Removes Feedback Hub, the app for sending problem reports and suggestions to Microsoft. "
                        "Most people never open it. Windows Insiders need it to report issues with preview "
                        "builds, so keep it if you are one.",
         .notes = "Preinstalled on Windows 10 and 11. Removing it does not stop diagnostic data or feedback "
                  "prompts by itself; #6 turns off the prompts and #0 lowers diagnostic data. Revert "
                  "re-registers the staged copy when present, or points to the Store."}));

    // #57
    out.push_back(withScope(appRemovalTweak(
        "remove_skype_app", "Microsoft.SkypeApp", Safe, "Remove Skype (preinstalled app)",
        {.description = "Removes the preinstalled Skype app. Microsoft shut Skype down in May 2025 and moved its "
                        "users to Teams, so the app no longer serves a purpose. Removing it only frees a little "
                        "space.",
         .notes = "Present on Windows 10 images; Windows 11 shipped Teams chat instead and usually has nothing to "
                  "remove here. Skype was retired on 5 May 2025 and delisted from the Store, so revert can "
                  "only re-register a staged copy and otherwise says that reinstalling is not available. "
                  "Skype data could be moved to Teams Free or exported through Microsoft's own service, not "
                  "through this app."},
        "Package not staged; Skype was retired in May 2025 and is delisted from the Store, so reinstall is not "
        "available."),
        {.appShippedBefore = kFirstWindows11Build,
         .reason = "Microsoft lists Skype among the apps no longer preinstalled on new installs of Windows 11."}));

    // #58
    out.push_back(appRemovalTweak(
        "remove_zune_music_media", "Microsoft.ZuneMusic", Caution, "Remove Media Player / Groove Music (Zune Music)",
        {.description = "Removes the app behind the package Microsoft.ZuneMusic: Groove Music on Windows 10, and "
                        "the modern Media Player on Windows 11, which is the default player for music and video "
                        "files. Afterwards those files open in another player, such as Windows Media Player "
                        "Legacy, or ask you to choose an app.",
         .notes = "Caution because on Windows 11 this is the default media player (Microsoft replaced Groove "
                  "Music with Media Player in 2022, keeping the package name). File associations fall back to "
                  "other installed players. Windows Media Player Legacy is a separate optional feature and stays. "
                  "Revert re-registers the staged copy, or points to Media Player in the Store."},
        "Package not staged. Reinstall Media Player from the Microsoft Store."));

    // #59
    out.push_back(appRemovalTweak(
        "remove_zune_video", "Microsoft.ZuneVideo", Safe, "Remove Movies & TV (Zune Video)",
        {.description = "Removes Movies & TV (Films & TV in some regions), Microsoft's video player and store "
                        "front. If you bought films or shows from Microsoft, this app is how you watch them, so "
                        "keep it or reinstall it later from the Store. Other video files open in Media Player.",
         .notes = "Preinstalled on Windows 10 and on early Windows 11 builds; later Windows 11 builds route video "
                  "to Media Player. Microsoft stopped selling new films and TV in 2024, but purchases remain "
                  "playable through this app, so reinstall it before watching them again. Revert re-registers "
                  "the staged copy if there is one."}));

    // #60
    out.push_back(appRemovalTweak(
        "remove_clipchamp", "Clipchamp.Clipchamp", Safe, "Remove Clipchamp (video editor)",
        {.description = "Removes Clipchamp, Microsoft's browser-based video editor, preinstalled on recent "
                        "Windows. If you don't edit videos, nothing is lost. Export or back up any projects first "
                        "if you use it.",
         .notes = "Preinstalled on Windows 11 from 22H2. Note the publisher "
                  "prefix: the package is Clipchamp.Clipchamp, not Microsoft.*. Projects kept only in the app's "
                  "local storage are deleted with the package; projects backed up to the account survive. "
                  "Revert re-registers a staged copy when available."}));

    // #61
    out.push_back(appRemovalTweak(
        "remove_todos", "Microsoft.Todos", Safe, "Remove Microsoft To Do",
        {.description = "Removes Microsoft To Do, the task list app. Your lists are stored with your Microsoft "
                        "account, so they stay available on the web, in Outlook and on your phone, and reappear "
                        "if you reinstall the app.",
         .notes = "Preinstalled on Windows 11. Tasks sync through the Microsoft "
                  "account (Exchange), so nothing is lost by removing the client; only the local cache goes. "
                  "Reminder notifications from To Do stop on this PC. Revert re-registers the staged copy, "
                  "else reinstall from the Store."}));

    // #62
    out.push_back(appRemovalTweak(
        "remove_family_safety", "MicrosoftCorporationII.MicrosoftFamily", Caution,
        "Remove Family (Microsoft Family Safety)",
        {.description = "Removes the Microsoft Family app, where parents view and manage screen time, content "
                        "filters and activity for their family group. The family settings themselves are kept "
                        "with the Microsoft accounts and still apply; you manage them on the web instead.",
         .notes = "Preinstalled on Windows 11 (22H2 and later). Caution because parents may rely on the app for "
                  "quick approvals; parental controls are enforced by the accounts and Windows, not by this "
                  "app, so removing it on a child's account does not lift any restriction. The publisher "
                  "prefix is MicrosoftCorporationII. Revert re-registers the staged copy when present."}));
}

}  // namespace records
