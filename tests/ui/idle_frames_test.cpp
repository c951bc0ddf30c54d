// The real App driven through Dear ImGui's input events, with the frame loop's decision taken after every
// frame as the loop takes it. Each animation, caught mid-way, asks for the next frame; every one comes to
// rest, and at the first frame the decision lets the loop sleep, one more frame draws what the last one
// drew: a state that still moves is never left asleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "app/app.h"
#include "app/frame_activity.h"
#include "app/read_back_wait.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"
#include "ui/headless_ui.h"

namespace {

// Layout at scale 1: the list from (30, 152), cards 92 px apart while none is open; a card's "exact change"
// link 62 px in and 64 px down.
constexpr float kListX = 30.0f;
constexpr float kListTop = 86.0f + 66.0f;
constexpr float kCardHeight = 92.0f;
constexpr float kFrame = 1.0f / 60.0f;

ImVec2 cardPoint(int card) {
    return ImVec2(700.0f, kListTop + kCardHeight * static_cast<float>(card) + 30.0f);
}
ImVec2 detailsLinkPoint(int card) {
    return ImVec2(kListX + 62.0f + 12.0f, kListTop + kCardHeight * static_cast<float>(card) + 64.0f + 7.0f);
}

// What a frame drew: every list's vertices, indices and commands.
struct DrawnFrame {
    std::vector<std::vector<ImDrawVert>> vertices;
    std::vector<std::vector<ImDrawIdx>> indices;
    std::vector<std::vector<ImDrawCmd>> commands;
};

DrawnFrame drawnFrame() {
    DrawnFrame f;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        f.vertices.emplace_back(list->VtxBuffer.begin(), list->VtxBuffer.end());
        f.indices.emplace_back(list->IdxBuffer.begin(), list->IdxBuffer.end());
        f.commands.emplace_back(list->CmdBuffer.begin(), list->CmdBuffer.end());
    }
    return f;
}

bool channelsNear(ImU32 a, ImU32 b) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)) > 1) {
            return false;
        }
    }
    return true;
}

// The same pixels: the same geometry within a hundredth of a pixel, colours within one level.
bool samePixels(const DrawnFrame& a, const DrawnFrame& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) {
        return false;
    }
    for (size_t l = 0; l < a.vertices.size(); ++l) {
        if (a.vertices[l].size() != b.vertices[l].size() || a.commands[l].size() != b.commands[l].size()) {
            return false;
        }
        for (size_t v = 0; v < a.vertices[l].size(); ++v) {
            const ImDrawVert& x = a.vertices[l][v];
            const ImDrawVert& y = b.vertices[l][v];
            if (std::abs(x.pos.x - y.pos.x) > 0.01f || std::abs(x.pos.y - y.pos.y) > 0.01f || x.uv.x != y.uv.x ||
                x.uv.y != y.uv.y || !channelsNear(x.col, y.col)) {
                return false;
            }
        }
        for (size_t c = 0; c < a.commands[l].size(); ++c) {
            const ImDrawCmd& x = a.commands[l][c];
            const ImDrawCmd& y = b.commands[l][c];
            if (x.ElemCount != y.ElemCount || x.IdxOffset != y.IdxOffset || x.TextureId != y.TextureId ||
                std::abs(x.ClipRect.x - y.ClipRect.x) > 0.01f || std::abs(x.ClipRect.y - y.ClipRect.y) > 0.01f ||
                std::abs(x.ClipRect.z - y.ClipRect.z) > 0.01f || std::abs(x.ClipRect.w - y.ClipRect.w) > 0.01f) {
                return false;
            }
        }
    }
    return true;
}

// Public: the tables of motions below act on it.
class IdleFrames : public ::testing::Test {
public:
    IdleFrames() : ui(app) {
        data.markWhatsNewSeen();
        app.initialize();
        EXPECT_TRUE(waitForInstalledScan(app));
        EXPECT_TRUE(waitForReadBacks(app));
        EXPECT_TRUE(app.inventory.waitFor(std::chrono::seconds(30)));  // started beside the scan
        // The cards of the category pages all offer their check box, whatever this machine has applied.
        for (auto& state : app.catalog.states) {
            state.store(static_cast<int32_t>(TweakState::NotApplied));
        }
        ui.frame();
        ui.click(ui.navItemCentre(static_cast<int>(Page::Privacy)));
        EXPECT_TRUE(runUntilAsleep());
    }

    // The activity after the last frame, as the frame loop reads it, with its count of frames since an event.
    FrameActivity loopActivity() {
        FrameActivity a = app.frameActivity();
        readGuiActivity(a);
        framesSinceEvent = a.inputTaken ? 0 : framesSinceEvent + 1;
        a.framesSinceEvent = framesSinceEvent;
        return a;
    }
    // The App's and Dear ImGui's own reasons alone, as if the last event were long past.
    FrameActivity ownActivity() {
        FrameActivity a = app.frameActivity();
        readGuiActivity(a);
        a.framesSinceEvent = kSettleFrames;
        return a;
    }

    // Draws frames as the loop does until it may sleep. At that frame, one more (with the longest step an
    // animation ever takes, or short of the caret's next blink) must draw the same pixels.
    bool runUntilAsleep(int limit = 600) {
        for (int n = 0; n < limit; ++n) {
            const FrameActivity a = loopActivity();
            if (!needsFrame(a)) {
                const DrawnFrame last = drawnFrame();
                ImGuiIO& io = ImGui::GetIO();
                const float caretStep = (static_cast<float>(idleWaitMilliseconds(a)) - 3.0f) / 1000.0f;
                io.DeltaTime = a.caretBlinking ? std::max(caretStep, 0.0001f) : 0.05f;
                ui.frame();
                io.DeltaTime = kFrame;
                EXPECT_TRUE(samePixels(last, drawnFrame())) << "a frame after the loop fell asleep drew differently";
                framesSinceEvent = kSettleFrames;
                return true;
            }
            ui.frame();
        }
        ADD_FAILURE() << "still moving after " << limit << " frames";
        return false;
    }

    ScopedDataFolder data;
    App app;
    HeadlessUi ui;
    int framesSinceEvent = 0;
};

struct Motion {
    const char* state;
    std::function<void(IdleFrames&)> start;
    std::function<bool(const FrameActivity&)> moving;  // the activity reports it
};

bool cardsMoving(const FrameActivity& a) {
    return a.cardMotionLeft > kRestDistance;
}

TEST_F(IdleFrames, EveryAnimationCaughtMidWayDrawsThenComesToRestWhereSleepingChangesNothing) {
    const std::vector<Motion> motions = {
        {"a page's rise", [](IdleFrames& t) { t.ui.click(t.ui.navItemCentre(static_cast<int>(Page::Privacy) + 1)); },
         [](const FrameActivity& a) { return a.pageTransitionLeft > kRestDistance; }},
        // A card lets its buttons overlap it, so Dear ImGui hovers it one frame after the mouse arrives: one of
        // the frames every event gets anyway.
        {"a card's hover",
         [](IdleFrames& t) {
             t.ui.moveMouse(cardPoint(1));
             t.ui.frame();
         },
         cardsMoving},
        {"a card's check and the selection bar rising", [](IdleFrames& t) { t.ui.click(cardPoint(1)); },
         [](const FrameActivity& a) { return cardsMoving(a) && a.selectionBarLeft > kRestDistance; }},
        {"a card's details opening", [](IdleFrames& t) { t.ui.click(detailsLinkPoint(1)); }, cardsMoving},
        {"the list scrolling",
         [](IdleFrames& t) {
             ImGui::GetIO().AddMouseWheelEvent(0.0f, -2.0f);
             t.ui.frame();
         },
         [](const FrameActivity& a) { return a.scrollLeft > kRestScrollPixels; }},
        {"the hover fading as the mouse leaves the window",
         [](IdleFrames& t) { t.ui.moveMouse(ImVec2(-FLT_MAX, -FLT_MAX)); }, cardsMoving},
        {"a click's ripple", [](IdleFrames& t) { t.ui.click(ImVec2(700.0f, 975.0f)); },
         [](const FrameActivity& a) { return a.clickRipple > kRippleVisible; }},
        {"the list scrolling back",
         [](IdleFrames& t) {
             t.ui.moveMouse(cardPoint(1));
             ImGui::GetIO().AddMouseWheelEvent(0.0f, 2.0f);
             t.ui.frame();
         },
         [](const FrameActivity& a) { return a.scrollLeft > kRestScrollPixels; }},
        {"the details closing", [](IdleFrames& t) { t.ui.click(detailsLinkPoint(1)); }, cardsMoving},
        {"the check and the selection bar going", [](IdleFrames& t) { t.ui.click(cardPoint(1)); },
         [](const FrameActivity& a) { return cardsMoving(a) && a.selectionBarLeft > kRestDistance; }},
    };
    for (const Motion& m : motions) {
        m.start(*this);
        EXPECT_TRUE(m.moving(ownActivity())) << m.state << ": not reported as moving";
        EXPECT_TRUE(needsFrame(ownActivity())) << m.state << " left asleep mid-way";
        EXPECT_TRUE(runUntilAsleep()) << m.state;
    }
}

struct Step {
    const char* state;
    std::function<void(IdleFrames&)> take;
};

TEST_F(IdleFrames, PagesAndOverlaysComeToRestToo) {
    const std::vector<Step> steps = {
        {"search typed",
         [](IdleFrames& t) {
             t.ui.keyChord(ImGuiKey_LeftCtrl, ImGuiKey_K);
             t.ui.type("dns");
         }},
        {"the presets page", [](IdleFrames& t) { t.ui.click(t.ui.navItemCentre(static_cast<int>(Page::Presets))); }},
        {"the history page", [](IdleFrames& t) { t.ui.click(t.ui.navItemCentre(static_cast<int>(Page::History))); }},
        {"the installer page",
         [](IdleFrames& t) {
             t.ui.click(t.ui.navItemCentre(static_cast<int>(Page::AppInstaller)));
             ImGui::GetIO().AddMouseWheelEvent(0.0f, -3.0f);
             t.ui.frame();
         }},
        {"the review overlay",
         [](IdleFrames& t) {
             t.ui.click(t.ui.navItemCentre(static_cast<int>(Page::Network)));
             t.ui.click(cardPoint(0));
             t.app.overlay = Overlay::Review;
             t.ui.frame();
         }},
    };
    for (const Step& step : steps) {
        step.take(*this);
        EXPECT_TRUE(runUntilAsleep()) << step.state;
    }
}

TEST_F(IdleFrames, TheDashboardAndAnythingHeldNeverSleep) {
    ui.click(ui.navItemCentre(static_cast<int>(Page::Dashboard)));
    ui.frames(120);
    EXPECT_TRUE(needsFrame(ownActivity())) << "the dashboard";

    ui.click(ui.navItemCentre(static_cast<int>(Page::Privacy)));
    EXPECT_TRUE(runUntilAsleep());
    ui.moveMouse(ImVec2(700.0f, 975.0f));
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ui.frames(120);
    EXPECT_TRUE(needsFrame(ownActivity())) << "a mouse button held";
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();
    EXPECT_TRUE(runUntilAsleep());

    // A press and a release in one go: Dear ImGui takes them one frame after the other.
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();
    EXPECT_TRUE(ownActivity().inputPending);
    EXPECT_TRUE(runUntilAsleep());
}

TEST_F(IdleFrames, AnActiveFieldSleepsUntilItsCaretBlinks) {
    ui.click(HeadlessUi::searchFieldPoint());
    ASSERT_TRUE(runUntilAsleep());
    const FrameActivity a = ownActivity();
    ASSERT_TRUE(a.caretBlinking);
    ASSERT_FALSE(needsFrame(a));
    const unsigned wait = idleWaitMilliseconds(a);
    ASSERT_LE(wait, 1202u);

    // runUntilAsleep has drawn one frame 3 ms short of the blink; the next, on time, shows the caret changed.
    const DrawnFrame before = drawnFrame();
    ImGui::GetIO().DeltaTime = 0.005f;
    ui.frame();
    ImGui::GetIO().DeltaTime = kFrame;
    EXPECT_FALSE(samePixels(before, drawnFrame())) << "the caret did not blink when the sleep ended";
    // And so on, blink after blink.
    for (int blink = 0; blink < 4; ++blink) {
        const FrameActivity next = ownActivity();
        ASSERT_FALSE(needsFrame(next));
        const DrawnFrame shown = drawnFrame();
        ImGui::GetIO().DeltaTime = static_cast<float>(idleWaitMilliseconds(next)) / 1000.0f;
        ui.frame();
        ImGui::GetIO().DeltaTime = kFrame;
        EXPECT_FALSE(samePixels(shown, drawnFrame())) << "blink " << blink;
    }
}

// A key wakes the sleeping loop and is drawn; the focus ring it shows is still, so the loop sleeps again with
// the ring up, and a scroll the arrows start comes to rest like the wheel's.
TEST_F(IdleFrames, AKeyWakesTheLoopAndTheFocusRingLetsItSleepAgain) {
    ui.moveMouse(ImVec2(700.0f, 975.0f));
    ASSERT_TRUE(runUntilAsleep());
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Tab, true);
    EXPECT_TRUE(guiInputWaiting()) << "the key wakes the loop";
    ui.frame();
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Tab, false);
    ui.frame();
    ASSERT_NE(app.keyboard.focused(), 0u);
    ASSERT_TRUE(app.keyboard.ringShown());
    EXPECT_TRUE(runUntilAsleep()) << "the ring";
    // The click on Privacy focused its tab; the Tab above, the search field; this one, the first card.
    ui.press(ImGuiKey_Tab);
    for (int i = 0; i < 12; ++i) {
        ui.press(ImGuiKey_DownArrow);
    }
    EXPECT_GT(app.pageScroll.target, 0.0f);
    EXPECT_TRUE(runUntilAsleep()) << "the arrows' scroll";
    EXPECT_TRUE(app.keyboard.ringShown());
}

TEST_F(IdleFrames, TheFirstFrameAfterASleepStartsAnAnimationAsSmoothlyAsABusyLoop) {
    ImGuiIO& io = ImGui::GetIO();
    ui.moveMouse(ImVec2(700.0f, 975.0f));  // the footer: a click there does nothing but ripple
    ASSERT_TRUE(runUntilAsleep());

    // Five seconds asleep, then a press: the ripple's first step is one frame's, not the clamp's 50 ms.
    const double before = ImGui::GetTime();
    io.DeltaTime = 5.0f;
    easeFirstFrameAfterWait(kFrame);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ui.frame();
    io.DeltaTime = kFrame;
    EXPECT_NEAR(app.clickRipple, std::exp(-6.0f * 6.0f * kFrame), 1e-4f);
    // Dear ImGui's clock still counts the whole sleep...
    EXPECT_NEAR(ImGui::GetTime() - before, 5.0, 1e-3);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();

    // ... so a click five seconds after the last is no double click, while one a moment later is.
    io.DeltaTime = 5.0f;
    easeFirstFrameAfterWait(kFrame);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ui.frame();
    io.DeltaTime = kFrame;
    EXPECT_EQ(io.MouseClickedCount[ImGuiMouseButton_Left], 1);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ui.frame();
    EXPECT_EQ(io.MouseClickedCount[ImGuiMouseButton_Left], 2);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ui.frame();
}

}  // namespace
