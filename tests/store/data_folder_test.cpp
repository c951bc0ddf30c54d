/*
 * Checks that the first dataFolder call creates the data folder and that later calls return the
 * same path without failing. It also checks that each data file's path is that folder, a backslash
 * and the file's fixed name.
 */
#include <gtest/gtest.h>

#include "store/data_folder.h"
#include "store/scoped_data_folder.h"

TEST(DataFolder, IsCreatedOnDemandAndHoldsEveryDataFile) {
    ScopedDataFolder data;
    ASSERT_FALSE(std::filesystem::exists(data.folder()));
    const std::wstring folder = dataFolder();
    EXPECT_TRUE(std::filesystem::is_directory(data.folder()));
    EXPECT_EQ(dataFolder(), folder);  // an existing folder is fine
    EXPECT_TRUE(hasDataFolder());

    EXPECT_EQ(historyLogPath(), folder + L"\\history.log");
    EXPECT_EQ(pendingSelectionPath(), folder + L"\\pending.txt");
    EXPECT_EQ(presetsFilePath(), folder + L"\\presets.txt");
    EXPECT_EQ(lastRestorePointPath(), folder + L"\\lastrp.dat");
    EXPECT_EQ(changelogFlagPath(), folder + L"\\changelog-v1_1.flag");
}
