// Names people give (presets, accounts) in Polish, Czech, Cyrillic and Greek draw with their own glyphs, not
// the fallback '?': the regular fonts carry those scripts, as far as the face has them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "fakes/assets_fake.h"
#include "fakes/repository_fonts.h"
#include "imgui_internal.h"
#include "store/scoped_data_folder.h"
#include "ui/draw_probe.h"
#include "ui/headless_ui.h"
#include "ui/theme.h"

namespace {

namespace fs = std::filesystem;

// The codepoints of the text that the font has no glyph of its own for.
std::vector<unsigned> missingGlyphs(ImFont* font, const std::string& text) {
    std::vector<unsigned> missing;
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end) {
        unsigned c = 0;
        at += ImTextCharFromUtf8(&c, at, end);
        if (c != ' ' && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) {
            missing.push_back(c);
        }
    }
    return missing;
}

// The presets page of an App whose fonts come from `folder`, listing the names as presets.
void expectNamesDrawnWhole(const std::string& folder, const std::vector<std::string>& names) {
    fakeAssets() = FakeAssets{};
    fakeAssets().folder = folder;
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    std::string file;
    for (const std::string& name : names) {
        file += name + "\tdisable_llmnr\n";
    }
    data.write("presets.txt", file);
    {
        App app;
        HeadlessUi ui(app);
        app.initialize();
        app.page = Page::Presets;
        ui.frames(2);
        // Rows from y 442, 78 px apart; the name 20 px in and 12 px down, in the medium font.
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(missingGlyphs(app.fontMedium, names[i]), std::vector<unsigned>{});
            EXPECT_TRUE(drawprobe::drewText(app.fontMedium,
                                            ImVec2(50.0f, 442.0f + 78.0f * static_cast<float>(i) + 12.0f),
                                            palette::primaryText, names[i]));
        }
        // The body font, which draws the history and the dashboard's small texts, has them too; a script
        // outside the ranges still falls back.
        EXPECT_EQ(missingGlyphs(app.fontBody, names[0]), std::vector<unsigned>{});
        EXPECT_EQ(missingGlyphs(app.fontBody, "\xE4\xB8\xAD"), std::vector<unsigned>{0x4E2D});  // a CJK ideograph
    }
    fakeAssets() = FakeAssets{};
}

TEST(NameGlyphs, PolishCzechAndCyrillicNamesDrawWithTheirOwnGlyphs) {
    ASSERT_TRUE(fs::exists(repositoryFonts() + "Montserrat-Regular.ttf")) << "run scripts/setup.sh";
    expectNamesDrawnWhole(repositoryFonts(), {"Zażółć gęślą jaźń", "Příliš žluťoučký kůň úpěl",
                                              "Съешь же ещё этих мягких булок", "Łukasz Ćwikła"});
}

// Montserrat has no Greek; Times New Roman, which Windows has and the program tries first, has. A face with
// Greek stands in for it here.
TEST(NameGlyphs, GreekNamesDrawWithTheirOwnGlyphsInAFaceThatHasThem) {
    const fs::path greekFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(greekFace)) {
        GTEST_SKIP() << "no face with Greek on this machine (fonts-dejavu-core)";
    }
    const fs::path folder = fs::temp_directory_path() /
                            ("qel-greek-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(folder);
    for (const char* name : {"Montserrat-Regular.ttf", "Montserrat-Bold.ttf"}) {
        fs::remove(folder / name);
        fs::create_symlink(greekFace, folder / name);
    }
    expectNamesDrawnWhole(folder.string() + "/", {"Αλέξανδρος Παπαδόπουλος", "Ωμέγα"});
    fs::remove_all(folder);
}

}  // namespace
