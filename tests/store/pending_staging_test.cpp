// Start-up staging of a handed-over selection against the real catalog.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalog/tweak.h"
#include "store/pending_selection.h"
#include "store/scoped_data_folder.h"

TEST(PendingStaging, StagesEveryKnownIdOnceAppliedOrNotAndConsumesTheFile) {
    ScopedDataFolder data;
    TweakCatalog catalog;
    catalog.load();
    const int telemetry = catalog.indexOf("telemetry_allowtelemetry");
    const int tailored = catalog.indexOf("tailored_experiences");
    const int diagtrack = catalog.indexOf("diagtrack_service");
    ASSERT_GE(telemetry, 0);
    ASSERT_GE(tailored, 0);
    ASSERT_GE(diagtrack, 0);
    // Already in effect: staged all the same, the user confirms the batch as it was handed over.
    catalog.states[static_cast<size_t>(diagtrack)].store(static_cast<int32_t>(TweakState::Applied));

    data.write("pending.txt",
               "tailored_experiences\r\n\r\nno_such_tweak\ndiagtrack_service\ntailored_experiences\n"
               "telemetry_allowtelemetry");
    std::vector<uint8_t> staged(catalog.tweaks.size(), 0);
    stagePendingSelection(catalog, staged);

    std::vector<uint8_t> expected(catalog.tweaks.size(), 0);
    for (const int i : {telemetry, tailored, diagtrack}) {
        expected[static_cast<size_t>(i)] = 1;
    }
    EXPECT_EQ(staged, expected);
    EXPECT_FALSE(data.exists("pending.txt"));

    // The next start finds nothing and changes nothing.
    stagePendingSelection(catalog, staged);
    EXPECT_EQ(staged, expected);
}

TEST(PendingStaging, ADeclinedHandOffIsStagedByTheNextStart) {
    ScopedDataFolder data;
    TweakCatalog catalog;
    catalog.load();
    std::vector<int> batch;
    std::vector<std::string> ids;
    for (const char* id : {"disable_llmnr", "tailored_experiences"}) {
        batch.push_back(catalog.indexOf(id));
        ids.emplace_back(id);
    }
    writePendingSelection(ids);  // the relaunch was then declined: the file stays

    std::vector<uint8_t> staged(catalog.tweaks.size(), 0);
    stagePendingSelection(catalog, staged);
    for (const int i : batch) {
        EXPECT_EQ(staged[static_cast<size_t>(i)], 1);
    }
    EXPECT_EQ(std::count(staged.begin(), staged.end(), 1), 2);
    EXPECT_FALSE(data.exists("pending.txt"));
}
