// The record of what a tweak found on the machine just before it first changed it, which a revert puts back
// exactly: registry values with their type and bytes (or that they were absent, and which of their keys
// were missing), a service's start type, and what a setting's read-back reported (the active power scheme,
// a scheduled task's status, a TCP level, an optional feature, an adapter's power saving, a Store package).
//
// Kept as UTF-8 text, one entry per line after a versioned first line, fields separated by TABs:
//   qel-undo 1
//   reg      ID TAKEN HIVE KEY NAME KEYDEPTH present|absent TYPE HEX
//   service  ID TAKEN NAME STARTTYPE delayed|prompt|unknown
//   setting  ID TAKEN WHAT SUBJECT VALUE
// Text fields escape "%" and control characters as %XX; raw bytes are hex. A line
// that does not read as one of these is skipped, and the others still count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalog/setting_targets.h"
#include "catalog/tweak.h"

inline constexpr char kUndoFileHeader[] = "qel-undo 2";
inline constexpr char kUndoFileHeaderV1[] = "qel-undo 1";

// A registry value as it was. presentKeyDepth counts the leading components of keyPath that existed, so the
// keys below them are the ones the apply created and a revert removes again once they are empty.
struct PriorRegistryValue {
    RegistryHive hive = RegistryHive::HKLM;
    std::string keyPath;
    std::string valueName;
    size_t presentKeyDepth = 0;
    bool present = false;
    uint32_t type = 0;  // REG_SZ 1, REG_DWORD 4, ...; 0 while absent
    std::vector<uint8_t> bytes;
    bool operator==(const PriorRegistryValue&) const = default;
};

struct PriorService {
    std::string name;
    int32_t startType = 0;
    // Empty when the system could not say (Wine answers no question about it).
    std::optional<bool> delayedAutoStart;
    bool operator==(const PriorService&) const = default;
};

// What a read-back reported: `what` names the setting ("scheme", "task", "tcp", "feature", "adapter",
// "package"); `subject` tells which one where there are several (a task's path, a TCP setting's name, an
// adapter, a package); `value` is the reported word or GUID.
struct PriorSetting {
    std::string what;
    std::string subject;
    std::string value;
    bool operator==(const PriorSetting&) const = default;
};

using UndoPrior = std::variant<PriorRegistryValue, PriorService, PriorSetting>;

// One setting as a tweak found it: what the first version of the file kept per line, and what reading a
// tweak's settings gives.
struct UndoEntry {
    std::string id;       // the tweak's
    std::string takenAt;  // local time of the apply, "2026-12-13 09:07:03"
    UndoPrior prior;
    bool operator==(const UndoEntry&) const = default;
};

// The setting a prior state is of.
SettingKey settingKeyOf(const UndoPrior& prior);
// Settings whose effect is the account's own (its registry values, its Store packages) go to the per-user
// file; everything else to the machine-wide one.
bool belongsToUser(const UndoPrior& prior);
inline bool belongsToUser(const UndoEntry& entry) {
    return belongsToUser(entry.prior);
}

// A tweak that holds a record. `account` is empty in the per-user file (the file is the account's) and for a
// tweak that changes nothing per user; a machine-wide record of a tweak with a per-user part is held per
// account, so that one account's revert does not take back what another still has applied.
struct UndoHold {
    std::string tweakId;
    std::string account;
    bool operator==(const UndoHold&) const = default;
};

struct UndoRecord {
    std::string takenAt;  // when the prior state was read
    UndoPrior prior;
    std::vector<UndoHold> holds;  // in the order they were taken; never empty in a file
    bool operator==(const UndoRecord&) const = default;
};

struct ParsedUndoRecords {
    std::vector<UndoRecord> records;  // one per setting, in file order
    size_t skippedLines = 0;          // lines that did not read
    bool otherVersion = false;        // a version this program does not know: nothing read
    bool firstVersion = false;        // a file of the first version, converted
};
// Either version. Of a first-version file, each line becomes a record held by its tweak; lines of one setting
// (taken by tweaks that shared it) become one record with the earliest state taken and every tweak's hold.
ParsedUndoRecords parseUndoRecords(std::string_view text);
// The header line and one line per record, LF ends.
std::string formatUndoRecords(const std::vector<UndoRecord>& records);

// The first version's reader and writer.
struct ParsedUndoText {
    std::vector<UndoEntry> entries;  // the lines that read, in file order
    size_t skippedLines = 0;         // lines that did not
    bool otherVersion = false;       // the first line names a version this program does not write
};
ParsedUndoText parseUndoText(std::string_view text);
// The header line and one line per entry, LF ends.
std::string formatUndoText(const std::vector<UndoEntry>& entries);

// "%" and control characters (below 0x20, and 0x7F) as %XX, so a field never breaks a line or a column.
std::string escapeUndoField(std::string_view text);
// False for a malformed escape.
bool unescapeUndoField(std::string_view text, std::string& out);
