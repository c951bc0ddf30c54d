// How the machine tells whether a command or Store-app record is in effect, kept beside the records: no
// registry value or service names their state, so each is read back by running a read-only query of the
// system tool its lines use, and what that query prints decides. One record has nothing to read back: a
// repair that resets the network stack leaves no state behind, and cannot be undone.
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"

enum class ReadBackForm {
    None,                // registry and service records: detection reads their value or start type
    ActivePowerScheme,   // powercfg /getactivescheme: the GUID of the active scheme
    ScheduledTasks,      // schtasks /query per task: its status
    TcpGlobal,           // netsh int tcp show global: one row of the table
    OptionalFeature,     // Get-WindowsOptionalFeature: the feature's state
    AdapterPowerSaving,  // Get-NetAdapterPowerManagement: whether Windows may power each adapter down
    StorePackage,        // Get-AppxPackage: whether the current user has the package
    OneTimeAction        // nothing to read and nothing to undo
};

struct ReadBack {
    ReadBackForm form = ReadBackForm::None;
    // The query: a tool of the system folder with its arguments ("{task}" stands for a task's path), or a
    // PowerShell script (program empty). Scripts print "Tag=value" lines and end with kReadBackEnd, so a
    // PowerShell that stops early or does nothing never passes for an empty answer.
    std::wstring program;
    std::wstring arguments;
    std::wstring script;
    // The line of the output to read: a TCP table row's label, or a script's tag.
    std::string row;
    // Which setting or thing it is: the netsh setting a TCP row is set with ("autotuninglevel"), the
    // optional feature's name, the Store package's name.
    std::string subject;
    // The value that means the tweak is in effect: a scheme GUID, a TCP level, a feature state, "Disabled".
    std::string inEffect;
    // ScheduledTasks: every task the record's lines switch, in order.
    std::vector<std::string> tasks;
};

// The last line of every read-back script.
inline constexpr char kReadBackEnd[] = "qel-end";

ReadBack readBackOf(const Tweak& t);
inline bool hasReadBack(const Tweak& t) {
    const ReadBackForm form = readBackOf(t).form;
    return form != ReadBackForm::None && form != ReadBackForm::OneTimeAction;
}
inline bool isOneTimeAction(const Tweak& t) {
    return readBackOf(t).form == ReadBackForm::OneTimeAction;
}

// The one PowerShell script that lists the current user's Store packages for every Store record at once.
std::wstring storePackagesScript();
