// Font loading against the native assets stand-in: the real Montserrat files from third_party/fonts, or
// no files at all.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/assets.h"
#include "fakes/assets_fake.h"
#include "fakes/repository_fonts.h"

namespace {

class Fonts : public ::testing::Test {
protected:
    Fonts() {
        fakeAssets() = FakeAssets{};
        context_ = ImGui::CreateContext();
    }
    ~Fonts() override {
        ImGui::DestroyContext(context_);
        fakeAssets() = FakeAssets{};
    }
    // The App's five fonts into the context's atlas, built; from the repository's Montserrat files when
    // `withAssets`, else with no font file at all.
    void loadAndBuild(bool withAssets) {
        if (withAssets) {
            fakeAssets().folder = repositoryFonts();
        }
        app.buildFonts(*ImGui::GetIO().Fonts);  // the atlas build gives each font its size
    }
    App app;

private:
    ImGuiContext* context_ = nullptr;
};

TEST_F(Fonts, AtScaleOnePointFiveTheFiveFontsAre23_27_32_41_51PixelsFromTheAssetFilesWithTheirOwnRanges) {
    ASSERT_TRUE(std::filesystem::exists(repositoryFonts() + "Montserrat-Bold.ttf")) << "run scripts/setup.sh";
    app.dpiScale = 1.5f;
    loadAndBuild(true);
    ImGuiIO& io = ImGui::GetIO();

    ImFont* fonts[] = {app.fontBody, app.fontMedium, app.fontBrand, app.fontHeading, app.fontDisplay};
    const float sizes[] = {23, 27, 32, 41, 51};
    ASSERT_EQ(io.Fonts->Fonts.Size, 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(fonts[i], nullptr);
        EXPECT_EQ(fonts[i]->FontSize, sizes[i]);
        EXPECT_EQ(io.Fonts->Fonts[i], fonts[i]);  // loading order; the body font is the atlas default
    }
    EXPECT_NE(std::string(io.Fonts->ConfigData[0].Name).find("Montserrat-Regular"), std::string::npos);
    EXPECT_NE(std::string(io.Fonts->ConfigData[4].Name).find("Montserrat-Bold"), std::string::npos);
    // Two horizontal subpixel positions below 24 px, where they show, none above; never vertical ones.
    const int oversampled[] = {2, 1, 1, 1, 1};  // 23, 27, 32, 41 and 51 px at this scale
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(io.Fonts->ConfigData[i].OversampleH, oversampled[i]) << i;
        EXPECT_EQ(io.Fonts->ConfigData[i].OversampleV, 1) << i;
    }

    // The regular fonts show what people name: Latin-1, Latin Extended-A, Cyrillic and the typographic
    // punctuation. The bold ones show only the program's own words and, in the display font, its figures.
    for (ImWchar c : {ImWchar(0xE9), ImWchar(0x2013), ImWchar(0x201C), ImWchar(0x2026), ImWchar(0x0142),
                      ImWchar(0x0159), ImWchar(0x0410), ImWchar(0x044F)}) {
        EXPECT_NE(app.fontBody->FindGlyphNoFallback(c), nullptr) << std::hex << c;
        EXPECT_NE(app.fontMedium->FindGlyphNoFallback(c), nullptr) << std::hex << c;
        EXPECT_EQ(app.fontHeading->FindGlyphNoFallback(c), nullptr) << std::hex << c;
        EXPECT_EQ(app.fontDisplay->FindGlyphNoFallback(c), nullptr) << std::hex << c;
    }
    EXPECT_EQ(app.fontBody->FindGlyphNoFallback(0x4E2D), nullptr);  // CJK is outside the ranges
    EXPECT_EQ(app.fontDisplay->FindGlyphNoFallback('A'), nullptr);
}

// Every text the program draws in a bold font has that font's own glyphs: a range cut too far shows as '?'.
TEST_F(Fonts, TheBoldFontsHoldEveryCharacterOfTheTextsTheyDraw) {
    loadAndBuild(true);

    std::vector<std::string> headings = {
        "Search",           "Review changes",    "Applying", "Reverting", "Applied  75 of 75",
        "Reverted  0 of 3", "Qel Free Ruzideruz"};
    for (const char* label : navLabels) {
        headings.emplace_back(label);
    }
    struct Case {
        ImFont* font;
        std::vector<std::string> texts;
    };
    for (const Case& c : {Case{app.fontBrand, {"QEL", "RUZIDERUZ", "%"}}, Case{app.fontHeading, headings},
                          Case{app.fontDisplay, {"0", "7", "42", "100", "-0", "1234567890"}}}) {
        for (const std::string& text : c.texts) {
            for (const char ch : text) {
                EXPECT_NE(c.font->FindGlyphNoFallback(static_cast<ImWchar>(ch)), nullptr) << text << ": '" << ch << "'";
            }
        }
    }
}

// Once the renderer has its texture, the atlas lets go of its pixels and font files, and text still measures
// and draws as before.
TEST_F(Fonts, TheAtlasCopiesGoAndTextStillMeasures) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    loadAndBuild(true);
    const ImVec2 before = app.fontMedium->CalcTextSizeA(app.fontMedium->FontSize, FLT_MAX, 0.0f, "Łódź Привет");

    releaseAtlasCopies(*io.Fonts);
    EXPECT_EQ(io.Fonts->TexPixelsAlpha8, nullptr);
    EXPECT_EQ(io.Fonts->TexPixelsRGBA32, nullptr);
    EXPECT_EQ(io.Fonts->ConfigData.Size, 0);
    EXPECT_TRUE(io.Fonts->IsBuilt());

    const ImVec2 after = app.fontMedium->CalcTextSizeA(app.fontMedium->FontSize, FLT_MAX, 0.0f, "Łódź Привет");
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    ImGui::NewFrame();
    ImGui::GetForegroundDrawList()->AddText(app.fontDisplay, app.fontDisplay->FontSize, ImVec2(10, 10), IM_COL32_WHITE,
                                            "42");
    ImGui::Render();
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
}

TEST_F(Fonts, WithoutAnyFontFileEachOfTheFiveIsItsOwnBuiltInFont) {
    loadAndBuild(false);
    ImGuiIO& io = ImGui::GetIO();
    ImFont* fonts[] = {app.fontBody, app.fontMedium, app.fontBrand, app.fontHeading, app.fontDisplay};
    ASSERT_EQ(io.Fonts->Fonts.Size, 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(fonts[i], nullptr);
        EXPECT_EQ(fonts[i], io.Fonts->Fonts[i]);
        EXPECT_EQ(fonts[i]->FontSize, 13.0f);  // the built-in size, not the table's
    }
}

// A font file cut short, or something else under a font's name, in the assets folder: the window still starts,
// with the library's built-in font where the file's would have been, and every font draws. (The atlas's reader
// trusts a font's offsets; before the files were checked, a cut file was read past its end and the build's
// failure left fonts without glyphs.)
TEST_F(Fonts, DamagedFontFilesFallBackToTheBuiltInFontAndNothingIsReadPastTheirEnd) {
    ASSERT_TRUE(std::filesystem::exists(repositoryFonts() + "Montserrat-Bold.ttf")) << "run scripts/setup.sh";
    std::string whole;
    {
        std::ifstream in(repositoryFonts() + "Montserrat-Regular.ttf", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_TRUE(fontDataLooksWhole(reinterpret_cast<const unsigned char*>(whole.data()), whole.size()));
    std::string tablesBeyondTheEnd = whole.substr(0, 12 + 16 * 18);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut to half", whole.substr(0, whole.size() / 2)},
        {"cut inside the table directory", whole.substr(0, 100)},
        {"cut to its header", whole.substr(0, 11)},
        {"the directory alone, every table beyond the end", tablesBeyondTheEnd},
        {"empty", ""},
        {"text under a font's name", "This is not a font.\n"},
    };
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qel-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(folder);
        for (const char* name : {"Montserrat-Regular.ttf", "Montserrat-Bold.ttf"}) {
            std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << c.bytes;
        }
        ImGui::GetIO().Fonts->Clear();
        fakeAssets().folder = folder.string() + "/";
        app.fontBody = app.fontMedium = app.fontBrand = app.fontHeading = app.fontDisplay = nullptr;
        app.buildFonts(*ImGui::GetIO().Fonts);
        EXPECT_FALSE(fontDataLooksWhole(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()));
        ASSERT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
        for (ImFont* font : {app.fontBody, app.fontMedium, app.fontBrand, app.fontHeading, app.fontDisplay}) {
            ASSERT_NE(font, nullptr);
            EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr) << "the built-in font draws";
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(FontChoice, TheSystemFontsComeFirstThenTheAssetsThenNone) {
    fakeAssets() = FakeAssets{};
    EXPECT_EQ(chooseFontFile(false), "");
    fakeAssets().folder = repositoryFonts();
    EXPECT_EQ(chooseFontFile(false), fakeAssets().folder + "Montserrat-Regular.ttf");
    EXPECT_EQ(chooseFontFile(true), fakeAssets().folder + "Montserrat-Bold.ttf");
    EXPECT_EQ(chooseFontFile(false, false), "") << "an elevated instance's folder that others may change";
    fakeAssets().existingWindowsFiles = {"C:\\Windows\\Fonts\\times.ttf", "C:\\Windows\\Fonts\\timesbd.ttf"};
    EXPECT_EQ(chooseFontFile(false), "C:\\Windows\\Fonts\\times.ttf");
    EXPECT_EQ(chooseFontFile(true), "C:\\Windows\\Fonts\\timesbd.ttf");
    fakeAssets() = FakeAssets{};
}

}  // namespace
