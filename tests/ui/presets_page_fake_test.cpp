// The presets page on the real App, driven through Dear ImGui's input events: share codes through the
// clipboard and the import field, presets saved, selected and deleted, and the status line. Native only:
// the clipboard here is Dear ImGui's own, where under Wine it would be the system's.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "store/scoped_data_folder.h"
#include "ui/headless_ui.h"
#include "ui/window_probe.h"

namespace {

// Layout at scale 1: the page starts 30 px in at y 152 and is 1500 px wide; the share card follows the
// intro line, the save card the share card, and the preset rows, 78 px apart, the save card.
constexpr float kCopyButtonX = 125.0f;
constexpr float kShareRowY = 270.0f;
constexpr float kImportFieldX = 700.0f;
constexpr float kImportButtonX = 1450.0f;
constexpr float kSaveRowY = 374.0f;
constexpr float kNameFieldX = 600.0f;
constexpr float kSaveButtonX = 1435.0f;
constexpr float kFirstRowTop = 416.0f;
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

    // Every tweak comes back staged, but those already in effect on this system.
    const int all = static_cast<int>(app.catalog.tweaks.size());
    int notApplied = 0;
    for (size_t i = 0; i < app.catalog.tweaks.size(); ++i) {
        notApplied += app.catalog.stateOf(i) != TweakState::Applied ? 1 : 0;
    }
    EXPECT_EQ(app.stagedCount(), notApplied);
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

TEST_F(PresetsPage, SavingTwiceUnderOneNameKeepsBothInCatalogOrder) {
    stage({"disable_llmnr", "tailored_experiences"});
    savePreset("My rig");
    EXPECT_EQ(app.presetsPage.message, "Saved \"My rig\".");
    EXPECT_STREQ(app.presetsPage.nameBuffer, "");
    savePreset("My rig");
    ASSERT_EQ(app.presets.size(), 2u);

    // Ids in catalog order, whatever order they were staged in.
    std::string ids = "disable_llmnr,tailored_experiences";
    if (at("tailored_experiences") < at("disable_llmnr")) {
        ids = "tailored_experiences,disable_llmnr";
    }
    EXPECT_EQ(data.read("presets.txt"), "My rig\t" + ids + "\nMy rig\t" + ids + "\n");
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
    app.presets = {Preset{"A", {"a"}}, Preset{"B", {"b"}}, Preset{"C", {"c1", "c2"}}};
    ui.frame();
    ui.click(deleteButton(1));
    EXPECT_EQ(presetNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(data.read("presets.txt"), "A\ta\nC\tc1,c2\n");
}

TEST_F(PresetsPage, DeletingTheFirstRowDrawsNoFurtherRowThatFrame) {
    app.presets = {Preset{"A", {"a"}}, Preset{"B", {"b"}}, Preset{"C", {"c"}}};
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

TEST_F(PresetsPage, AWriteThatFailsIsSaidAndTheListKeepsTheEdit) {
    // A folder where the file should be: it can never be replaced.
    std::filesystem::create_directories(data.file("presets.txt"));
    stage({"disable_llmnr"});
    savePreset("Unsaved");
    EXPECT_EQ(app.presetsPage.message, "Could not save presets.");
    EXPECT_EQ(presetNames(), std::vector<std::string>{"Unsaved"});

    app.presetsPage.message.clear();
    ui.click(deleteButton(0));
    EXPECT_EQ(app.presetsPage.message, "Could not save presets.");
    EXPECT_TRUE(app.presets.empty());
}

}  // namespace
