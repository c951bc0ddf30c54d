// The easing rule and the primitives, read back from the vertices they leave in the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui/draw_helpers.h"
#include "ui/theme.h"

namespace {

// A filled rectangle as read back from its quad: the first vertex is its top-left corner, the
// third its bottom-right, and the first vertex's colour stands for the whole quad.
struct Rect {
    ImVec2 min;
    ImVec2 max;
    ImU32 colour;
};

// A context with one window spanning the display; each test draws inside frame().
class DrawHelpers : public ::testing::Test {
protected:
    // Builds a fresh context per test with no ini file, an 800 by 600 display and a 60 fps frame
    // time, then builds the default font atlas so that NewFrame can run.
    DrawHelpers() {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    ~DrawHelpers() override { ImGui::DestroyContext(context_); }

    // Runs one frame with a full-display window; `draw` gets its draw list. Returns the filled rectangles
    // (four vertices each) that `draw` added.
    template <typename Draw>
    std::vector<Rect> frame(Draw draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        // Counting from here keeps the window's own vertices out, so only what `draw` adds is read
        // back.
        const int first = drawList->VtxBuffer.Size;
        draw(drawList);
        std::vector<Rect> rects;
        // Records every added vertex, including those that do not form quads, so a test can check
        // outlines that the rectangle list would misread.
        vertexCount = drawList->VtxBuffer.Size - first;
        // Reads the added vertices four at a time; a trailing group of fewer than four is ignored.
        for (int v = first; v + 3 < drawList->VtxBuffer.Size; v += 4) {
            const ImDrawVert* q = &drawList->VtxBuffer[v];
            rects.push_back(Rect{q[0].pos, q[2].pos, q[0].col});
        }
        ImGui::End();
        ImGui::Render();
        return rects;
    }

    // Takes the alpha byte out of a packed colour, whichever byte order IM_COL32 uses.
    static unsigned alphaOf(ImU32 c) { return (c >> IM_COL32_A_SHIFT) & 0xFF; }

    int vertexCount = 0;

private:
    ImGuiContext* context_ = nullptr;
};

// The expected values follow current + (target - current) * (1 - exp(-rate * 6 * dt)); with rate 9
// and dt 0.05 the step is 1 - exp(-2.7), about 0.933.
TEST_F(DrawHelpers, ApproachClampsTheFrameTimeTo50Milliseconds) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 0.05f;
    const float step = approach(0.0f, 1.0f, 9.0f);
    EXPECT_NEAR(step, 1.0f - std::exp(-9.0f * 6.0f * 0.05f), 1e-6f);
    // A one-second frame gives the same step as 0.05 s, so longer frames count as 50 ms.
    io.DeltaTime = 1.0f;
    EXPECT_FLOAT_EQ(approach(0.0f, 1.0f, 9.0f), step);
    // A zero frame time leaves the value where it was.
    io.DeltaTime = 0.0f;
    EXPECT_FLOAT_EQ(approach(0.25f, 1.0f, 9.0f), 0.25f);
    io.DeltaTime = 1.0f / 60.0f;
    EXPECT_NEAR(approach(1.0f, 0.0f, 6.0f), std::exp(-6.0f * 6.0f / 60.0f), 1e-6f);  // towards a lower target
}

TEST_F(DrawHelpers, HistoryBarsShowTheSamplesBeforeTheNewestOldestFirstThenTheLiveValue) {
    // Slots 0..7 hold 10..80; the next sample goes to slot 3, so the newest stored sample is 30 (slot 2).
    const float ring[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    // The bars keep this colour's red, green and blue and only scale its alpha.
    const ImU32 colour = IM_COL32(70, 85, 255, 200);
    // Pitch at scale 1 is 3 + 2.6 = 5.6: a width of 23 holds 4 bars.
    const auto bars = frame([&](ImDrawList* dl) {
        drawHistoryBars(dl, ImVec2(100, 200), ImVec2(23, 50), ring, 8, 3, colour, 1.0f, 0.0f, 55.0f);
    });
    ASSERT_EQ(bars.size(), 4u);
    // The newest stored sample, ring[2], is not drawn; the live value takes its place as the last
    // bar.
    const float values[4] = {80, 10, 20, 55};        // ring[7], ring[0], ring[1], then the live value
    // Alpha rises by 24 % of the colour's alpha per bar, from 28 % for the oldest.
    const unsigned alphas[4] = {56, 104, 152, 200};  // 28 %, 52 %, 76 %, 100 % of 200
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Bar i starts at the area's left edge plus i pitches, so bar 2 starts at 100 + 11.2 =
        // 111.2.
        EXPECT_NEAR(bars[i].min.x, 100.0f + i * 5.6f, 1e-4f);
        EXPECT_NEAR(bars[i].max.x - bars[i].min.x, 3.0f, 1e-4f);
        EXPECT_FLOAT_EQ(bars[i].max.y, 250.0f);  // standing on the bottom edge
        EXPECT_NEAR(bars[i].max.y - bars[i].min.y, values[i] / 100.0f * 50.0f, 1e-4f);
        EXPECT_EQ(alphaOf(bars[i].colour), alphas[i]);
        EXPECT_EQ(bars[i].colour & 0x00FFFFFFu, colour & 0x00FFFFFFu);
    }
}

TEST_F(DrawHelpers, HistoryBarsClampHeightsAndKeepAMinimumAtScale) {
    // With the next slot at 0, the bars are ring[0], ring[1], ring[2] and the live value; ring[3]
    // is the newest stored sample and is skipped.
    const float ring[4] = {0, 250, -20, 100};
    const auto bars = frame([&](ImDrawList* dl) {
        drawHistoryBars(dl, ImVec2(0, 0), ImVec2(100, 40), ring, 4, 0, IM_COL32(255, 255, 255, 255), 2.0f, 0.0f, 0.0f);
    });
    // Pitch at scale 2 is 11.2, so 8 would fit, but the ring holds only 4.
    ASSERT_EQ(bars.size(), 4u);
    // The 1.5 px minimum height is scaled too: 1.5 * 2 = 3.
    EXPECT_FLOAT_EQ(bars[0].max.y - bars[0].min.y, 3.0f);   // 0 % still shows 1.5 s
    EXPECT_FLOAT_EQ(bars[1].max.y - bars[1].min.y, 40.0f);  // 250 % is full height
    EXPECT_FLOAT_EQ(bars[2].max.y - bars[2].min.y, 3.0f);   // below 0 as 0
    EXPECT_FLOAT_EQ(bars[3].max.y - bars[3].min.y, 3.0f);   // the live value, 0
    // Bar width also scales: 3 * 2 = 6.
    EXPECT_NEAR(bars[1].max.x - bars[1].min.x, 6.0f, 1e-4f);
}

TEST_F(DrawHelpers, HistoryBarsNarrowerThanTwoPitchesStillDrawTwoAndShortRingsDrawNone) {
    const float ring[6] = {50, 50, 50, 50, 50, 50};
    EXPECT_EQ(frame([&](ImDrawList* dl) {
                  // Six pixels fit one pitch of 5.6, yet two bars are drawn.
                  drawHistoryBars(dl, ImVec2(0, 0), ImVec2(6, 20), ring, 6, 2, IM_COL32_WHITE, 1.0f, 0.0f, 50.0f);
              }).size(),
              2u);
    EXPECT_EQ(frame([&](ImDrawList* dl) {
                  // A ring of one sample gives no bars, even with room and a live value.
                  drawHistoryBars(dl, ImVec2(0, 0), ImVec2(60, 20), ring, 1, 0, IM_COL32_WHITE, 1.0f, 0.0f, 50.0f);
              }).size(),
              0u);
}

TEST_F(DrawHelpers, HistoryBarsSlideLeftWithThePhaseAndDropBarsThatLeaveTheArea) {
    const float ring[8] = {};
    // A phase of 0.5 moves every bar half a pitch, 2.8 px, to the left.
    const auto half = frame([&](ImDrawList* dl) {
        drawHistoryBars(dl, ImVec2(100, 0), ImVec2(23, 10), ring, 8, 0, IM_COL32_WHITE, 1.0f, 0.5f, 0.0f);
    });
    ASSERT_EQ(half.size(), 4u);
    EXPECT_NEAR(half[0].min.x, 100.0f - 2.8f, 1e-4f);  // partly outside, still drawn
    const auto full = frame([&](ImDrawList* dl) {
        // A full phase moves the first bar to 94.4..97.4, wholly left of x = 100, so it is dropped
        // and the next bar starts at the edge.
        drawHistoryBars(dl, ImVec2(100, 0), ImVec2(23, 10), ring, 8, 0, IM_COL32_WHITE, 1.0f, 1.0f, 0.0f);
    });
    ASSERT_EQ(full.size(), 3u);  // the first bar lies wholly left of the area
    EXPECT_NEAR(full[0].min.x, 100.0f, 1e-4f);
}

TEST_F(DrawHelpers, PanelOutlineOnlyWithPositiveThickness) {
    frame(
        [](ImDrawList* dl) { drawPanel(dl, ImVec2(10, 10), ImVec2(50, 20), palette::inputFill, palette::line, 0.0f); });
    // Four vertices are only the fill quad.
    EXPECT_EQ(vertexCount, 4);
    frame(
        [](ImDrawList* dl) { drawPanel(dl, ImVec2(10, 10), ImVec2(50, 20), palette::inputFill, palette::line, 1.0f); });
    EXPECT_GT(vertexCount, 4);
}

TEST_F(DrawHelpers, AHoveredButtonLightensItsFillEightPercentTowardsThePrimaryText) {
    auto drawBlackButton = [](ImDrawList* dl) {
        drawButton(dl, "##b", ImVec2(50, 50), ImVec2(100, 40), "Go", IM_COL32(0, 0, 0, 255), IM_COL32_WHITE, 0,
                   ImGui::GetFont());
    };
    // Mouse events take effect at the next NewFrame, so the frame drawn after each event sees the
    // new position.
    ImGui::GetIO().AddMousePosEvent(500, 500);
    // The fill is the first quad the button adds.
    EXPECT_EQ(frame(drawBlackButton).at(0).colour, IM_COL32(0, 0, 0, 255));
    // (100, 70) lies inside the button, which spans 50..150 by 50..90.
    ImGui::GetIO().AddMousePosEvent(100, 70);
    EXPECT_EQ(frame(drawBlackButton).at(0).colour, IM_COL32(19, 19, 19, 255));
}

TEST_F(DrawHelpers, ButtonsReportAClickOnlyOverThemselves) {
    bool clicked = false;
    auto draw = [&](ImDrawList* dl) {
        clicked = drawButton(dl, "##b", ImVec2(50, 50), ImVec2(100, 40), "Go", IM_COL32_BLACK, IM_COL32_WHITE,
                             palette::line, ImGui::GetFont());
    };
    ImGuiIO& io = ImGui::GetIO();
    // A press away from the button must not count.
    io.AddMousePosEvent(300, 300);
    frame(draw);
    io.AddMouseButtonEvent(0, true);
    frame(draw);
    EXPECT_FALSE(clicked);
    // The release ends the first press before the pointer moves over the button.
    io.AddMouseButtonEvent(0, false);
    frame(draw);
    io.AddMousePosEvent(60, 60);
    frame(draw);
    io.AddMouseButtonEvent(0, true);
    frame(draw);
    // The click is expected on the frame the button goes down over it, before any release.
    EXPECT_TRUE(clicked);
}

}  // namespace
