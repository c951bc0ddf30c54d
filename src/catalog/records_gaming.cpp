// Gaming records, catalog #26-37: Game Mode and Game DVR, GPU scheduling, the multimedia scheduler's
// profiles, fullscreen and refresh-rate behaviour, mouse acceleration and network throttling.
#include "catalog/record_builders.h"

namespace records {

// Appends the 12 Gaming records, #26 to #37, in catalog order. Six use registryTweak's derived
// lines. #31 is a commandTweak whose powercfg lines are the behaviour, with empty data. The other
// five pass through withCommands. Their hand-written lines join several reg calls with " & ", so
// later steps still run when one fails. Their registry fields keep naming only the first value.
// #37's data 4294967295 is the largest DWORD and passes to reg add unquoted, as every Dword's data
// does.
void appendGaming(std::vector<Tweak>& out) {
    using enum Category;
    using enum RegistryHive;
    using enum SafetyLevel;
    using enum TweakKind;
    using enum ValueType;

    // #26
    out.push_back(withCommands(
        registryTweak("game_mode_enable", Gaming, HKCU, R"(Software\Microsoft\GameBar)", "AutoGameModeEnabled", Dword,
                      "1", "1", Safe, kNoReboot, "Enable Game Mode",
                      {.description = "Game Mode tells Windows to favour the game you are playing: Windows Update "
                                      "holds back driver installs and restart notifications during play, and the "
                                      "game gets priority over background work. It is normally on in Windows 10 "
                                      "and 11; this makes sure it is.",
                       .notes = "Windows default: on, stored as AutoGameModeEnabled 1 or left absent (absent also "
                                "means on, but the card then shows Not applied because the value is missing). "
                                "The stored defaultData is \"1\", so the change description shows '[revert: 1]', "
                                "while the revert command writes 0 and turns Game Mode off, which is not the "
                                "Windows default. After a revert, switch it back on in Settings > Gaming > Game "
                                "Mode if wanted. Per-user."}),
        R"(reg add "HKCU\Software\Microsoft\GameBar" /v AutoGameModeEnabled /t REG_DWORD /d 1 /f)",
        R"(reg add "HKCU\Software\Microsoft\GameBar" /v AutoGameModeEnabled /t REG_DWORD /d 0 /f)"));

    // #27
    out.push_back(registryTweak(
        "hardware_accelerated_gpu_scheduling", Gaming, HKLM, R"(SYSTEM\CurrentControlSet\Control\GraphicsDrivers)",
        "HwSchMode", Dword, "2", "1", Caution, kReboot, "Hardware-Accelerated GPU Scheduling (HAGS)",
        {.description = "Lets the graphics card schedule its own work instead of Windows doing it on the "
                        "processor. With a supported card and driver this can slightly lower latency and "
                        "processor load, and some features such as DLSS Frame Generation require it. On some "
                        "setups it causes stutter or trouble with capture and streaming software.",
         .notes = "Values: 2 on, 1 off. The Windows default depends on the card and driver: many Windows 11 "
                  "systems with current drivers already have it on, others have it off or the value absent. "
                  "Revert writes 1 (off), which may differ from the state before. Needs Windows 10 2004 or "
                  "later and a WDDM 2.7 driver that supports it; otherwise the value is ignored. The same "
                  "switch is in Settings > Display > Graphics. Takes effect after a restart."}));

    // #28
    out.push_back(withCommands(
        registryTweak("gamedvr_disable", Gaming, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\GameDVR)", "AllowGameDVR",
                      Dword, "0", kDeleteValue, Safe, kNoReboot, "Disable Game DVR / Background Recording",
                      {.description = "Sets the machine-wide policy that turns off Windows game recording and "
                                      "broadcasting, and switches off background recording for your account. Game "
                                      "Bar clips, recordings and broadcasts become unavailable; games run as "
                                      "before, possibly with a little less overhead.",
                       .notes = "Group policy 'Enables or disables Windows Game Recording and Broadcasting' "
                                "(Computer Configuration > Administrative Templates > Windows Components). "
                                "Default: value absent. Apply also writes HKCU GameDVR_Enabled 0; revert deletes "
                                "the policy and writes GameDVR_Enabled 1. Detection follows AllowGameDVR. #16 "
                                "writes the same two values, so reverting one of the two undoes part of the "
                                "other. The HKCU step lands in the profile of the account that runs the elevated "
                                "instance."}),
        R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\GameDVR" /v AllowGameDVR /t REG_DWORD /d 0 /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_Enabled /t REG_DWORD /d 0 /f)",
        R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\GameDVR" /v AllowGameDVR /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_Enabled /t REG_DWORD /d 1 /f)"));

    // #29
    out.push_back(withCommands(
        registryTweak("gpu_priority_games", Gaming, HKLM,
                      R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games)",
                      "Priority", Dword, "6", "2", Caution, kNoReboot,
                      "Raise CPU Priority for the Games Task Profile (MMCSS)",
                      {.description = "The Multimedia Class Scheduler gives threads that register as 'Games' a "
                                      "priority profile. This raises that profile's priority from 2 to 6 and its "
                                      "scheduling category to High, so those threads get the processor sooner "
                                      "when it is busy. Only programs that register with this profile benefit; "
                                      "many games don't, and see no difference.",
                       .notes = "Defaults of the Games task: Priority 2, Scheduling Category \"Medium\", GPU "
                                "Priority 8. Apply writes Priority 6 and Scheduling Category High. Revert writes "
                                "Priority 2 but writes Scheduling Category High again, so after a revert the "
                                "category stays High instead of the default Medium; set it back by hand if "
                                "needed. Despite the id, GPU Priority is not touched. The value names are quoted "
                                "in the commands because 'Scheduling Category' contains a blank."}),
        R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Priority" /t REG_DWORD /d 6 /f & )"
        R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Scheduling Category" /t REG_SZ /d High /f)",
        R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Priority" /t REG_DWORD /d 2 /f & )"
        R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Scheduling Category" /t REG_SZ /d High /f)"));

    // #30
    out.push_back(registryTweak(
        "system_responsiveness_gaming", Gaming, HKLM,
        R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile)", "SystemResponsiveness", Dword, "10",
        "20", Caution, kNoReboot, "Lower SystemResponsiveness Reserved CPU for Multimedia",
        {.description = "While multimedia and game threads are boosted, the Multimedia Class Scheduler normally "
                        "keeps 20% of processor time for ordinary background work. Lowering that reserve to 10% "
                        "lets the boosted threads use more of the processor. The gain is small and mostly "
                        "noticeable on busy, modest processors; background tasks may respond a little more slowly "
                        "while you play.",
         .notes = "Default: 20 (percent kept for work outside the scheduler's tasks). Revert writes 20. Windows "
                  "rounds the value up to a multiple of 10 and treats 0 as 10, so 10 is the lowest effective "
                  "setting. The scheduler reads it when its service starts, so a restart makes sure it is "
                  "used. Caution because background audio or capture may get less time under full load."}));

    // #31
    out.push_back(commandTweak(
        "gpu_preference_high_perf", Gaming, Command, "", "", Safe, kNoReboot,
        "Switch Power Plan to High Performance during play", "powercfg /setactive 8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c",
        "powercfg /setactive 381b4222-f694-41f0-9685-ff5bb260df2e",
        {.description = "Activates the High performance power plan so the processor keeps its speed up and "
                        "devices stay awake while you play, avoiding short delays when the load suddenly rises. "
                        "Expect more power use and heat, and shorter battery life on a laptop. The plan stays "
                        "active until you revert it; it doesn't switch back by itself when you stop playing.",
         .notes = "Runs exactly the command lines of #25: activate High performance "
                  "(8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c), revert to Balanced "
                  "(381b4222-f694-41f0-9685-ff5bb260df2e). Despite the id, it changes no per-app GPU "
                  "preference, and despite the title it is not limited to play time. Revert always activates "
                  "Balanced, not the plan that was active before. Fails on PCs without the High performance "
                  "plan, such as many Modern Standby laptops."}));

    // #32
    out.push_back(registryTweak(
        "win32_priority_separation", Gaming, HKLM, R"(SYSTEM\CurrentControlSet\Control\PriorityControl)",
        "Win32PrioritySeparation", Dword, "38", "2", Caution, kNoReboot,
        "Optimize Foreground App CPU Quantum (Win32PrioritySeparation)",
        {.description = "Win32PrioritySeparation sets how long a program runs before Windows switches to "
                        "another (the quantum) and how much extra time the window in front gets. 38 asks for "
                        "short, variable time slices with the largest boost for the foreground program. On "
                        "desktop editions that is what the default already amounts to, so the main change is "
                        "that the choice is written out explicitly.",
         .notes = "Default: 2. The value packs three 2-bit fields: interval length (0 default, 1 long, 2 "
                  "short), variable or fixed (0 default, 1 variable, 2 fixed) and foreground boost (2 is 3:1). "
                  "38 (0x26) is short, variable, 3:1; 2 leaves length and variability at the defaults of the "
                  "edition, which are short and variable on client Windows. Revert writes 2. The 'Adjust for "
                  "best performance of' choice in System Properties writes this value too. Applies without a "
                  "restart."}));

    // #33
    out.push_back(withCommands(
        registryTweak("fso_global_disable", Gaming, HKCU, R"(System\GameConfigStore)", "GameDVR_FSEBehaviorMode", Dword,
                      "2", "0", Caution, kNoReboot, "Disable Fullscreen Optimizations (FSO) Globally",
                      {.description = "Fullscreen optimizations let Windows run exclusive-fullscreen games in an "
                                      "optimized borderless mode, so overlays and Alt+Tab work smoothly. Turning "
                                      "them off for all games restores true exclusive fullscreen, which some "
                                      "players prefer for input latency in older DirectX 9 to 11 games. Alt+Tab "
                                      "becomes slower, and some overlays may stop working.",
                       .notes = "Apply writes four values under HKCU\\System\\GameConfigStore: "
                                "GameDVR_FSEBehaviorMode 2, GameDVR_FSEBehavior 2, "
                                "GameDVR_HonorUserFSEBehaviorMode 1 and GameDVR_DXGIHonorFSEWindowsCompatible 1. "
                                "Revert writes 0 to all four, the values of a typical profile (some builds leave "
                                "one or more absent instead). Detection follows GameDVR_FSEBehaviorMode. The "
                                "per-program 'Disable fullscreen optimizations' box on the Compatibility tab "
                                "works either way. Results vary by game and driver."}),
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_FSEBehaviorMode /t REG_DWORD /d 2 /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_FSEBehavior /t REG_DWORD /d 2 /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_HonorUserFSEBehaviorMode /t REG_DWORD /d 1 /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_DXGIHonorFSEWindowsCompatible /t REG_DWORD /d 1 /f)",
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_FSEBehaviorMode /t REG_DWORD /d 0 /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_FSEBehavior /t REG_DWORD /d 0 /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_HonorUserFSEBehaviorMode /t REG_DWORD /d 0 /f & )"
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_DXGIHonorFSEWindowsCompatible /t REG_DWORD /d 0 /f)"));

    // #34
    out.push_back(registryTweak(
        "vrr_optimizations_for_windowed", Gaming, HKCU, R"(Software\Microsoft\DirectX\UserGpuPreferences)",
        "DirectXUserGlobalSettings", String, "SwapEffectUpgradeEnable=1;VRROptimizeEnable=1;",
        "SwapEffectUpgradeEnable=1;VRROptimizeEnable=0;", Safe, kNoReboot,
        "Enable VRR/G-Sync for Windowed & Borderless Games",
        {.description = "Turns on variable refresh rate for games that run in a window or borderless window, "
                        "together with Windows' optimizations for windowed games. With a G-Sync or FreeSync "
                        "monitor, older DirectX 10 and 11 games that don't support variable refresh themselves "
                        "get smoother frame pacing without tearing.",
         .notes = "Settings > Display > Graphics writes the same string: SwapEffectUpgradeEnable is "
                  "'Optimizations for windowed games', VRROptimizeEnable is 'Variable refresh rate'. Revert "
                  "writes VRROptimizeEnable=0 and keeps SwapEffectUpgradeEnable=1, so windowed optimizations "
                  "stay on. A fresh profile may lack the value (Windows then uses its defaults), and the card "
                  "shows Not applied until it is written. Detection compares the whole text, trailing ';' "
                  "included. Needs a variable-refresh display and a recent driver. Per-app preferences in the "
                  "same key are left alone."}));

    // #35
    out.push_back(withCommands(
        registryTweak("mouse_pointer_precision", Gaming, HKCU, R"(Control Panel\Mouse)", "MouseSpeed", String, "0", "1",
                      Safe, kNoReboot, "Disable Mouse Acceleration (Enhance Pointer Precision)",
                      {.description = "Turns off 'Enhance pointer precision', the mouse acceleration that moves "
                                      "the pointer farther when you move the mouse quickly. The pointer then "
                                      "travels the same distance for the same hand movement at any speed, which "
                                      "many players prefer for consistent aim. With a low-resolution mouse the "
                                      "desktop may feel slower at first.",
                       .notes = "Writes the three values behind the 'Enhance pointer precision' box of the Mouse "
                                "control panel: MouseSpeed, MouseThreshold1 and MouseThreshold2 (REG_SZ), all "
                                "set to 0; revert writes the Windows defaults 1, 6 and 10. The data is passed "
                                "unquoted (plain digits). Windows reads the values at sign-in, so the change "
                                "shows after signing out or restarting; the control panel applies it at once "
                                "only because it also informs the running system. Detection follows MouseSpeed."}),
        R"(reg add "HKCU\Control Panel\Mouse" /v MouseSpeed /t REG_SZ /d 0 /f & )"
        R"(reg add "HKCU\Control Panel\Mouse" /v MouseThreshold1 /t REG_SZ /d 0 /f & )"
        R"(reg add "HKCU\Control Panel\Mouse" /v MouseThreshold2 /t REG_SZ /d 0 /f)",
        R"(reg add "HKCU\Control Panel\Mouse" /v MouseSpeed /t REG_SZ /d 1 /f & )"
        R"(reg add "HKCU\Control Panel\Mouse" /v MouseThreshold1 /t REG_SZ /d 6 /f & )"
        R"(reg add "HKCU\Control Panel\Mouse" /v MouseThreshold2 /t REG_SZ /d 10 /f)"));

    // #36
    out.push_back(registryTweak(
        "xbox_gamebar_disable", Gaming, HKCU, R"(Software\Microsoft\Windows\CurrentVersion\GameDVR)",
        "AppCaptureEnabled", Dword, "0", "1", Safe, kNoReboot, "Disable Xbox Game Bar Overlay / App Capture",
        {.description = "Turns off Game Bar capture for your account, so its shortcuts no longer record clips or "
                        "take screenshots of games and apps. Less runs in the background while you play. Other "
                        "screenshot tools, such as Print Screen or the Snipping Tool, keep working.",
         .notes = "Default: 1 (captures allowed) or value absent. Revert writes 1. Game Bar keeps further switches "
                  "of its own under HKCU\\Software\\Microsoft\\GameBar, which this tweak does not change, so "
                  "depending on the build Win+G may still open the overlay, only without capture. #16 writes the "
                  "same value as one of its steps."}));

    // #37
    out.push_back(registryTweak(
        "network_throttling_off", Gaming, HKLM,
        R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile)", "NetworkThrottlingIndex", Dword,
        "4294967295", "10", Caution, kReboot, "Disable Network Throttling Index (gaming latency)",
        {.description = "While multimedia plays, Windows limits how many network packets it processes per "
                        "millisecond, to protect audio and video playback on slow processors. Turning the limit "
                        "off can help fast network transfers, and some players report steadier latency while "
                        "music or voice chat runs. On most PCs the difference is small.",
         .notes = "Default: 10 (packets per millisecond while multimedia tasks run). 4294967295, the DWORD "
                  "0xFFFFFFFF, turns throttling off. Revert writes 10. The limit dates from Windows Vista, where "
                  "it visibly capped fast transfers while media played; modern processors rarely need it. Takes "
                  "effect after a restart. Caution only because it removes a safeguard for audio playback on "
                  "weak hardware."}));
}

}  // namespace records
