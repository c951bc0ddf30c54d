// What each tweak sets, setting by setting, read from its record alone: every registry value its apply line
// writes or deletes, its service's start type, or the setting its read-back reads (the active power scheme, a
// TCP setting, a feature, each scheduled task, the adapters' power saving, a Store package). From it, one fact
// about the catalog: which tweaks set the same setting differently. Applied together, the later one wins,
// the earlier one is never in effect, and every check of both finds drift; so such a pair is never run as one
// set (qel refuses it; the window can refuse the same selection).
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"

// One setting a tweak changes, as people and scripts read it.
struct TweakSetting {
    std::string setting;  // "HKLM\SOFTWARE\...\AllowTelemetry", "service SysMain", "active power scheme"
    std::string wanted;   // what the apply leaves there: "0", "\"text\"", "(absent)", "Disabled", a GUID
};

// A registry value that is not there (a DWORD shows in decimal, a string in double quotes).
inline constexpr char kAbsentValue[] = "(absent)";

// Every setting the tweak changes, in the order its lines change them; empty for a one-time action.
std::vector<TweakSetting> settingsOf(const Tweak& t);
// What the catalog's own revert leaves in each of those settings (Windows' usual values), for a revert
// without a record of the earlier ones. A consent value is deleted rather than given, as that revert does.
std::vector<TweakSetting> catalogRevertSettingsOf(const Tweak& t);
// The name a registry value has among them: "HKLM\SOFTWARE\...\AllowTelemetry".
std::string registrySettingName(RegistryHive hive, const std::string& keyPath, const std::string& valueName);

// Two tweaks of the catalog that set one setting to different values.
struct TweakConflict {
    int first = 0;   // catalog index, the smaller of the two
    int second = 0;  // catalog index
    std::string setting;
};

// Every such pair of the catalog, each once, in catalog order of the first then the second.
std::vector<TweakConflict> catalogConflicts(const std::vector<Tweak>& tweaks);
// The pairs both of whose tweaks are listed.
std::vector<TweakConflict> conflictsAmong(const std::vector<Tweak>& tweaks, const std::vector<int>& indices);
