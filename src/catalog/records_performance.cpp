// Performance records, catalog #14-25: shutdown and startup timing, menu and hook delays, background
// services and the power plan.
#include "catalog/record_builders.h"

namespace records {

// Appends the twelve performance records to out in catalog order without clearing it, using the
// enumerators brought in by the using enum declarations. Plain registry records pass their apply
// and revert data directly; where the default is an absent value, kDeleteValue is the revert data.
// withCommands wraps a registry or service record with explicit apply and revert lines, such as
// the three reg steps for Game DVR joined with '&'. Service records name the service with disabled
// and auto start types and pass StepJoin::CarryOn. The power-plan record is a command record that
// switches between two plan GUIDs.
void appendPerformance(std::vector<Tweak>& out) {
    using enum Category;
    using enum RegistryHive;
    using enum SafetyLevel;
    using enum TweakKind;
    using enum ValueType;

    // #14
    out.push_back(registryTweak(
        "disable_fast_startup", Performance, HKLM, R"(SYSTEM\CurrentControlSet\Control\Session Manager\Power)",
        "HiberbootEnabled", Dword, "0", "1", Caution, kReboot, "Disable Fast Startup (Hybrid Boot)",
        {.description = "Fast Startup makes Shut down save the Windows kernel and drivers to disk, so the next "
                        "start is quicker. Turning it off gives a clean shutdown every time, which helps with "
                        "dual-boot setups, drivers and updates that need a fresh start, and devices that "
                        "misbehave after power-on. Starting from power-off takes a few seconds longer.",
         .notes = "Default: 1 (on) wherever hibernation is available. Revert writes 1. Fast Startup only works "
                  "while hibernation is enabled (powercfg /hibernate on); with hibernation off the value changes "
                  "nothing either way. Restart was never affected: it always performs a full boot. Caution "
                  "because starts from power-off become slower. Takes effect at the next shutdown."}));

    // #15
    out.push_back(withCommands(
        registryTweak("menu_show_delay", Performance, HKCU, R"(Control Panel\Desktop)", "MenuShowDelay", String, "100",
                      "400", Safe, kNoReboot, "Reduce Menu Show Delay",
                      {.description = "Shortens the pause before a submenu opens while you hover over it, from "
                                      "400 to 100 milliseconds. Classic menus and right-click submenus feel "
                                      "snappier. If it is set too low, submenus pop open while you are only "
                                      "moving the mouse past them; 100 ms avoids that for most people.",
                       .notes = "Default: \"400\" (REG_SZ, milliseconds). Revert writes \"400\". The command lines "
                                "pass the data unquoted; it has no blanks, so reg add stores the same text. Read "
                                "at sign-in, so sign out or restart for it to apply everywhere. It governs "
                                "classic Win32 menus; the redesigned Start menu and the new Windows 11 context "
                                "menu largely follow their own timing."}),
        R"(reg add "HKCU\Control Panel\Desktop" /v MenuShowDelay /t REG_SZ /d 100 /f)",
        R"(reg add "HKCU\Control Panel\Desktop" /v MenuShowDelay /t REG_SZ /d 400 /f)"));

    // #16
    out.push_back(withCommands(
        registryTweak("disable_gamedvr", Performance, HKCU, R"(System\GameConfigStore)", "GameDVR_Enabled", Dword, "0",
                      "1", Safe, kNoReboot, "Disable Xbox Game DVR / Background Recording",
                      {.description = "Turns off Xbox Game DVR, which can keep recording the last minutes of "
                                      "play in the background so you can save a clip afterwards. That recording "
                                      "costs graphics and disk work while you play. You lose the 'record what "
                                      "happened' feature and Game Bar captures; games themselves run as before.",
                       .notes = "Apply writes GameDVR_Enabled 0 (HKCU\\System\\GameConfigStore), "
                                "AppCaptureEnabled 0 (HKCU\\...\\CurrentVersion\\GameDVR) and the machine policy "
                                "AllowGameDVR 0 (HKLM); revert writes 1 to both user values and deletes the "
                                "policy. The HKLM step needs administrator rights, so this record asks for "
                                "elevation although its own value is per-user. Steps are joined with '&', so a "
                                "failed step does not stop the others. Detection follows GameDVR_Enabled. #28 and "
                                "#36 write some of the same values."}),
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_Enabled /t REG_DWORD /d 0 /f & )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\GameDVR" /v AppCaptureEnabled /t REG_DWORD /d 0 /f & )"
        R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\GameDVR" /v AllowGameDVR /t REG_DWORD /d 0 /f)",
        R"(reg add "HKCU\System\GameConfigStore" /v GameDVR_Enabled /t REG_DWORD /d 1 /f & )"
        R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\GameDVR" /v AppCaptureEnabled /t REG_DWORD /d 1 /f & )"
        R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\GameDVR" /v AllowGameDVR /f)"));

    // #17
    out.push_back(registryTweak(
        "disable_startup_delay", Performance, HKCU, R"(Software\Microsoft\Windows\CurrentVersion\Explorer\Serialize)",
        "StartupDelayInMSec", Dword, "0", kDeleteValue, Safe, kNoReboot, "Remove Startup Programs Delay",
        {.description = "After you sign in, Windows waits a few seconds before launching the programs in your "
                        "startup list, so the desktop becomes usable first. Removing the wait starts them at "
                        "once: on a fast SSD your tray apps appear sooner, while on a slow hard disk the first "
                        "moments after sign-in can feel busier.",
         .notes = "Default: neither the Serialize key nor the value exists, and Explorer applies its built-in "
                  "delay to Run-key and Startup-folder programs. Revert deletes the value; the Serialize key "
                  "stays behind, empty, which is harmless. Per-user, no administrator rights needed. Takes "
                  "effect at the next sign-in."}));

    // #18
    out.push_back(registryTweak(
        "low_level_hooks_timeout", Performance, HKCU, R"(Control Panel\Desktop)", "LowLevelHooksTimeout", Dword, "1000",
        kDeleteValue, Caution, kReboot, "Reduce Hung-App Hook Timeout (LowLevelHooksTimeout)",
        {.description = "Sets how long Windows waits for a program that watches every key press and mouse move "
                        "(a 'low-level hook', used by macro and hotkey tools, some accessibility software and "
                        "anti-cheat) before it skips that program, to one second. A stuck hook program then can't "
                        "freeze your keyboard and mouse for longer. A hook that misses the deadline is removed by "
                        "Windows, so such a tool may stop reacting until it is restarted.",
         .notes = "Default: value absent; Windows uses its built-in timeout. Revert deletes the value. Since "
                  "Windows 10 1709 the timeout is capped at 1000 ms, so 1000 is the longest allowed setting; "
                  "whether it shortens the wait depends on the built-in value of the build, despite the title. "
                  "Since Windows 7 a hook that times out is silently removed, which is why this is Caution. Read "
                  "at sign-in."}));

    // #19
    out.push_back(withCommands(
        registryTweak("waittokillapp_timeout", Performance, HKCU, R"(Control Panel\Desktop)", "WaitToKillAppTimeout",
                      String, "5000", "20000", Caution, kReboot, "Shorten App Close Timeout on Shutdown",
                      {.description = "When you shut down or sign out, Windows gives open programs time to close "
                                      "themselves before it ends them. Shortening that time from 20 to 5 seconds "
                                      "makes shutdown quicker when a program hangs, at the risk that a slow "
                                      "program, for example one still saving a large file, is ended before it "
                                      "finishes.",
                       .notes = "Default behaviour: 20000 ms (the value may be absent on clean installs, which "
                                "means the same). Revert writes \"20000\" (REG_SZ). The command lines pass the data "
                                "unquoted, which stores the same text. The shutdown screen that lists programs "
                                "blocking shutdown still appears for programs that ask to delay it. The service "
                                "timeout WaitToKillServiceTimeout (HKLM) is not changed. Takes effect at the next "
                                "sign-in."}),
        R"(reg add "HKCU\Control Panel\Desktop" /v WaitToKillAppTimeout /t REG_SZ /d 5000 /f)",
        R"(reg add "HKCU\Control Panel\Desktop" /v WaitToKillAppTimeout /t REG_SZ /d 20000 /f)"));

    // #20
    out.push_back(registryTweak(
        "verbose_status_messages", Performance, HKLM, R"(SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System)",
        "VerboseStatus", Dword, "1", kDeleteValue, Safe, kReboot, "Enable Verbose Startup/Shutdown Status Messages",
        {.description = "Makes the startup, shutdown, sign-in and sign-out screens say what Windows is doing at "
                        "each step, such as applying group policy or stopping services, instead of just 'Please "
                        "wait'. It doesn't make anything faster, but it shows you where a slow start or shutdown "
                        "is stuck.",
         .notes = "Group policy 'Display highly detailed status messages' (Computer Configuration > Administrative "
                  "Templates > System). Default: value absent (off). Revert deletes it. Has no effect while the "
                  "policy that removes status messages altogether (DisableStatusMessages) is set. Visible from "
                  "the next restart."}));

    // #21
    out.push_back(serviceTweak(
        "disable_telemetry_diagtrack", Performance, "DiagTrack", "disabled", "auto", Safe, kNoReboot,
        "Disable Connected User Experiences and Telemetry (DiagTrack)",
        {.description = "Disables the telemetry service DiagTrack, which collects usage and diagnostic data in "
                        "the background and uploads it to Microsoft. Its periodic processing can cause bursts of "
                        "disk and processor activity; Windows Update, activation and everyday features keep "
                        "working without it.",
         .notes = "Default start type: Automatic. Apply sets Disabled and stops the running service; revert sets "
                  "Automatic and leaves it stopped until the next restart. Same service and start types as #1 "
                  "and #63, so the three cards always show the same state. The record's sc command lines chain "
                  "with '&' but are not run: the start type is set through the service manager."},
        StepJoin::CarryOn));

    // #22
    out.push_back(serviceTweak(
        "disable_sysmain_ssd", Performance, "SysMain", "disabled", "auto", Caution, kNoReboot,
        "Disable SysMain (Superfetch) \u2014 SSD systems only",
        {.description = "SysMain, formerly Superfetch, learns which programs you use and preloads them into "
                        "spare memory so they start faster. On a fast SSD the gain is small, and disabling it "
                        "cuts background disk and memory activity. On a hard disk, leave it on: programs start "
                        "noticeably slower without it.",
         .notes = "Default start type: Automatic. Apply sets Disabled and stops it; revert sets Automatic without "
                  "starting it, so it resumes after the next restart. Memory compression is managed through "
                  "SysMain too and stops while it is disabled, so PCs with little memory may page more. #65 "
                  "sets the same service to Manual instead; only one of the two cards can show Applied at a "
                  "time."},
        StepJoin::CarryOn));

    // #23
    out.push_back(withCommands(
        serviceTweak("disable_ndu_high_ram", Performance, "Ndu", "disabled", "auto", Caution, kReboot,
                     "Disable Network Data Usage Monitor (Ndu)",
                     {.description = "The Network Data Usage driver counts how much data each app sends and "
                                     "receives, for the Data usage page in Settings. On some systems, often with "
                                     "particular network drivers, it has been linked to memory use that keeps "
                                     "growing. Disabling it stops that, but the per-app figures and data limits "
                                     "in Settings stop working.",
                      .notes = "Default start type: Automatic (2). Ndu is a kernel driver rather than an ordinary "
                               "service, so the change takes effect only after a restart. The engine sets the "
                               "start type through the service manager; the record's own command lines, which are "
                               "not run, write HKLM\\SYSTEM\\CurrentControlSet\\Services\\Ndu\\Start directly (4, "
                               "and 2 for revert). Revert restores Automatic."}),
        R"(reg add "HKLM\SYSTEM\CurrentControlSet\Services\Ndu" /v Start /t REG_DWORD /d 4 /f)",
        R"(reg add "HKLM\SYSTEM\CurrentControlSet\Services\Ndu" /v Start /t REG_DWORD /d 2 /f)"));

    // #24
    out.push_back(registryTweak(
        "taskbar_thumbnail_hover", Performance, HKCU, R"(Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced)",
        "ExtendedUIHoverTime", Dword, "150", kDeleteValue, Safe, kNoReboot, "Speed Up Taskbar Thumbnail Preview Hover",
        {.description = "Makes the preview thumbnails of open windows appear sooner when you rest the mouse on a "
                        "taskbar button, by setting the hover delay to 150 milliseconds. Previews pop up almost "
                        "at once; they also appear more readily when you only pass over the taskbar.",
         .notes = "Default: value absent, and Explorer uses its built-in hover delay. Revert deletes the value. "
                  "Explorer reads it when it starts, so restart Explorer or sign out to see the change. The "
                  "redesigned Windows 11 taskbar may not honour it on every build. Per-user, no administrator "
                  "rights needed."}));

    // #25
    out.push_back(commandTweak(
        "high_performance_power_plan", Performance, Command, "", "", Caution, kNoReboot,
        "Set Active Power Plan to High Performance", "powercfg /setactive 8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c",
        "powercfg /setactive 381b4222-f694-41f0-9685-ff5bb260df2e",
        {.description = "Switches Windows to the built-in High performance power plan, which keeps the processor "
                        "at higher speeds and lets devices sleep less eagerly. The PC can feel more responsive, "
                        "at the cost of more power use, heat and fan noise, and shorter battery life on a "
                        "laptop.",
         .notes = "Revert activates Balanced (381b4222-f694-41f0-9685-ff5bb260df2e), the Windows default, "
                  "whichever plan was active before. Modern Standby laptops, and some Windows 11 installs, hide "
                  "or lack the High performance plan; powercfg then fails because the scheme does not exist "
                  "(powercfg -duplicatescheme 8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c creates it). A command "
                  "record: its card shows no state. #31 runs the same two command lines."}));
}

}  // namespace records
