// The presets page on the real App, driven through Dear ImGui's input events: share codes through the
// clipboard and the import field, presets saved, selected and deleted, and the status line. Native only:
// the clipboard here is Dear ImGui's own, where under Wine it would be the system's.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "store/data_folder.h"
#include "store/held_file.h"
#include "store/presets.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"
#include "ui/window_probe.h"

namespace {

// Layout at scale 1: the page starts 30 px in at y 152 and is 1500 px wide; the share card follows the
// intro line, the save card the share card, then the 26 px status line, and the preset rows, 78 px apart.
constexpr float kCopyButtonX = 125.0f;
constexpr float kShareRowY = 270.0f;
constexpr float kImportFieldX = 700.0f;
constexpr float kImportButtonX = 1450.0f;
constexpr float kSaveRowY = 374.0f;
constexpr float kNameFieldX = 600.0f;
constexpr float kSaveButtonX = 1435.0f;
constexpr float kStatusLineY = 416.0f;
constexpr float kFirstRowTop = kStatusLineY + 26.0f;
constexpr float kPageBottom = 990.0f - 20.0f - 26.0f;  // the selection bar's space below the page
constexpr float kRowPitch = 78.0f;

class PresetsPage : public ::testing::Test {
protected:
    PresetsPage() : ui(app) {
        data.markWhatsNewSeen();
        app.initialize();
        app.page = Page::Presets;
        ui.frames(2);
    }

    size_t at(const char* id) const { return static_cast<size_t>(app.catalog.indexOf(id)); }
    void stage(std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            app.staged[at(id)] = 1;
        }
    }
    void setApplied(const char* id) { app.catalog.states[at(id)].store(static_cast<int32_t>(TweakState::Applied)); }

    void typeInto(ImVec2 field, const char* text) {
        ui.click(field);
        ui.type(text);
    }
    void importCode(const char* code) {
        typeInto(ImVec2(kImportFieldX, kShareRowY), code);
        ui.click(ImVec2(kImportButtonX, kShareRowY));
    }
    void savePreset(const char* name) {
        if (name[0] != '\0') {
            typeInto(ImVec2(kNameFieldX, kSaveRowY), name);
        }
        ui.click(ImVec2(kSaveButtonX, kSaveRowY));
    }
    static ImVec2 selectButton(int row) { return ImVec2(1348.0f, kFirstRowTop + kRowPitch * row + 33.0f); }
    static ImVec2 deleteButton(int row) { return ImVec2(1460.0f, kFirstRowTop + kRowPitch * row + 33.0f); }

    std::vector<std::string> presetNames() const {
        std::vector<std::string> names;
        for (const Preset& p : app.presets) {
            names.push_back(p.name);
        }
        return names;
    }

    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
};

TEST_F(PresetsPage, EveryCodeCopiedComesBackWholeThroughTheImportField) {
    std::fill(app.staged.begin(), app.staged.end(), uint8_t{1});  // applied ones too: the code carries all
    ui.click(ImVec2(kCopyButtonX, kShareRowY));
    EXPECT_EQ(app.presetsPage.message, "Copied to clipboard.");
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), app.presetsPage.lastShareCode);
    EXPECT_GT(app.presetsPage.lastShareCode.size(), 600u)
        << "the code of every tweak is longer than the field once held";

    app.clearStaged();
    ui.click(ImVec2(kImportFieldX, kShareRowY));
    ui.keyChord(ImGuiKey_LeftCtrl, ImGuiKey_V);
    EXPECT_EQ(std::string(app.presetsPage.shareCodeBuffer.data()), app.presetsPage.lastShareCode);
    ui.click(ImVec2(kImportButtonX, kShareRowY));

    // Every tweak comes back staged, but those already in effect on this system, and the second of the two
    // that set SysMain differently (only one of them can be in effect; the selection bar says why).
    const int all = static_cast<int>(app.catalog.tweaks.size());
    int notApplied = 0;
    for (size_t i = 0; i < app.catalog.tweaks.size(); ++i) {
        notApplied += app.catalog.stateOf(i) != TweakState::Applied ? 1 : 0;
    }
    const auto applied = [this](const char* id) {
        return app.catalog.stateOf(static_cast<size_t>(app.catalog.indexOf(id))) == TweakState::Applied;
    };
    const bool bothSysMain = !applied("disable_sysmain_ssd") && !applied("sysmain_manual");
    EXPECT_EQ(app.stagedCount(), notApplied - (bothSysMain ? 1 : 0));
    EXPECT_EQ(app.selectionNotice.empty(), !bothSysMain);
    EXPECT_GT(notApplied, all - 5);
    EXPECT_EQ(app.presetsPage.message, "Imported " + std::to_string(all) + " tweaks.");
    EXPECT_EQ(app.presetsPage.shareCodeBuffer[0], '\0');
}

TEST_F(PresetsPage, WithNothingStagedTheCopiedCodeCarriesNoIdsAndDoesNotImport) {
    ui.click(ImVec2(kCopyButtonX, kShareRowY));
    EXPECT_STREQ(ImGui::GetClipboardText(), "qelset:shared:");
    EXPECT_EQ(app.presetsPage.message, "Copied to clipboard.");

    importCode("qelset:shared:");
    EXPECT_EQ(app.presetsPage.message, "That code didn't look right.");
    EXPECT_EQ(app.stagedCount(), 0);
}

TEST_F(PresetsPage, ImportCountsEveryIdButStagesOnlyKnownTweaksNotInEffect) {
    setApplied("disable_llmnr");
    importCode("qelset:friend:tailored_experiences,no_such_tweak,disable_llmnr");
    EXPECT_EQ(app.stagedIndices(), std::vector<int>{app.catalog.indexOf("tailored_experiences")});
    EXPECT_EQ(app.presetsPage.message, "Imported 3 tweaks.");
    EXPECT_STREQ(app.presetsPage.shareCodeBuffer.data(), "");
}

TEST_F(PresetsPage, ABadCodeSaysSoAndKeepsTheField) {
    importCode("QELSET:shared:disable_llmnr");
    EXPECT_EQ(app.presetsPage.message, "That code didn't look right.");
    EXPECT_STREQ(app.presetsPage.shareCodeBuffer.data(), "QELSET:shared:disable_llmnr");
    EXPECT_EQ(app.stagedCount(), 0);
}

TEST_F(PresetsPage, SaveNeedsANameAndASelection) {
    stage({"disable_llmnr"});
    savePreset("");
    app.clearStaged();
    savePreset("Nothing staged");
    EXPECT_TRUE(app.presets.empty());
    EXPECT_FALSE(data.exists("presets.txt"));
    EXPECT_EQ(app.presetsPage.message, "");
    EXPECT_STREQ(app.presetsPage.nameBuffer, "Nothing staged");  // the name stays for a second try
}

TEST_F(PresetsPage, SavingTwiceUnderOneNameKeepsTheLatestInCatalogOrder) {
    stage({"disable_llmnr", "tailored_experiences"});
    savePreset("My rig");
    EXPECT_EQ(app.presetsPage.message, "Saved \"My rig\".");
    EXPECT_STREQ(app.presetsPage.nameBuffer, "");
    app.staged[at("disable_llmnr")] = 0;
    savePreset("My rig");
    ASSERT_EQ(app.presets.size(), 1u);
    EXPECT_EQ(data.read("presets.txt"), "My rig\ttailored_experiences\n");

    // Ids in catalog order, whatever order they were staged in.
    stage({"disable_llmnr"});
    savePreset("My rig");
    std::string ids = "disable_llmnr,tailored_experiences";
    if (at("tailored_experiences") < at("disable_llmnr")) {
        ids = "tailored_experiences,disable_llmnr";
    }
    EXPECT_EQ(data.read("presets.txt"), "My rig\t" + ids + "\n");
}

TEST_F(PresetsPage, APresetAnotherWindowSavedSurvivesThisWindowsSaveAndDelete) {
    stage({"disable_llmnr"});
    savePreset("Mine");
    // Another window (or another program) saves its own preset after this page has read the file.
    data.write("presets.txt", data.read("presets.txt") + "Theirs\tgame_mode_enable\n");
    savePreset("Second");
    EXPECT_EQ(data.read("presets.txt"), "Mine\tdisable_llmnr\nTheirs\tgame_mode_enable\nSecond\tdisable_llmnr\n");
    EXPECT_EQ(presetNames(), (std::vector<std::string>{"Mine", "Theirs", "Second"}));  // the page shows it too

    data.write("presets.txt", data.read("presets.txt") + "Later\ttailored_experiences\n");
    ui.frame();
    ui.click(deleteButton(0));
    EXPECT_EQ(data.read("presets.txt"),
              "Theirs\tgame_mode_enable\nSecond\tdisable_llmnr\nLater\ttailored_experiences\n");
    EXPECT_EQ(presetNames(), (std::vector<std::string>{"Theirs", "Second", "Later"}));
}

TEST_F(PresetsPage, EachRowShowsItsNameAndHowManyTweaksItHolds) {
    data.write("presets.txt", "Mine\tdisable_llmnr,no_such_tweak,game_mode_enable\nA much longer name\tx\n");
    app.presets = loadPresets().presets;
    ui.frame();
    // The count is of the stored ids, known to the catalog or not.
    EXPECT_TRUE(drawprobe::drewText(app.fontMedium, ImVec2(50.0f, kFirstRowTop + 12.0f), palette::primaryText, "Mine"));
    EXPECT_TRUE(
        drawprobe::drewText(app.fontBody, ImVec2(50.0f, kFirstRowTop + 36.0f), palette::secondaryText, "3 tweaks"));
    EXPECT_TRUE(drawprobe::drewText(app.fontMedium, ImVec2(50.0f, kFirstRowTop + kRowPitch + 12.0f),
                                    palette::primaryText, "A much longer name"));
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(50.0f, kFirstRowTop + kRowPitch + 36.0f),
                                    palette::secondaryText, "1 tweaks"));
}

TEST_F(PresetsPage, SelectStagesAPresetOnTopOfTheSelection) {
    app.presets = {Preset{"Old", {"tailored_experiences", "no_such_tweak", "disable_llmnr"}}};
    setApplied("disable_llmnr");
    stage({"game_mode_enable"});
    ui.frame();
    ui.click(selectButton(0));
    std::vector<int> expected = {app.catalog.indexOf("game_mode_enable"), app.catalog.indexOf("tailored_experiences")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(app.stagedIndices(), expected);
}

TEST_F(PresetsPage, DeletingTheMiddleRowKeepsTheOthersInOrderInMemoryAndOnDisk) {
    data.write("presets.txt", "A\ta\nB\tb\nC\tc1,c2\n");
    app.presets = loadPresets().presets;
    ui.frame();
    ui.click(deleteButton(1));
    EXPECT_EQ(presetNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(data.read("presets.txt"), "A\ta\nC\tc1,c2\n");
}

TEST_F(PresetsPage, DeletingTheFirstRowDrawsNoFurtherRowThatFrame) {
    data.write("presets.txt", "A\ta\nB\tb\nC\tc\n");
    app.presets = loadPresets().presets;
    ui.frame();
    const float rowsStart = kFirstRowTop - 152.0f;
    EXPECT_FLOAT_EQ(probe::contentHeight("##root/##pre"), rowsStart + 3 * kRowPitch);

    ui.moveMouse(deleteButton(0));
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ui.frame();
    EXPECT_EQ(presetNames(), (std::vector<std::string>{"B", "C"}));
    EXPECT_FLOAT_EQ(probe::contentHeight("##root/##pre"), rowsStart + kRowPitch) << "only the deleted row";
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();
    EXPECT_FLOAT_EQ(probe::contentHeight("##root/##pre"), rowsStart + 2 * kRowPitch);
}

TEST_F(PresetsPage, AWriteThatFailsIsSaidAndTheListShowsWhatTheFileHolds) {
    data.write("presets.txt", "Old\tdisable_llmnr\n");
    app.presets = loadPresets().presets;
    // Another program holds the file open: it can be read, never replaced.
    const HeldFile held(data.file("presets.txt"), presetsFilePath());
    stage({"disable_llmnr"});
    savePreset("Unsaved");
    EXPECT_EQ(app.presetsPage.message, "Could not save presets.");
    EXPECT_EQ(presetNames(), std::vector<std::string>{"Old"});
    EXPECT_STREQ(app.presetsPage.nameBuffer, "Unsaved");  // for another try

    app.presetsPage.message.clear();
    ui.click(deleteButton(0));
    EXPECT_EQ(app.presetsPage.message, "Could not save presets.");
    EXPECT_EQ(presetNames(), std::vector<std::string>{"Old"});
    EXPECT_EQ(data.read("presets.txt"), "Old\tdisable_llmnr\n");
}

// The status line says what the last action did; with many presets it must still be seen.
TEST_F(PresetsPage, TheStatusLineStaysInSightWhateverTheNumberOfPresets) {
    std::string file;
    for (int i = 0; i < 20; ++i) {
        file += "Preset " + std::to_string(i) + "\tdisable_llmnr\n";
    }
    data.write("presets.txt", file);
    app.presets = loadPresets().presets;
    ui.frame();
    importCode("not a code");
    ASSERT_EQ(app.presetsPage.message, "That code didn't look right.");
    ui.moveMouse(ImVec2(700.0f, 940.0f));
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(32.0f, kStatusLineY), palette::accent,
                                    "That code didn't look right."));

    // Scrolled down to the last rows, a failed delete there brings the page back up to its line.
    const HeldFile held(data.file("presets.txt"), presetsFilePath());
    ImGui::GetIO().AddMouseWheelEvent(0.0f, -40.0f);
    ui.frames(120);
    const float scrolled = app.pageScroll.current;
    ASSERT_GT(scrolled, kStatusLineY + 26.0f - 152.0f) << "the status line is out of sight";
    ui.click(ImVec2(1460.0f, kFirstRowTop + kRowPitch * 19 + 33.0f - scrolled));
    ASSERT_EQ(app.presetsPage.message, "Could not save presets.");
    ASSERT_EQ(app.presets.size(), 20u);
    ui.frames(120);
    const float lineY = kStatusLineY - probe::window("##root/##pre")->Scroll.y;
    EXPECT_GE(lineY, 152.0f);
    EXPECT_LE(lineY + 20.0f, kPageBottom);
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(32.0f, lineY), palette::accent, "Could not save presets."));
}

// 4 MiB is more than thousands of presets: such a file is damaged or not ours, and stays as it is.
TEST(PresetsPageStart, AFileThatCannotBeReadIsLeftAsItIsUntilItCanBe) {
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    data.writeSparse("presets.txt", kPresetsMaxBytes + 1, "Mine\tdisable_llmnr\n");
    const uintmax_t size = data.size("presets.txt");
    App app;
    HeadlessUi ui(app);
    app.initialize();
    app.page = Page::Presets;
    ui.frame();
    EXPECT_FALSE(app.presetsReadable);
    EXPECT_TRUE(drawprobe::drewText(app.fontBody, ImVec2(32.0f, kStatusLineY), palette::danger,
                                    "Could not read presets; they were left as they are."));

    app.staged[static_cast<size_t>(app.catalog.indexOf("disable_llmnr"))] = 1;
    ui.click(ImVec2(kNameFieldX, kSaveRowY));
    ui.type("New");
    ui.click(ImVec2(kSaveButtonX, kSaveRowY));
    EXPECT_EQ(app.presetsPage.message, "Could not save presets.");
    EXPECT_EQ(data.size("presets.txt"), size);

    // Once the file reads again (the other program let it go, or the user mended it), a save goes through
    // and keeps what the file holds.
    data.write("presets.txt", "Mine\tdisable_llmnr\n");
    ui.click(ImVec2(kSaveButtonX, kSaveRowY));
    EXPECT_EQ(app.presetsPage.message, "Saved \"New\".");
    EXPECT_TRUE(app.presetsReadable);
    EXPECT_EQ(data.read("presets.txt"), "Mine\tdisable_llmnr\nNew\tdisable_llmnr\n");
    ui.moveMouse(ImVec2(700.0f, 940.0f));
    EXPECT_FALSE(drawprobe::drewText(app.fontBody, ImVec2(32.0f, kStatusLineY), palette::danger,
                                     "Could not read presets; they were left as they are."));
}

}  // namespace
