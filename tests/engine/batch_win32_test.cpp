// End to end without the interface, under Wine: a batch of real HKCU and HKLM catalog records applied and
// reverted through the real cmd.exe and reg.exe, against the prefix's registry, with the history log in a
// temporary data folder and the real System Restore client (which Wine answers with "unavailable").
#include <windows.h>

#include <gtest/gtest.h>

#include "base/wide_text.h"
#include "engine/apply.h"
#include "engine/batch_job.h"
#include "engine/live_registry_win32.h"
#include "engine/system_access.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"

TEST(BatchOnWine, AppliesAndRevertsRealRecordsAndLogsEverySuccess) {
    ScopedDataFolder data;
    TweakCatalog catalog;
    catalog.load();
    struct Expect {
        const char* id;
        HKEY root;
        std::optional<DWORD> applied;
        std::optional<DWORD> reverted;
    };
    const Expect records[] = {
        {"tailored_experiences", HKEY_CURRENT_USER, 1, std::nullopt},
        {"telemetry_allowtelemetry", HKEY_LOCAL_MACHINE, 0, std::nullopt},
        {"network_throttling_off", HKEY_LOCAL_MACHINE, 0xFFFFFFFFu, 10},
    };
    std::vector<int> indices;
    for (const Expect& e : records) {
        const int index = catalog.indexOf(e.id);
        ASSERT_GE(index, 0) << e.id;
        const Tweak& t = catalog.tweaks[static_cast<size_t>(index)];
        ASSERT_TRUE(writeRegistryData(t, t.defaultData)) << e.id;  // start from the default state
        indices.push_back(index);
    }

    RestorePointStatus status = RestorePointStatus::Set;
    const std::vector<JobResult> applied = applyBatch(catalog, indices, status);
    EXPECT_EQ(status, RestorePointStatus::Unavailable);
    ASSERT_EQ(applied.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Tweak& t = catalog.tweaks[static_cast<size_t>(indices[i])];
        EXPECT_TRUE(applied[i].ok) << t.id << ": " << applied[i].message;
        EXPECT_EQ(liveDword(records[i].root, t.keyPath, t.regValue), records[i].applied) << t.id;
        EXPECT_EQ(catalog.stateOf(static_cast<size_t>(indices[i])), TweakState::Applied) << t.id;
    }

    const std::vector<JobResult> reverted = revertBatch(catalog, indices, status);
    ASSERT_EQ(reverted.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Tweak& t = catalog.tweaks[static_cast<size_t>(indices[i])];
        EXPECT_TRUE(reverted[i].ok) << t.id << ": " << reverted[i].message;
        EXPECT_EQ(liveDword(records[i].root, t.keyPath, t.regValue), records[i].reverted) << t.id;
        EXPECT_EQ(catalog.stateOf(static_cast<size_t>(indices[i])), TweakState::NotApplied) << t.id;
    }

    // One line per success, oldest last in readHistory's order.
    const std::vector<HistoryEntry> entries = readHistory(400);
    ASSERT_EQ(entries.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        const Tweak& t = catalog.tweaks[static_cast<size_t>(indices[i])];
        EXPECT_EQ(entries[5 - i].id, t.id);
        EXPECT_EQ(entries[5 - i].title, t.title);
        EXPECT_EQ(entries[5 - i].action, "apply");
        EXPECT_EQ(entries[2 - i].id, t.id);
        EXPECT_EQ(entries[2 - i].action, "revert");
    }
}
