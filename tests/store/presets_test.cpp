// The presets file against real files: what loads from a file edited by hand, what a save writes, and that
// a save that cannot finish leaves the old file as it was.
#include <gtest/gtest.h>

#include "store/data_folder.h"
#include "store/held_file.h"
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
    const LoadedPresets loaded = loadPresets();
    ASSERT_TRUE(loaded.readable);
    const std::vector<Preset>& presets = loaded.presets;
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
    EXPECT_TRUE(loadPresets().readable);
    EXPECT_TRUE(loadPresets().presets.empty());
    const PresetsChange saved = savePresetByName(Preset{"Mine", {"a", "b"}});
    EXPECT_TRUE(saved.readable);
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(data.read("presets.txt"), "Mine\ta,b\n");
    EXPECT_TRUE(deletePresetByName("Mine").saved);
    EXPECT_EQ(data.read("presets.txt"), "");
    EXPECT_TRUE(loadPresets().presets.empty());
}

// Another window, or qel.exe's user, changes the file between two saves of this one: each save reads the file
// again and makes its one change to what it holds now.
TEST(Presets, EachChangeIsMadeToTheFileAsItIsNow) {
    struct Case {
        const char* name;
        std::string file;
        bool save;  // else delete
        Preset preset;
        std::string after;
    };
    const Case cases[] = {
        {"a new name is added after the presets another window saved", "A\ta\nOther window\to\n", true,
         Preset{"Mine", {"m"}}, "A\ta\nOther window\to\nMine\tm\n"},
        {"a name saved again keeps its place and only the latest ids", "A\ta\nB\tb\n", true, Preset{"A", {"x", "y"}},
         "A\tx,y\nB\tb\n"},
        {"names repeated by hand give way to one", "X\t1\nY\t2\nX\t3\n", true, Preset{"X", {"new"}}, "X\tnew\nY\t2\n"},
        {"a delete removes every preset of the name", "X\t1\nY\t2\nX\t3\n", false, Preset{"X", {}}, "Y\t2\n"},
        {"a delete keeps what another window added", "A\ta\nOther window\to\n", false, Preset{"A", {}},
         "Other window\to\n"},
        {"a delete of a name no longer there writes the rest back", "B\tb\r\n", false, Preset{"Gone", {}}, "B\tb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDataFolder data;
        data.write("presets.txt", c.file);
        const PresetsChange change = c.save ? savePresetByName(c.preset) : deletePresetByName(c.preset.name);
        EXPECT_TRUE(change.readable);
        EXPECT_TRUE(change.saved);
        EXPECT_EQ(data.read("presets.txt"), c.after);
        EXPECT_EQ(formatPresets(change.presets), c.after);  // the list the page adopts is the file's
    }
}

TEST(Presets, AFileThatIsThereButCannotBeReadIsNeverReplaced) {
    ScopedDataFolder data;
    // Over the size a presets file may have: 3000 presets of the whole catalog and more. Only the part
    // that matters is written; the rest of the file is a hole.
    data.writeSparse("presets.txt", kPresetsMaxBytes + 1, "Last\ta,b\n");
    const uintmax_t size = data.size("presets.txt");

    EXPECT_FALSE(loadPresets().readable);
    EXPECT_TRUE(loadPresets().presets.empty());
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "delete");
        const PresetsChange change = save ? savePresetByName(Preset{"New", {"x"}}) : deletePresetByName("Last");
        EXPECT_FALSE(change.readable);
        EXPECT_FALSE(change.saved);
        EXPECT_TRUE(change.presets.empty());
        EXPECT_EQ(data.size("presets.txt"), size);
        EXPECT_EQ(data.listing(), "presets.txt;");
    }
}

TEST(Presets, ASaveThatCannotWriteLeavesTheOldFileByteForByteAndGivesItsPresets) {
    ScopedDataFolder data;
    const std::string original = "Kept\ta,b\r\nAlso kept\tc\n";
    data.write("presets.txt", original);
    // Another program holds the file open: it can be read, but the new list cannot replace it.
    const HeldFile held(data.file("presets.txt"), presetsFilePath());
    ASSERT_TRUE(held.held());
    EXPECT_FALSE(savePresets({Preset{"New", {"x"}}}));
    const PresetsChange change = savePresetByName(Preset{"New", {"x"}});
    EXPECT_TRUE(change.readable);
    EXPECT_FALSE(change.saved);
    EXPECT_EQ(formatPresets(change.presets), "Kept\ta,b\nAlso kept\tc\n");  // as read, without the new one
    EXPECT_EQ(data.read("presets.txt"), original);
    EXPECT_EQ(data.listing(), "presets.txt;");  // the temporary file was removed
}
