// Cutting texts for the cards and the results rows never splits a UTF-8 character.
#include <gtest/gtest.h>

#include <cfloat>

#include "imgui.h"
#include "ui/text_fit.h"

namespace {

TEST(TextFit, PrefixLengthStopsOnACharacterBoundary) {
    const std::string text = "ab\xC3\xA9\xE2\x80\x94z";  // a b é — z
    struct Case {
        size_t max;
        size_t expected;
    } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {8, 8}, {100, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(utf8PrefixLength(text, c.max), c.expected) << c.max;
    }
}

TEST(TextFit, FailureMessageOf74BytesKeepsItsLastCharacterWhole) {
    const std::string message = std::string(73, 'x') + "\xC3\xA9" + "tail";
    EXPECT_EQ(utf8PrefixLength(message, 74), 73u);
    EXPECT_EQ(utf8PrefixLength(std::string(80, 'x'), 74), 74u);
}

class Fit : public ::testing::Test {
protected:
    Fit() {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        font_ = io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~Fit() override { ImGui::DestroyContext(context_); }
    float width(const std::string& text) const {
        return font_->CalcTextSizeA(font_->FontSize, FLT_MAX, 0.0f, text.c_str()).x;
    }
    ImGuiContext* context_;
    ImFont* font_;
};

TEST_F(Fit, TextThatFitsIsLeftAlone) {
    EXPECT_EQ(fitWithEllipsis(font_, font_->FontSize, "short", 500.0f), "short");
}

TEST_F(Fit, LongTextIsCutToTheLongestPrefixThatFitsWithTheEllipsis) {
    const std::string text = "The quick brown fox jumps over the lazy dog and keeps on running";
    for (float room : {40.0f, 100.0f, 173.5f, 250.0f}) {
        const std::string fitted = fitWithEllipsis(font_, font_->FontSize, text, room);
        ASSERT_GE(fitted.size(), 3u);
        EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
        EXPECT_LE(width(fitted), room) << room;
        // One more character would not have fitted.
        const std::string longer = text.substr(0, fitted.size() - 3 + 1) + "...";
        EXPECT_GT(width(longer), room) << room;
    }
}

TEST_F(Fit, CutNeverSplitsAMultiByteCharacter) {
    // The default font has no glyph for these, so each draws as the fallback glyph, but as one character.
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "\xE2\x80\x94";  // em dash, three bytes
    }
    for (float room : {30.0f, 61.0f, 97.0f}) {
        const std::string fitted = fitWithEllipsis(font_, font_->FontSize, text, room);
        EXPECT_EQ((fitted.size() - 3) % 3, 0u) << room;
    }
}

}  // namespace
