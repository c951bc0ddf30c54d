// Which undo records each record file may give: the per-user file (which every program of the account can
// write) only the account's own values and packages, the machine-wide file only the rest, and either only
// what the record's tweak itself changes. The planted lines are the ones an unelevated program of the user
// wrote to make an elevated revert turn a setting its way.
#include <gtest/gtest.h>

#include "store/undo_entries.h"
#include "store/undo_origin.h"

namespace {

// Builds an entry with one fixed time stamp, so the cases below differ only in their id and prior
// value; the prior is moved into the entry.
UndoEntry entry(const char* id, std::variant<PriorRegistryValue, PriorService, PriorSetting> prior) {
    return UndoEntry{id, "2026-12-13 09:07:03", std::move(prior)};
}

// std::get throws std::bad_variant_access if the entry holds a service or a setting; the tests
// call it only on results of tweakValue.
PriorRegistryValue valueOf(const UndoEntry& e) {
    return std::get<PriorRegistryValue>(e.prior);
}

TEST(UndoOrigin, EachFileGivesOnlyWhatItMayHoldForWhatItsTweakChanges) {
    // Starts from the exact record the telemetry tweak would leave for HKLM, so the id, key and
    // value name all still match and only the changed type and data set it apart.
    PriorRegistryValue plantedSz = valueOf(tweakValue("telemetry_allowtelemetry", RegistryHive::HKLM, {1, 0, 0, 0}));
    plantedSz.type = 1;  // REG_SZ "PLANTED" where the tweak writes a DWORD
    // Two bytes per character and a closing two-byte NUL, the layout of a REG_SZ.
    plantedSz.bytes = {'P', 0, 'L', 0, 'A', 0, 'N', 0, 'T', 0, 'E', 0, 'D', 0, 0, 0};
    PriorRegistryValue ownBinary = valueOf(tweakValue("game_mode_enable", RegistryHive::HKCU, {0xde, 0xad}));
    // Type 3 is REG_BINARY. The user file is still expected to keep this, because the account may
    // store its own value in any type.
    ownBinary.type = 3;
    PriorRegistryValue otherKey = valueOf(tweakValue("menu_show_delay", RegistryHive::HKCU, {'4', 0, 0, 0}));
    // The id stays menu_show_delay, but the key and name now point at the Run key, so only the
    // path shows that the tweak never writes there.
    otherKey.keyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    otherKey.valueName = "Planted";
    otherKey.presentKeyDepth = 6;

    // One line, plus whether reading it from each of the two files should keep it.
    struct Case {
        const char* what;
        UndoEntry line;
        bool fromUserFile;
        bool fromMachineFile;
    };
    // Rows differ one field at a time from a line that is kept: hive, type, key, tweak id, service
    // name, feature, task path or package. This way each refusal has a single cause.
    const Case cases[] = {
        {"the account's own value", tweakValue("menu_show_delay", RegistryHive::HKCU, {'4', 0, 0, 0}), true, false},
        {"the account's own value, absent", tweakValue("tailored_experiences", RegistryHive::HKCU), true, false},
        {"a machine-wide value", tweakValue("telemetry_allowtelemetry", RegistryHive::HKLM, {1, 0, 0, 0}), false, true},
        {"the machine half of a record that spans both", tweakValue("disable_gamedvr", RegistryHive::HKLM), false,
         true},
        {"a machine-wide value of another type", entry("telemetry_allowtelemetry", plantedSz), false, false},
        {"the account's own value of another type, as the account may keep it", entry("game_mode_enable", ownBinary),
         true, false},
        {"a value its tweak never touches", entry("menu_show_delay", otherKey), false, false},
        {"another tweak's value", entry("disable_llmnr", valueOf(tweakValue("telemetry_allowtelemetry",
                                                                             RegistryHive::HKLM))),
         false, false},
        {"a tweak this program does not know", entry("no_such_tweak", plantedSz), false, false},
        {"its service", entry("diagtrack_service", PriorService{"DiagTrack", 3, false}), false, true},
        {"another service", entry("diagtrack_service", PriorService{"WinDefend", 4, false}), false, false},
        {"a service for a registry tweak", entry("telemetry_allowtelemetry", PriorService{"DiagTrack", 2, true}), false,
         false},
        {"the optional feature its read-back reads", entry("disable_smbv1", PriorSetting{"feature", "SMB1Protocol",
                                                                                         "Enabled"}),
         false, true},
        {"another feature", entry("disable_smbv1", PriorSetting{"feature", "TelnetClient", "Enabled"}), false, false},
        {"a setting of another kind", entry("disable_smbv1", PriorSetting{"scheme", "", "Enabled"}), false, false},
        {"one of its tasks", entry("telemetry_scheduled_tasks",
                                   PriorSetting{"task", "\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater",
                                                "Ready"}),
         false, true},
        {"a task it does not switch", entry("telemetry_scheduled_tasks", PriorSetting{"task", "\\Planted", "Ready"}),
         false, false},
        {"the account's own Store package", entry("remove_bing_news", PriorSetting{"package", "Microsoft.BingNews",
                                                                                   "present"}),
         true, false},
        {"another package", entry("remove_bing_news", PriorSetting{"package", "Microsoft.Other", "present"}), false,
         false},
        {"the power scheme", entry("high_performance_power_plan",
                                   PriorSetting{"scheme", "", "381b4222-f694-41f0-9685-ff5bb260df2e"}),
         false, true},
    };
    // Each line is filtered alone against both origins, so a result of 1 or 0 shows whether that
    // single line was kept. SCOPED_TRACE labels any failure with the row's text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(believableEntries({c.line}, UndoOrigin::UserFile).size(), c.fromUserFile ? 1u : 0u);
        EXPECT_EQ(believableEntries({c.line}, UndoOrigin::MachineFile).size(), c.fromMachineFile ? 1u : 0u);
    }
}

TEST(UndoOrigin, TheLinesThatStayKeepTheirOrder) {
    // disable_gamedvr appears twice, once per hive. Its HKCU half belongs to the user file and its
    // HKLM half to the machine file, so each file keeps two of the four lines.
    const std::vector<UndoEntry> lines = {
        tweakValue("menu_show_delay", RegistryHive::HKCU, {'4', 0, 0, 0}),
        tweakValue("telemetry_allowtelemetry", RegistryHive::HKLM, {1, 0, 0, 0}),
        tweakValue("disable_gamedvr", RegistryHive::HKCU, {1, 0, 0, 0}),
        tweakValue("disable_gamedvr", RegistryHive::HKLM),
    };
    EXPECT_EQ(believableEntries(lines, UndoOrigin::UserFile), (std::vector<UndoEntry>{lines[0], lines[2]}));
    EXPECT_EQ(believableEntries(lines, UndoOrigin::MachineFile), (std::vector<UndoEntry>{lines[1], lines[3]}));
}

}  // namespace
