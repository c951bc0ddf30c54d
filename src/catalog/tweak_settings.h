// What each tweak sets, setting by setting, read from its record alone: every registry value its apply line
// writes or deletes, its service's start type, or the setting its read-back reads (the active power scheme, a
// TCP setting, a feature, each scheduled task, the adapters' power saving, a Store package), named and
// worded as people and scripts read them: what `qel check` and a review show as found and wanted. Which
// tweaks share a setting, or set one differently, is catalog/setting_targets.h's to say.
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
