// Startup records, catalog #63-74: services that start with Windows, and programs and background apps
// launched at sign-in.
#include "catalog/record_builders.h"

namespace records {

// Appends the twelve records #63 to #74 to the end of `out` and leaves earlier entries in place,
// so their catalog indices follow whatever was appended before. Nine are service records, each
// given the start type to set on apply and the one restored on revert. Three are registry records.
// #72 also carries its own reg command lines. Because its apply line is not empty, settingTargets
// reads its one target, the deleted HKCU Run value OneDrive, by parsing that line rather than from
// the record's fields.
void appendStartup(std::vector<Tweak>& out) {
    using enum Category;
    using enum RegistryHive;
    using enum SafetyLevel;
    using enum ValueType;

    // #63
    out.push_back(serviceTweak(
        "disable_diagtrack", Startup, "DiagTrack", "Disabled", "Auto", Safe, kNoReboot,
        "Disable Connected User Experiences and Telemetry (DiagTrack)",
        {.description = "Keeps the telemetry service, Connected User Experiences and Telemetry, from starting "
                        "with Windows, so it no longer runs in the background from the moment the PC starts. "
                        "That stops the main channel that uploads usage data to Microsoft; Windows Update and "
                        "activation are unaffected.",
         .notes = "Default start type: Automatic. The same target as #1 and #21, written here as the words "
                  "Disabled and Auto, which mean start types 4 and 2; the three cards always agree. Apply also "
                  "stops the running service; revert sets Automatic without starting it. Major feature updates "
                  "can restore service defaults, so check the card again after one."}));

    // #64
    out.push_back(serviceTweak(
        "disable_dmwappushservice", Startup, "dmwappushservice", "Disabled", "Manual", Safe, kNoReboot,
        "Disable WAP Push Message Routing (dmwappushservice)",
        {.description = "Prevents the WAP Push Message Routing service from being started by Windows. It relays "
                        "push messages for device management and is not needed on a personal PC that no "
                        "organization manages. On a managed work PC, policy updates may arrive later.",
         .notes = "Default start type: Manual (trigger start). Same service and start types as #2 (there as the "
                  "numbers 4 and 3). Apply stops the service if it is running; revert sets Manual, and Windows "
                  "starts it again on its next trigger. Rated Safe here while #2 is "
                  "Caution; on MDM-enrolled devices treat it like #2 and leave it alone."}));

    // #65
    out.push_back(serviceTweak(
        "sysmain_manual", Startup, "SysMain", "Manual", "Auto", Caution, kNoReboot,
        "Set SysMain (Superfetch/Prefetch) to Manual",
        {.description = "Sets SysMain (Superfetch) to start only on request instead of with Windows, so its "
                        "background preloading of programs and memory management no longer start at boot. A "
                        "softer step than disabling it. On a hard disk, programs may open more slowly.",
         .notes = "Default start type: Automatic. Setting Manual does not stop a running SysMain (only a "
                  "Disabled start type triggers a stop), so the change shows after the next restart; whether "
                  "anything starts it on request later depends on the build. Revert sets Automatic. #22 "
                  "disables the same service, so at most one of the two cards shows Applied. Memory compression "
                  "follows SysMain."}));

    // #66
    out.push_back(serviceTweak(
        "wsearch_manual", Startup, "WSearch", "Manual", "Auto", Caution, kNoReboot,
        "Set Windows Search indexing to Manual",
        {.description = "Windows Search keeps an index of your files, email and settings so searches in Start, "
                        "File Explorer and Outlook answer instantly. Set to Manual, the indexer no longer starts "
                        "with Windows: less disk and processor activity in the background, but searches get "
                        "slower and may miss content, and Outlook's search can stop working well.",
         .notes = "Default start type: Automatic (Delayed Start). Revert sets Automatic; the delayed-start flag "
                  "is stored separately and is not changed by this tweak, and detection treats delayed "
                  "automatic as Automatic. Applying Manual does not stop the running indexer; the change shows "
                  "after a restart. Programs that query the index can start the service on demand. The index "
                  "itself is kept on disk."}));

    // #67
    out.push_back(serviceTweak(
        "disable_mapsbroker", Startup, "MapsBroker", "Disabled", "Auto", Safe, kNoReboot,
        "Disable Downloaded Maps Manager (MapsBroker)",
        {.description = "The Downloaded Maps Manager lets apps, mainly the Maps app, use and update maps stored "
                        "on your PC for offline use. If you never download offline maps, disabling it removes a "
                        "little background work. Offline maps stop working and stop being updated.",
         .notes = "Default start type: Automatic (Delayed Start). Apply stops the service; revert sets Automatic "
                  "(the delayed flag is left as it was) without starting it. Online maps in the Maps app and in "
                  "browsers do not need it. Downloaded map data stays on disk until deleted in Settings > Apps "
                  "> Offline maps."}));

    // #68
    out.push_back(serviceTweak(
        "disable_retaildemo", Startup, "RetailDemo", "Disabled", "Manual", Safe, kNoReboot,
        "Disable Retail Demo Service (RetailDemo)",
        {.description = "The Retail Demo service runs only when a PC is switched into the demonstration mode "
                        "used on shop floors. On your own PC it has no purpose; disabling it just makes sure it "
                        "can never start. Nothing you use changes.",
         .notes = "Default start type: Manual. Revert sets Manual again. Retail demo mode, which is entered "
                  "deliberately and erases the user accounts, needs this service; outside a shop display it "
                  "never runs, so the gain is tidiness rather than speed."}));

    // #69
    out.push_back(serviceTweak(
        "fax_manual", Startup, "Fax", "Disabled", "Manual", Safe, kNoReboot, "Disable Fax service",
        {.description = "The Fax service lets Windows send and receive faxes through a fax modem or fax server, "
                        "using Windows Fax and Scan. Almost no home PC has a fax modem. Disabling it stops "
                        "programs from starting it; scanning in Windows Fax and Scan uses a different service and "
                        "keeps working.",
         .notes = "Despite the id, apply sets Disabled, not Manual; revert sets Manual, the Windows default. The "
                  "service exists only while the Windows Fax and Scan optional feature is installed (it is "
                  "optional on recent Windows 11 builds); without it the card shows no state and applying "
                  "reports 'Could not change service (need admin?).' even when elevated."}));

    // #70
    out.push_back(serviceTweak(
        "wisvc_disable", Startup, "wisvc", "Disabled", "Manual", Safe, kNoReboot,
        "Disable Windows Insider Service (wisvc)",
        {.description = "The Windows Insider Service supports the Windows Insider Program, which delivers "
                        "preview builds of Windows. If you are not an Insider, disabling it has no visible "
                        "effect. If you are one, or want to join, leave it on: Insider settings can't work "
                        "without it.",
         .notes = "Default start type: Manual (trigger start). Revert sets Manual. Settings > Windows Update > "
                  "Windows Insider Program depends on it; with the service disabled the page may fail to load "
                  "or enrol. Already-installed Insider builds keep running but may stop receiving flights."}));

    // #71
    out.push_back(serviceTweak(
        "wersvc_disable", Startup, "WerSvc", "Disabled", "Manual", Caution, kNoReboot,
        "Disable Windows Error Reporting (WerSvc)",
        {.description = "The Windows Error Reporting service handles crash and hang reports and the 'check for "
                        "solutions' step after a failure. Disabling it stops those reports from being processed "
                        "and sent to Microsoft. Programs crash exactly as often as before; you only lose the "
                        "reports that help get such crashes fixed.",
         .notes = "Default start type: Manual (trigger start when a failure occurs). Revert sets Manual. "
                  "Independent of #11, which sets WER's own Disabled value; combining both makes sure nothing "
                  "is queued or sent. Caution because crash dumps collected through WER (for example the "
                  "LocalDumps setting used by developers and support) may no longer be written."}));

    // #72
    out.push_back(withCommands(
        registryTweak(
            "disable_startupapproved_onedrive", Startup, HKCU, R"(Software\Microsoft\Windows\CurrentVersion\Run)",
            "OneDrive", String, kDeleteValue,
            R"("C:\Users\<user>\AppData\Local\Microsoft\OneDrive\OneDrive.exe" /background)", Safe, kNoReboot,
            "Disable OneDrive auto-start (Run key)",
            {.description = "Removes OneDrive from the programs that start when you sign in, so it no longer "
                            "launches and syncs in the background by itself. Your files stay where they are and "
                            "nothing is uninstalled, but files kept only online can't be opened until you start "
                            "OneDrive yourself, and changes stop syncing until then.",
             .notes = "Apply deletes the OneDrive value from the HKCU Run key. The stored defaultData is a display "
                      "placeholder, a quoted C:\\Users\\<user>\\...\\OneDrive.exe path with /background, shown "
                      "in the change description; it is not a real path. Revert runs its own command, which "
                      "writes the path through %LocalAppData% expanded by cmd.exe: the per-user install. A "
                      "machine-wide install under Program Files uses another path, so revert points to the "
                      "wrong file there. Despite the id, the StartupApproved key is not touched. OneDrive can "
                      "re-add the value when its own start-at-sign-in option is on."}),
        R"(reg delete "HKCU\Software\Microsoft\Windows\CurrentVersion\Run" /v OneDrive /f)",
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Run" /v OneDrive /t REG_SZ /d "\"%LocalAppData%\Microsoft\OneDrive\OneDrive.exe\" /background" /f)"));

    // #73
    out.push_back(registryTweak(
        "disable_edge_startup_boost", Startup, HKLM, R"(SOFTWARE\Policies\Microsoft\Edge)", "StartupBoostEnabled",
        Dword, "0", kDeleteValue, Safe, kNoReboot, "Disable Microsoft Edge Startup boost (prelaunch)",
        {.description = "Startup boost keeps Microsoft Edge partly running in the background after you sign in "
                        "and after you close it, so it opens faster. Turning it off frees the memory and startup "
                        "time those background processes use; Edge takes a moment longer to open the first time.",
         .notes = "Edge policy StartupBoostEnabled. Default: value absent; the Startup boost switch in Edge's "
                  "System and performance settings decides, and it is on for most devices. Revert deletes the "
                  "policy. While it is set, Edge says it is managed by your organization. Does not change "
                  "'Continue running background extensions and apps when Microsoft Edge is closed' "
                  "(BackgroundModeEnabled), which can still keep Edge resident."}));

    // #74
    out.push_back(registryTweak(
        "background_apps_disable", Startup, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\AppPrivacy)",
        "LetAppsRunInBackground", Dword, "2", kDeleteValue, Caution, kNoReboot,
        "Disable background apps running at startup (global)",
        {.description = "Stops Store apps from running in the background for every account, so they can't "
                        "refresh content, fetch notifications or sync while you aren't using them. That saves a "
                        "little memory, battery and network use. Apps such as Mail, Calendar or Phone Link may "
                        "then update only while open, and some notifications arrive late or not at all.",
         .notes = "Group policy 'Let Windows apps run in the background' (Computer Configuration > "
                  "Administrative Templates > Windows Components > App Privacy) set to Force Deny (2; 0 is user "
                  "in control, 1 Force Allow). Default: value absent, user in control. Revert deletes it. "
                  "Affects only packaged Store apps: classic desktop programs and their startup entries are "
                  "not limited, despite the title. Alarms in Clock and messaging notifications can break."}));
}

}  // namespace records
