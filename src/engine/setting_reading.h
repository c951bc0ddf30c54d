// What the machine holds now for each setting a tweak changes, beside what the tweak wants there, as text:
// what `qel check` and `qel show` report per setting, and what the change lines of a review or a dry run are
// made of. Registry values and services are read at once; the settings of commands and Store apps come from
// their read-back (engine/read_back.h), whose values this turns into the same text.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/tweak.h"
#include "catalog/tweak_settings.h"
#include "engine/read_back.h"

struct SettingReading {
    std::string setting;  // as catalog/tweak_settings.h names it
    std::string found;    // what is there now; kUnreadSetting when it could not be read
    std::string wanted;   // what the tweak's apply leaves there
    bool operator==(const SettingReading&) const = default;
};

// A setting that could not be read, and a service that is not there.
inline constexpr char kUnreadSetting[] = "(unreadable)";
inline constexpr char kMissingService[] = "(missing)";

struct TweakReading {
    TweakState state = TweakState::Unknown;
    std::vector<SettingReading> settings;  // in the order the tweak changes them; empty for a one-time action
};

// The tweak read now: its state as detection gives it, or for a command or Store app as `back`, its
// read-back's reading taken in the caller's one pass, gives it (none: unread, Unknown); and each of its settings.
TweakReading readTweak(const Tweak& t, const ReadBackReading* back = nullptr);
// The registry values and service of a tweak, which take no query to read; a command's or Store app's
// settings are left out (empty).
std::vector<SettingReading> readDirectSettings(const Tweak& t);
// The settings of a command or Store-app tweak as its read-back reported them.
std::vector<SettingReading> readBackSettings(const Tweak& t, const ReadBackReading& reading);

// The name of a read-back's setting: the task's or adapter's own where the record switches several, else the
// one setting of the tweak.
std::string readBackSettingName(const Tweak& t, const std::string& subject);

// A registry value as the setting lists show it: a DWORD or QWORD in decimal, a string in double quotes,
// anything else as its type and hex bytes; kAbsentValue when it is not there.
std::string registryValueText(bool present, uint32_t type, const std::vector<uint8_t>& bytes);
