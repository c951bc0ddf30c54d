// Privacy records, catalog #0-13: telemetry, advertising, activity and personalization data.
#include "catalog/record_builders.h"

namespace records {

// Appends the fourteen privacy records #0 to #13 to out in marker order, leaving any earlier
// entries in place. registryTweak gives the single value that detection reads, and a revert of
// kDeleteValue removes that value. serviceTweak passes the apply and revert start types, "4" then
// "2" or "3". withCommands adds reg command chains that apply and revert several values, and "&&"
// stops the chain at the first failed command. #10 chains with "&" so a missing task does not skip
// the rest. withScope limits a record to the listed editions. The notes cite records by number
// (#8, #21, #63, #64, #71), so renumbering means updating them.
void appendPrivacy(std::vector<Tweak>& out) {
    using enum Category;
    using enum RegistryHive;
    using enum SafetyLevel;
    using enum TweakKind;
    using enum ValueType;

    // #0
    out.push_back(withScope(registryTweak(
        "telemetry_allowtelemetry", Privacy, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\DataCollection)",
        "AllowTelemetry", Dword, "0", kDeleteValue, Safe, kNoReboot, "Reduce Diagnostic Data (Telemetry) to minimum",
        {.description = "Sets the diagnostic data policy to its lowest level, so Windows sends Microsoft as little "
                        "information about your device and how you use it as your edition of Windows allows. "
                        "Everyday use is unaffected, but some Settings pages will say that settings are managed "
                        "by your organization, and joining the Windows Insider Program needs more data than this.",
         .notes = "Default: the policy value is absent and the level follows Settings > Privacy > Diagnostics & "
                  "feedback (Required or Optional data). Revert deletes the value, which hands the choice back to "
                  "Settings. The level 0 (Security) is honoured only by Enterprise, Education and Server "
                  "editions; Home and Pro treat it as 1 (Required). The group policy equivalent is 'Allow "
                  "Diagnostic Data' under Windows Components > Data Collection and Preview Builds."}),
        {.editions = {"Enterprise", "Education", "IoTEnterprise", "Server"},
         .reason = "Microsoft documents the diagnostic data level 0 (Security) as honoured only by Enterprise, "
                   "Education, IoT Enterprise and Server editions; Home and Pro treat the policy's 0 as 1, "
                   "Required diagnostic data."}));

    // #1
    out.push_back(serviceTweak(
        "diagtrack_service", Privacy, "DiagTrack", "4", "2", Safe, kNoReboot,
        "Disable Connected User Experiences and Telemetry service (DiagTrack)",
        {.description = "DiagTrack is the main service that collects and transmits telemetry/usage data to "
                        "Microsoft. Disabling it stops the primary upload channel. It is safe to disable: it is "
                        "not required for Windows Update, activation, or normal operation.",
         .notes = "Default start type: Automatic (2) on Windows 10 and 11. Apply sets Disabled and also asks the "
                  "running service to stop. Revert sets Automatic again but does not start the service, so it "
                  "runs again after the next restart. #21 and #63 target the same service with the same start "
                  "types written differently, so the three cards always show the same state. While it is off, "
                  "the Diagnostic Data Viewer receives nothing new."}));

    // #2
    out.push_back(serviceTweak(
        "dmwappushservice", Privacy, "dmwappushservice", "4", "3", Caution, kNoReboot,
        "Disable WAP Push Message Routing service (dmwappushservice)",
        {.description = "This service routes WAP push messages, which Windows uses for mobile device management "
                        "and which has long been associated with telemetry routing. A home PC that no company "
                        "manages does not need it. Leave it alone on a work or school PC enrolled in Intune or "
                        "another device management system.",
         .notes = "Default start type: Manual (3, trigger start). Apply sets Disabled and stops the service; "
                  "revert sets Manual, from which Windows starts it again when a trigger fires. On devices "
                  "enrolled in mobile device management the push notifications that prompt an immediate policy "
                  "sync depend on it; scheduled check-ins still happen, only later. Caution for that reason. "
                  "#64 targets the same service with the same start types."}));

    // #3
    out.push_back(registryTweak(
        "advertising_id", Privacy, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\AdvertisingInfo)",
        "DisabledByGroupPolicy", Dword, "1", kDeleteValue, Safe, kNoReboot,
        "Disable Advertising ID (personalized ads in apps)",
        {.description = "Turns off the advertising ID, a per-user identifier that apps can read to show you "
                        "personalized ads and to measure ads across apps. Apps may still show ads, but they can "
                        "no longer tie them to this identifier. The matching switch in Settings becomes greyed "
                        "out for every account on the PC.",
         .notes = "Group policy 'Turn off the advertising ID' (Computer Configuration > Administrative Templates "
                  "> System > User Profiles). Default: value absent, and each user's switch in Settings > "
                  "Privacy > General (HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\AdvertisingInfo, value "
                  "Enabled) decides; that switch is on unless it was turned off during setup. Revert deletes the "
                  "policy value and leaves each user's own switch as it was."}));

    // #4
    out.push_back(withCommands(
        registryTweak("activity_history", Privacy, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\System)",
                      "PublishUserActivities", Dword, "0", kDeleteValue, Safe, kReboot,
                      "Disable Activity History / Timeline collection",
                      {.description = "Stops Windows from recording the apps, files and web pages you use into "
                                      "your activity history, and from uploading that history to your Microsoft "
                                      "account. On Windows 10 this also empties Timeline in Task View. Features "
                                      "that offer to pick up where you left off lose their suggestions.",
                       .notes = "Apply writes three policy values under the System policy key to 0: "
                                "EnableActivityFeed, PublishUserActivities and UploadUserActivities; revert "
                                "deletes all three. Detection follows PublishUserActivities alone. Default: none "
                                "of the values exist and Settings > Privacy > Activity history decides. Windows "
                                "11 has no Timeline, and the cloud sync of activities was retired in 2021, so on "
                                "current builds the effect is on local history. A restart or sign-out completes "
                                "the change."}),
        R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\System" /v EnableActivityFeed /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\System" /v PublishUserActivities /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\System" /v UploadUserActivities /t REG_DWORD /d 0 /f)",
        R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\System" /v EnableActivityFeed /f && )"
        R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\System" /v PublishUserActivities /f && )"
        R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\System" /v UploadUserActivities /f)"));

    // #5
    out.push_back(registryTweak(
        "tailored_experiences", Privacy, HKCU, R"(Software\Policies\Microsoft\Windows\CloudContent)",
        "DisableTailoredExperiencesWithDiagnosticData", Dword, "1", kDeleteValue, Safe, kNoReboot,
        "Disable Tailored Experiences with diagnostic data",
        {.description = "Stops Microsoft from using your diagnostic data to personalize the tips, ads and "
                        "recommendations Windows shows you. You may still see tips, but they are generic rather "
                        "than based on how you use your PC. Applies to your own account only.",
         .notes = "User policy 'Do not use diagnostic data for tailored experiences' (User Configuration > "
                  "Administrative Templates > Windows Components > Cloud Content). Default: value absent; the "
                  "Tailored experiences switch in Settings > Privacy > Diagnostics & feedback decides, and it "
                  "starts in the state chosen during setup. Revert deletes the value. Being an HKCU policy it "
                  "needs no administrator rights; while it is set, Settings shows the switch as managed."}));

    // #6
    out.push_back(registryTweak(
        "feedback_notifications", Privacy, HKCU, R"(Software\Microsoft\Siuf\Rules)", "NumberOfSIUFInPeriod", Dword, "0",
        kDeleteValue, Safe, kNoReboot, "Disable Feedback notifications / requests",
        {.description = "Stops Windows from popping up requests to rate your experience or answer a Feedback "
                        "Hub survey. Nothing else changes, and you can still open Feedback Hub and send feedback "
                        "whenever you want.",
         .notes = "This is the value Settings > Privacy > Diagnostics & feedback > Feedback frequency writes when "
                  "set to Never. Default: value absent, shown as 'Automatically (Recommended)'. Revert deletes "
                  "it. Settings can also keep a PeriodInNanoSeconds value in the same key for the other "
                  "frequencies; this tweak leaves that value alone. Per-user, no administrator rights needed."}));

    // #7
    out.push_back(withScope(registryTweak(
        "consumer_features", Privacy, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\CloudContent)",
        "DisableWindowsConsumerFeatures", Dword, "1", kDeleteValue, Safe, kReboot,
        "Disable Windows Consumer Features (auto-installed promo apps)",
        {.description = "Stops Windows from automatically adding suggested third-party apps and games, such as "
                        "casual games or streaming apps, to the Start menu of new accounts and after feature "
                        "updates. Apps that are already installed stay; remove them separately if you don't want "
                        "them.",
         .notes = "Group policy 'Turn off Microsoft consumer experiences' (Computer Configuration > Administrative "
                  "Templates > Windows Components > Cloud Content). Default: value absent. Revert deletes it. "
                  "Microsoft documents this policy as honoured only by Enterprise and Education editions; Home "
                  "and Pro may ignore it, so pair it with the per-user suggestion switches of #8. Takes full "
                  "effect after a restart, for accounts that sign in for the first time afterwards."}),
        {.editions = {"Enterprise", "Education"},
         .reason = "Microsoft documents the policy 'Turn off Microsoft consumer experiences' as applying only to "
                   "Enterprise and Education editions; other editions ignore it."}));

    // #8
    out.push_back(withCommands(
        registryTweak(
            "suggested_content_cdm", Privacy, HKCU,
            R"(Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager)", "SystemPaneSuggestionsEnabled",
            Dword, "0", "1", Safe, kNoReboot, "Disable suggested content & app suggestions (Content Delivery Manager)",
            {.description = "Turns off the suggestions Windows shows in Start, in Settings and as tips while you "
                            "work, including app promotions, and stops it from silently installing suggested apps "
                            "for your account. Start and Settings become free of advertising-style content; you "
                            "lose the occasional useful tip.",
             .notes = "Apply writes 0 to six ContentDeliveryManager values: SystemPaneSuggestionsEnabled, "
                      "SilentInstalledAppsEnabled and SubscribedContent-338388Enabled, -338389Enabled, "
                      "-353694Enabled and -353696Enabled (suggestions in Start, tips while using Windows, suggested "
                      "content in Settings). Revert writes 1 to the same six, which matches a fresh profile, where "
                      "each is 1 or absent (absent also means on). Detection follows SystemPaneSuggestionsEnabled "
                      "alone. Microsoft changes these content ids between builds, so newer suggestion types may "
                      "not be covered."}),
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SystemPaneSuggestionsEnabled /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SilentInstalledAppsEnabled /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-338388Enabled /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-338389Enabled /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-353694Enabled /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-353696Enabled /t REG_DWORD /d 0 /f)",
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SystemPaneSuggestionsEnabled /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SilentInstalledAppsEnabled /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-338388Enabled /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-338389Enabled /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-353694Enabled /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\ContentDeliveryManager" /v SubscribedContent-353696Enabled /t REG_DWORD /d 1 /f)"));

    // #9
    out.push_back(withCommands(
        registryTweak("inking_typing_personalization", Privacy, HKCU, R"(Software\Microsoft\InputPersonalization)",
                      "RestrictImplicitTextCollection", Dword, "1", "0", Safe, kNoReboot,
                      "Disable Inking & Typing personalization (handwriting/text harvesting)",
                      {.description = "Stops Windows from learning from what you type and write by hand, and "
                                      "from your contacts, to build a personal dictionary for better recognition "
                                      "and suggestions. Handwriting recognition and text suggestions keep "
                                      "working, but they stop adapting to your own words and writing style.",
                       .notes = "Apply writes the four values that switching off 'Getting to know you' (Inking & "
                                "typing personalization) in Settings writes: RestrictImplicitTextCollection and "
                                "RestrictImplicitInkCollection 1, TrainedDataStore\\HarvestContacts 0 and "
                                "Personalization\\Settings\\AcceptedPrivacyPolicy 0. Revert writes the opposite "
                                "values, the state of a profile with the feature on. Detection follows "
                                "RestrictImplicitTextCollection alone. The dictionary already collected is not "
                                "erased by this; Settings offers a separate button to clear it."}),
        R"(reg add "HKCU\Software\Microsoft\InputPersonalization" /v RestrictImplicitTextCollection /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\InputPersonalization" /v RestrictImplicitInkCollection /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\InputPersonalization\TrainedDataStore" /v HarvestContacts /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Personalization\Settings" /v AcceptedPrivacyPolicy /t REG_DWORD /d 0 /f)",
        R"(reg add "HKCU\Software\Microsoft\InputPersonalization" /v RestrictImplicitTextCollection /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\InputPersonalization" /v RestrictImplicitInkCollection /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\InputPersonalization\TrainedDataStore" /v HarvestContacts /t REG_DWORD /d 1 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Personalization\Settings" /v AcceptedPrivacyPolicy /t REG_DWORD /d 1 /f)"));

    // #10
    out.push_back(commandTweak(
        "telemetry_scheduled_tasks", Privacy, TaskCommand, "", "", Safe, kNoReboot,
        "Disable telemetry & CEIP scheduled tasks",
        R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\Microsoft Compatibility Appraiser" /DISABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\ProgramDataUpdater" /DISABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\Consolidator" /DISABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\KernelCeipTask" /DISABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\UsbCeip" /DISABLE)",
        R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\Microsoft Compatibility Appraiser" /ENABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\ProgramDataUpdater" /ENABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\Consolidator" /ENABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\KernelCeipTask" /ENABLE & )"
        R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\UsbCeip" /ENABLE)",
        {.description = "Switches off five scheduled tasks that gather compatibility and usage data for Microsoft: "
                        "the Microsoft Compatibility Appraiser, ProgramDataUpdater and three Customer Experience "
                        "Improvement Program tasks. They no longer wake up in the background to scan your apps "
                        "and upload reports. Feature updates still install; Windows may simply know less in "
                        "advance about apps that are incompatible with them.",
         .notes = "Use /DISABLE (reversible), never /DELETE. Uses '&' (not '&&') chaining so missing tasks don't "
                  "abort the rest."}));

    // #11
    out.push_back(registryTweak(
        "error_reporting", Privacy, HKLM, R"(SOFTWARE\Microsoft\Windows\Windows Error Reporting)", "Disabled", Dword,
        "1", kDeleteValue, Caution, kNoReboot, "Disable Windows Error Reporting (crash data upload)",
        {.description = "Stops Windows from collecting crash and hang reports and sending them to Microsoft when "
                        "a program or part of Windows fails. Crash details stay on your PC, but neither Microsoft "
                        "nor the program's developer can learn about the problem from you, and Windows can no "
                        "longer look up a known solution for it.",
         .notes = "Default: value absent (reporting on). Revert deletes it. This is Windows Error Reporting's own "
                  "machine-wide switch, not the group policy of the same name under SOFTWARE\\Policies, which "
                  "overrides it when set. Caution because support staff and developers lose the reports that "
                  "would explain a recurring crash. #71 disables the WerSvc service itself; the two settings "
                  "are independent and can be combined."}));

    // #12
    out.push_back(registryTweak(
        "location_sensor_policy", Privacy, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\LocationAndSensors)",
        "DisableLocation", Dword, "1", kDeleteValue, Caution, kNoReboot, "Disable system Location services (policy)",
        {.description = "Turns off Windows location services for every account and app, so nothing on the PC can "
                        "ask Windows where you are. Maps, weather, Find my device, setting the time zone "
                        "automatically and local results in search lose your position and rely on what you type "
                        "in instead.",
         .notes = "Group policy 'Turn off location' (Computer Configuration > Administrative Templates > Windows "
                  "Components > Location and Sensors). Default: value absent; Settings > Privacy > Location "
                  "decides and is usually on. Revert deletes the value. While it is set, the Settings switches "
                  "are greyed out. Websites can still estimate a rough location from the IP address, which no "
                  "Windows setting prevents. Caution because Find my device stops working."}));

    // #13
    out.push_back(withCommands(
        registryTweak("cloud_search_bing", Privacy, HKCU, R"(Software\Microsoft\Windows\CurrentVersion\Search)",
                      "BingSearchEnabled", Dword, "0", "1", Safe, kNoReboot,
                      "Disable Bing/Cloud search & web results in Start/Search",
                      {.description = "Stops the search box in Start and on the taskbar from sending what you "
                                      "type to Bing and mixing web results into your local ones. Searches then "
                                      "stay on your PC: apps, files and settings. Instant web answers are gone "
                                      "from Start; a browser still gives you them.",
                       .notes = "Apply writes BingSearchEnabled 0 and CortanaConsent 0; revert writes "
                                "BingSearchEnabled 1 and deletes CortanaConsent. Detection follows "
                                "BingSearchEnabled alone. Default: BingSearchEnabled absent or 1. Windows 10 "
                                "2004 and later, and Windows 11, may ignore BingSearchEnabled; the dependable "
                                "switch there is the user policy DisableSearchBoxSuggestions under "
                                "Software\\Policies\\Microsoft\\Windows\\Explorer, which this tweak does not set. "
                                "Restart Explorer or sign out to see the change."}),
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Search" /v BingSearchEnabled /t REG_DWORD /d 0 /f && )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Search" /v CortanaConsent /t REG_DWORD /d 0 /f)",
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Search" /v BingSearchEnabled /t REG_DWORD /d 1 /f && )"
        R"(reg delete "HKCU\Software\Microsoft\Windows\CurrentVersion\Search" /v CortanaConsent /f)"));
}

}  // namespace records
