// Small builders that turn one row of the catalog tables into a Tweak, deriving the command lines that
// follow from the fields, so the record files read like the tables they hold. Used only inside the catalog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/tweak.h"

namespace records {

// The two texts written for each record: the card's paragraph and the maintainer notes.
struct Texts {
    const char* description;
    const char* notes;
};

inline constexpr bool kReboot = true;
inline constexpr bool kNoReboot = false;
inline constexpr const char* kDeleteValue = "delete value";

// "reg add "HIVE\key" /v name /t REG_DWORD /d data /f"; REG_SZ data is quoted.
std::string regAddLine(RegistryHive hive, std::string_view keyPath, std::string_view valueName, ValueType type,
                       std::string_view data);
// "reg delete "HIVE\key" /v name /f".
std::string regDeleteLine(RegistryHive hive, std::string_view keyPath, std::string_view valueName);

// A registry record in the column order of its table. Both command lines are derived from the fields: reg add
// with the data, or reg delete for a deletion marker.
Tweak registryTweak(const char* id, Category category, RegistryHive hive, const char* keyPath, const char* regValue,
                    ValueType type, const char* enabledData, const char* defaultData, SafetyLevel safety, bool reboot,
                    const char* title, Texts texts);

// Puts the record's own command lines in place of the derived ones (records that write more than one value).
Tweak withCommands(Tweak t, const char* applyCommand, const char* revertCommand);

// The record with the editions or builds where Windows honours it (catalog/windows_scope.h).
Tweak withScope(Tweak t, WindowsScope scope);

// How the two steps of a service command line are joined: "&&" stops at a failed step, "&" carries on.
enum class StepJoin { StopOnFailure, CarryOn };

// A service record. Its command lines ("sc config NAME start= WORD && sc stop NAME", and "sc start" for the
// revert) document the change; the engine sets the start type through the service manager instead.
Tweak serviceTweak(const char* id, Category category, const char* serviceName, const char* enabledData,
                   const char* defaultData, SafetyLevel safety, bool reboot, const char* title, Texts texts,
                   StepJoin join = StepJoin::StopOnFailure);

inline constexpr const char* kNotStagedMessage = "Package not staged. Reinstall from the Microsoft Store.";

// A Debloat record removing one store package for the current user; the revert re-registers a staged copy
// of the package, or prints notStagedMessage when Windows holds none.
Tweak appRemovalTweak(const char* id, const char* packageName, SafetyLevel safety, const char* title, Texts texts,
                      const char* notStagedMessage = kNotStagedMessage);

// A Command or TaskCommand record: the command lines are the behaviour.
Tweak commandTweak(const char* id, Category category, TweakKind kind, const char* enabledData, const char* defaultData,
                   SafetyLevel safety, bool reboot, const char* title, const char* applyCommand,
                   const char* revertCommand, Texts texts);

// The records of each category, in catalog order.
void appendPrivacy(std::vector<Tweak>& out);
void appendPerformance(std::vector<Tweak>& out);
void appendGaming(std::vector<Tweak>& out);
void appendNetwork(std::vector<Tweak>& out);
void appendDebloat(std::vector<Tweak>& out);
void appendStartup(std::vector<Tweak>& out);

}  // namespace records
