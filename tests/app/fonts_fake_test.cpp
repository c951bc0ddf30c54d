// Font loading against the native assets stand-in: the real Montserrat files from third_party/fonts, or
// no files at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/assets.h"
#include "fakes/assets_fake.h"

namespace {

std::string repositoryFonts() {
    const std::filesystem::path here(__FILE__);
    return (here.parent_path().parent_path().parent_path() / "third_party" / "fonts").string() + "/";
}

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
    App app;

private:
    ImGuiContext* context_ = nullptr;
};

TEST_F(Fonts, AtScaleOnePointFiveTheFiveFontsAre23_27_32_41_51PixelsFromTheAssetFiles) {
    fakeAssets().folder = repositoryFonts();
    ASSERT_TRUE(std::filesystem::exists(fakeAssets().folder + "Montserrat-Bold.ttf")) << "run scripts/setup.sh";
    app.dpiScale = 1.5f;
    ImGuiIO& io = ImGui::GetIO();
    app.loadFonts(io);

    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // the atlas build gives each font its size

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
    EXPECT_EQ(io.Fonts->ConfigData[0].OversampleH, 3);
    EXPECT_EQ(io.Fonts->ConfigData[0].OversampleV, 2);

    // The glyph ranges cover Latin-1 and the typographic punctuation in every font, Latin Extended-A and
    // Cyrillic in the two regular ones that show people's names; the bold ones keep the atlas small.
    for (ImWchar c : {ImWchar(0x20), ImWchar(0xE9), ImWchar(0x2013), ImWchar(0x201C), ImWchar(0x2026)}) {
        EXPECT_NE(app.fontBody->FindGlyphNoFallback(c), nullptr) << std::hex << c;
        EXPECT_NE(app.fontDisplay->FindGlyphNoFallback(c), nullptr) << std::hex << c;
    }
    for (ImWchar c : {ImWchar(0x0142), ImWchar(0x0159), ImWchar(0x0410), ImWchar(0x044F)}) {
        EXPECT_NE(app.fontBody->FindGlyphNoFallback(c), nullptr) << std::hex << c;
        EXPECT_NE(app.fontMedium->FindGlyphNoFallback(c), nullptr) << std::hex << c;
        EXPECT_EQ(app.fontHeading->FindGlyphNoFallback(c), nullptr) << std::hex << c;
    }
    EXPECT_EQ(app.fontBody->FindGlyphNoFallback(0x4E2D), nullptr);  // CJK is outside the ranges
}

TEST_F(Fonts, WithoutAnyFontFileEachOfTheFiveIsItsOwnBuiltInFont) {
    ImGuiIO& io = ImGui::GetIO();
    app.loadFonts(io);
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImFont* fonts[] = {app.fontBody, app.fontMedium, app.fontBrand, app.fontHeading, app.fontDisplay};
    ASSERT_EQ(io.Fonts->Fonts.Size, 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(fonts[i], nullptr);
        EXPECT_EQ(fonts[i], io.Fonts->Fonts[i]);
        EXPECT_EQ(fonts[i]->FontSize, 13.0f);  // the built-in size, not the table's
    }
}

TEST(FontChoice, TheSystemFontsComeFirstThenTheAssetsThenNone) {
    fakeAssets() = FakeAssets{};
    EXPECT_EQ(chooseFontFile(false), "");
    fakeAssets().folder = repositoryFonts();
    EXPECT_EQ(chooseFontFile(false), fakeAssets().folder + "Montserrat-Regular.ttf");
    EXPECT_EQ(chooseFontFile(true), fakeAssets().folder + "Montserrat-Bold.ttf");
    fakeAssets().existingWindowsFiles = {"C:\\Windows\\Fonts\\times.ttf", "C:\\Windows\\Fonts\\timesbd.ttf"};
    EXPECT_EQ(chooseFontFile(false), "C:\\Windows\\Fonts\\times.ttf");
    EXPECT_EQ(chooseFontFile(true), "C:\\Windows\\Fonts\\timesbd.ttf");
    fakeAssets() = FakeAssets{};
}

}  // namespace
