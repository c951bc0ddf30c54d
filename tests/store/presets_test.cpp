// The presets file against real files: what loads from a file edited by hand, what a save writes, and that
// a save that cannot finish leaves the old file as it was.
#include <gtest/gtest.h>

#include "store/presets.h"
#include "store/scoped_data_folder.h"

namespace {

using Ids = std::vector<std::string>;

void expectPreset(const Preset& preset, const char* name, const Ids& ids) {
    EXPECT_EQ(preset.name, name);
    EXPECT_EQ(preset.ids, ids);
}

}  // namespace

TEST(Presets, LoadsToleratingHandEditsAndSavesBackWithLfOnly) {
    ScopedDataFolder data;
    data.write("presets.txt",
               "Gaming\tgame_mode,disable_llmnr\r\n"
               "a line without a tab\r\n"
               "\t\r\n"
               "\r\n"
               "Gaming\ttelemetry_allowtelemetry\n"
               "Gaps\ta,,b,\n"
               "No ids\t");
    const std::vector<Preset> presets = loadPresets();
    ASSERT_EQ(presets.size(), 5u);
    expectPreset(presets[0], "Gaming", {"game_mode", "disable_llmnr"});
    expectPreset(presets[1], "", {});                                  // a line that is only a TAB
    expectPreset(presets[2], "Gaming", {"telemetry_allowtelemetry"});  // same name, kept in file order
    expectPreset(presets[3], "Gaps", {"a", "b"});
    expectPreset(presets[4], "No ids", {});

    ASSERT_TRUE(savePresets(presets));
    EXPECT_EQ(data.read("presets.txt"),
              "Gaming\tgame_mode,disable_llmnr\n"
              "\t\n"
              "Gaming\ttelemetry_allowtelemetry\n"
              "Gaps\ta,b\n"
              "No ids\t\n");
    EXPECT_EQ(data.listing(), "presets.txt;");  // no temporary file left behind
}

TEST(Presets, AMissingFileLoadsEmptyAndASaveCreatesIt) {
    ScopedDataFolder data;
    EXPECT_TRUE(loadPresets().empty());
    ASSERT_TRUE(savePresets({Preset{"Mine", {"a", "b"}}}));
    EXPECT_EQ(data.read("presets.txt"), "Mine\ta,b\n");
    ASSERT_TRUE(savePresets({}));
    EXPECT_EQ(data.read("presets.txt"), "");
    EXPECT_TRUE(loadPresets().empty());
}

TEST(Presets, ASaveThatCannotWriteLeavesTheOldFileByteForByte) {
    ScopedDataFolder data;
    const std::string original = "Kept\ta,b\r\nAlso kept\tc\n";
    data.write("presets.txt", original);
    // A second name for the file outside the folder: the file is refused, and the new list never replaces it.
    std::filesystem::create_hard_link(data.file("presets.txt"), data.folder().parent_path() / "second-name.txt");
    EXPECT_FALSE(savePresets({Preset{"New", {"x"}}}));
    EXPECT_EQ(data.read("presets.txt"), original);
    EXPECT_EQ(data.listing(), "presets.txt;");  // the temporary file was removed
}
