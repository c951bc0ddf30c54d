#include <gtest/gtest.h>

#include "store/data_folder.h"
#include "store/scoped_data_folder.h"

TEST(DataFolder, LocalAppDataIsTheBaseUnlessMissingEmptyOrTooLong) {
    struct Case {
        std::wstring value;
        std::wstring folder;
    };
    const std::wstring longest(259, L'a');
    const Case cases[] = {
        {L"C:\\Users\\me\\AppData\\Local", L"C:\\Users\\me\\AppData\\Local\\QelRuzideruz"},
        {L"", L".\\QelRuzideruz"},
        {longest, longest + L"\\QelRuzideruz"},
        {std::wstring(260, L'a'), L".\\QelRuzideruz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataFolderFor(c.value), c.folder) << c.value.size();
    }
}

TEST(DataFolder, IsCreatedOnDemandAndHoldsEveryDataFile) {
    ScopedDataFolder data;
    ASSERT_FALSE(std::filesystem::exists(data.folder()));
    const std::wstring folder = dataFolder();
    EXPECT_TRUE(std::filesystem::is_directory(data.folder()));
    EXPECT_EQ(dataFolder(), folder);  // an existing folder is fine

    EXPECT_EQ(historyLogPath(), folder + L"\\history.log");
    EXPECT_EQ(pendingSelectionPath(), folder + L"\\pending.txt");
    EXPECT_EQ(presetsFilePath(), folder + L"\\presets.txt");
    EXPECT_EQ(lastRestorePointPath(), folder + L"\\lastrp.dat");
    EXPECT_EQ(changelogFlagPath(), folder + L"\\changelog-v1_1.flag");
}
