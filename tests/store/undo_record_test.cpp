// The undo record text: every kind of entry survives a write and a read byte for byte, whatever its names
// hold, and a line that does not read is skipped without costing the others.
#include <gtest/gtest.h>

#include "store/undo_record.h"

namespace {

std::vector<UndoEntry> sampleEntries() {
    return {
        {"suggested_content_cdm", "2026-12-13 09:07:03",
         PriorRegistryValue{RegistryHive::HKCU,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\ContentDeliveryManager",
                            "SystemPaneSuggestionsEnabled",
                            5,
                            true,
                            4,
                            {1, 0, 0, 0}}},
        // Absent, in a key whose last two components the apply will create.
        {"activity_history", "2026-12-13 09:07:03",
         PriorRegistryValue{RegistryHive::HKLM,
                            "SOFTWARE\\Policies\\Microsoft\\Windows\\System",
                            "EnableActivityFeed",
                            3,
                            false,
                            0,
                            {}}},
        // A name with a TAB, a percent sign and a line break; a REG_SZ with an embedded NUL.
        {"menu_show_delay", "2026-12-13 09:07:03",
         PriorRegistryValue{RegistryHive::HKCU,
                            "Control Panel\\Desk%top",
                            "Odd\tname\n%41",
                            2,
                            true,
                            1,
                            {'4', 0, 0, 0, '0', 0, 0, 0}}},
        {"diagtrack_service", "2026-12-13 09:07:04", PriorService{"DiagTrack", 2, true}},
        {"wsearch_manual", "2026-12-13 09:07:04", PriorService{"WSearch", 2, std::nullopt}},
        {"high_performance_power_plan", "2026-12-13 09:07:05",
         PriorSetting{"scheme", "", "381b4222-f694-41f0-9685-ff5bb260df2e"}},
        {"telemetry_scheduled_tasks", "2026-12-13 09:07:05",
         PriorSetting{"task", "\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater", "missing"}},
        {"remove_bing_news", "2026-12-13 09:07:06", PriorSetting{"package", "Microsoft.BingNews", "present"}},
    };
}

TEST(UndoRecordText, EveryKindOfEntryReadsBackAsWritten) {
    const std::vector<UndoEntry> entries = sampleEntries();
    const std::string text = formatUndoText(entries);
    EXPECT_TRUE(text.starts_with("qel-undo 1\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(entries.size()) + 1)
        << "one line per entry: no field breaks a line";
    const ParsedUndoText parsed = parseUndoText(text);
    EXPECT_EQ(parsed.skippedLines, 0u);
    EXPECT_FALSE(parsed.otherVersion);
    EXPECT_EQ(parsed.entries, entries);
    // CRLF line ends, as an editor might leave them, read the same.
    std::string crlf;
    for (char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(parseUndoText(crlf).entries, entries);
}

TEST(UndoRecordText, ALineThatDoesNotReadIsSkippedAndTheOthersCount) {
    const std::vector<UndoEntry> entries = sampleEntries();
    const std::string good = formatUndoText(entries);
    const std::string damaged[] = {
        "reg\tsuggested_content_cdm\t2026\tHKCU\tSoftware\tX\t1\tpresent\t4\t0100000",   // odd hex
        "reg\tsuggested_content_cdm\t2026\tHKCR\tSoftware\tX\t1\tpresent\t4\t01000000",  // another root
        "reg\tsuggested_content_cdm\t2026\tHKCU\tSoftware\tX\t0\tpresent\t4\t01000000",  // present in no key
        "reg\tsuggested_content_cdm\t2026\tHKCU\tSoftware\tX\t1\tabsent\t4\t01000000",   // absent with bytes
        "reg\tsuggested_content_cdm\t2026\tHKCU\tA\\B\tX\t3\tabsent\t0\t",               // deeper than the key
        "reg\tBad Id\t2026\tHKCU\tSoftware\tX\t1\tpresent\t4\t01000000",
        "service\tdiagtrack_service\t2026\tDiagTrack\t7\tprompt",  // no such start type
        "service\tdiagtrack_service\t2026\tDiagTrack\t2\tsoon",
        "setting\tx\t2026\twhatever\ta\tb",  // no such setting
        "setting\tx\t2026\tscheme\ta\t%zz",  // a broken escape
        "reg\tx\t2026",
        "nonsense",
        std::string("\0\0\0", 3),
    };
    std::string text = good;
    for (const std::string& line : damaged) {
        text += line + "\n";
    }
    const ParsedUndoText parsed = parseUndoText(text);
    EXPECT_EQ(parsed.entries, entries);
    EXPECT_EQ(parsed.skippedLines, std::size(damaged));
}

TEST(UndoRecordText, AFileWithoutItsFirstLineStillReadsAndALaterVersionIsLeftAlone) {
    const std::string text = formatUndoText(sampleEntries());
    EXPECT_EQ(parseUndoText(text.substr(text.find('\n') + 1)).entries, sampleEntries());
    const ParsedUndoText later = parseUndoText("qel-undo 2\n" + text.substr(text.find('\n') + 1));
    EXPECT_TRUE(later.otherVersion);
    EXPECT_TRUE(later.entries.empty());
}

TEST(UndoRecordText, EntriesOfTheUsersOwnValuesAndPackagesGoToTheUsersFile) {
    const std::vector<UndoEntry> entries = sampleEntries();
    std::vector<bool> toUser;
    for (const UndoEntry& e : entries) {
        toUser.push_back(belongsToUser(e));
    }
    // A Store app is removed for one account, and comes back for that account only: its record is the
    // account's own, like its registry values.
    EXPECT_EQ(toUser, (std::vector<bool>{true, false, true, false, false, false, false, true}));
}

}  // namespace
