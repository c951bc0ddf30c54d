// No data folder to be had (the shell names none, or a file stands where the folder would be): the program
// runs without one, reads and writes nothing, and never falls back to the current folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/changelog_flag.h"
#include "store/data_folder.h"
#include "store/history_log.h"
#include "store/pending_selection.h"
#include "store/presets.h"
#include "store/scoped_data_folder.h"

namespace {

void expectNothingKept() {
    EXPECT_EQ(dataFolder(), L"");
    EXPECT_FALSE(hasDataFolder());
    for (const std::wstring& path :
         {historyLogPath(), pendingSelectionPath(), presetsFilePath(), lastRestorePointPath(), changelogFlagPath()}) {
        EXPECT_EQ(path, L"");
    }
    appendHistory("id", "Title", "apply");
    EXPECT_FALSE(savePresets({Preset{"Mine", {"a"}}}));
    writeChangelogFlag();
    writePendingSelection({"telemetry_allowtelemetry"});
    EXPECT_TRUE(readHistory(400).empty());
    EXPECT_TRUE(takePendingSelection().empty());
    EXPECT_FALSE(changelogSeen());
}

}  // namespace

TEST(NoDataFolder, AFileInTheFoldersPlaceLeavesTheProgramWithoutOne) {
    ScopedDataFolder data;
    data.blockFolder();
    // The program's own working folder is the temporary one: nothing may land there either.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(data.folder().parent_path());
    expectNothingKept();
    std::filesystem::current_path(before);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data.folder().parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "only the file in the folder's place";
}

#ifndef _WIN32
TEST(NoDataFolder, AShellThatNamesNoFolderLeavesTheProgramWithoutOne) {
    ScopedDataFolder scratch;  // gives LOCALAPPDATA back afterwards
    unsetenv("LOCALAPPDATA");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(scratch.folder());
    std::filesystem::current_path(scratch.folder());
    expectNothingKept();
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.folder()));
}
#endif
