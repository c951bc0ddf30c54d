// What each tweak sets, one setting at a time, read from its own record: the registry values its apply line
// writes or deletes, its service's start type, or the setting its read-back names (the active power plan, a
// scheduled task, a TCP global, an optional feature, the adapters' power saving, a Store package). Several
// tweaks of the catalog set the same setting, most of them to the same value (three tweaks disable DiagTrack)
// and a few to another (SysMain Disabled or Manual): the undo records keep one record per setting, held by
// the tweaks that set it, and the selection refuses to stage two tweaks that set one differently. Both read it
// from here, so there is one answer to "who else sets this, and how".
#pragma once

#include <string>
#include <vector>

#include "catalog/tweak.h"

enum class SettingKind {
    RegistryValue,    // one value: hive, key path, value name
    ServiceStart,     // one service's start type (with its delayed flag)
    PowerScheme,      // the active power plan: there is one
    ScheduledTask,    // one task, by its path
    TcpGlobal,        // one of netsh's TCP globals, by the name it is set with ("autotuninglevel")
    OptionalFeature,  // one optional feature, by name
    AdapterPower,     // whether Windows may power one network adapter down; path: its GUID (a tweak's target: empty,
                      // for every adapter)
    StorePackage      // one Store package of the current account
};

struct SettingKey {
    SettingKind kind = SettingKind::RegistryValue;
    RegistryHive hive = RegistryHive::HKLM;  // registry values only
    std::string path;                        // the key path, or the name of the service, task, setting, package
    std::string name;                        // the registry value's name
};

// The same setting, as Windows compares names (ASCII letters without regard to case).
bool sameSetting(const SettingKey& a, const SettingKey& b);
// Its effect belongs to one account: a value under HKEY_CURRENT_USER, or a Store package of that account.
bool isPerUser(const SettingKey& key);

struct SettingTarget {
    SettingKey key;
    // What the apply leaves there. Registry values: absent (deleted), or `data` of `type` as the line gives
    // it. Services: the start type as a number. Read-back settings: the word the read-back reports when the
    // tweak is in effect ("Disabled", a scheme GUID, a TCP level, "absent" for a package).
    bool absent = false;
    ValueType type = ValueType::Dword;
    std::string data;
};

// The settings the tweak's apply sets, in the order its line names them; none for a one-time action.
std::vector<SettingTarget> settingTargets(const Tweak& t);
// Two targets of the same setting that leave different values there.
bool setsDifferently(const SettingTarget& a, const SettingTarget& b);

struct TweakOverlap {
    int other = -1;            // catalog index of the other tweak
    bool differently = false;  // it sets at least one shared setting to another value
};
// The settings of every tweak of a catalog, read once: what the questions below compare.
struct CatalogSettings {
    std::vector<std::vector<SettingTarget>> targets;  // per tweak, in catalog order
    CatalogSettings() = default;
    explicit CatalogSettings(const std::vector<Tweak>& tweaks);
    // Every other tweak that sets a setting this one sets, in catalog order.
    std::vector<TweakOverlap> overlapsOf(size_t index) const;
    // The tweaks that set one of this tweak's settings to another value: they cannot be applied together.
    std::vector<int> conflictingTweaks(size_t index) const;
};
std::vector<TweakOverlap> overlapsOf(const std::vector<Tweak>& tweaks, size_t index);
std::vector<int> conflictingTweaks(const std::vector<Tweak>& tweaks, size_t index);

// The setting in a few plain words, for a sentence about what stays: "DiagTrack", "the power plan",
// "AllowGameDVR".
std::string settingName(const SettingKey& key);
// How the target leaves it, as the end of "... stays": "disabled", "set to Manual", "0", "removed",
// "High performance".
std::string targetWords(const SettingTarget& target);
// A tweak's title without a closing parenthesis that only repeats a name: "Disable Connected User Experiences
// and Telemetry" of "Disable Connected User Experiences and Telemetry (DiagTrack)".
std::string shortTitle(const Tweak& t);
