// How the machine tells whether a command or Store-app record is in effect, kept beside the records: no
// registry value or service names their state, so each is read back from what Windows reports of the setting
// its lines change. What Windows reports is read where it does not depend on the display language: through
// an API in this process where Windows offers one to every account (the Task Scheduler, the power scheme),
// and otherwise by one PowerShell script for every such setting at once, which prints values by their
// language-neutral names (enum names, numbers, GUIDs, package names), never a tool's translated text. One
// record has nothing to read back: a repair that resets the network stack leaves no state behind, and cannot
// be undone.
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"

enum class ReadBackForm {
    None,                // registry and service records: detection reads their value or start type
    ActivePowerScheme,   // the active power scheme's GUID (PowerGetActiveScheme; the script's Win32_PowerPlan
                         // where that API does not answer)
    ScheduledTasks,      // each task's Enabled flag, through the Task Scheduler's COM interface
    TcpGlobal,           // a TCP setting of the Internet template (Get-NetTCPSetting's enum names)
    OptionalFeature,     // an optional feature's InstallState (Win32_OptionalFeature), readable by any account
    AdapterPowerSaving,  // whether Windows may power each physical adapter down (Get-NetAdapterPowerManagement);
                         // Windows lets only administrators read it
    StorePackage,        // whether the current user has the package (Get-AppxPackage)
    OneTimeAction        // nothing to read and nothing to undo
};

struct ReadBack {
    ReadBackForm form = ReadBackForm::None;
    // The tag of the script's lines that carry this setting ("Tcp", "Feature", ...); empty for a form read in
    // this process. The script prints "Tag=value" lines, then "qel-ok=Tag" once the setting was read whole.
    std::string tag;
    // Which setting or thing it is: the netsh word a TCP setting is set with ("autotuninglevel"), the optional
    // feature's name, the Store package's name.
    std::string subject;
    // The value that means the tweak is in effect: a scheme GUID, a TCP level, "Disabled", "absent".
    std::string inEffect;
    // ScheduledTasks: every task the record's lines switch, by its full path, in order.
    std::vector<std::string> tasks;
    // Only an elevated process can read it: without rights the state is NeedsAdmin, never a guess.
    bool readableByAdminsOnly = false;
};

// The last line of the read-back script, and the marks of each part of it: a PowerShell that stops early or
// does nothing (Wine has none) never passes for an empty answer, and one part that fails costs only its own
// settings.
inline constexpr char kReadBackEnd[] = "qel-end";
inline constexpr char kScriptPartRead[] = "qel-ok";
inline constexpr char kScriptPartFailed[] = "qel-failed";
// The tag of the power scheme's lines, read by the script only where the API does not answer.
inline constexpr char kSchemeTag[] = "Scheme";

ReadBack readBackOf(const Tweak& t);
inline bool hasReadBack(const Tweak& t) {
    const ReadBackForm form = readBackOf(t).form;
    return form != ReadBackForm::None && form != ReadBackForm::OneTimeAction;
}
inline bool isOneTimeAction(const Tweak& t) {
    return readBackOf(t).form == ReadBackForm::OneTimeAction;
}

// The part of the script that prints the lines of `tag` (kSchemeTag for the power scheme), each part in its
// own try/catch; `features` names the optional features the "Feature" part asks about.
std::wstring scriptPart(const std::string& tag, const std::vector<std::string>& features = {});
// The one script of a read-back pass: the parts given, in order, then the end line. Never holds a double
// quote, so it passes through powershell.exe's -Command unchanged.
std::wstring readBackScript(const std::vector<std::wstring>& parts);
