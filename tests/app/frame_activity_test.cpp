// The decision the frame loop takes after every frame: draw the next one now, or sleep until a message (or
// the caret's next blink). Every state that moves must draw; only a window at rest may sleep.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/frame_activity.h"
#include "app/held_worker.h"
#include "app/read_back_wait.h"
#include "installer/installed_scan_wait.h"
#include "store/scoped_data_folder.h"
#include "wait_until.h"

namespace {

using namespace std::chrono_literals;

// A window at rest: long past its last event, nothing moving, no worker.
FrameActivity atRest() {
    FrameActivity a;
    a.framesSinceEvent = 100;
    return a;
}

struct Row {
    const char* state;
    std::function<void(FrameActivity&)> set;
    bool drawNow;
};

TEST(FrameDecision, EveryStateThatCanChangeTheWindowDrawsAndOnlyRestMayWait) {
    const std::vector<Row> rows = {
        {"all at rest", [](FrameActivity&) {}, false},
        {"fading in or out", [](FrameActivity& a) { a.windowFading = true; }, true},
        {"the frame of an event", [](FrameActivity& a) { a.framesSinceEvent = 0; }, true},
        {"the last settling frame after an event", [](FrameActivity& a) { a.framesSinceEvent = kSettleFrames - 1; },
         true},
        {"settled after an event", [](FrameActivity& a) { a.framesSinceEvent = kSettleFrames; }, false},
        {"input taken this frame", [](FrameActivity& a) { a.inputTaken = true; }, true},
        {"input held back for the next frame", [](FrameActivity& a) { a.inputPending = true; }, true},
        {"a mouse button or key held down", [](FrameActivity& a) { a.inputHeld = true; }, true},
        {"page transition mid-way", [](FrameActivity& a) { a.pageTransitionLeft = 0.4f; }, true},
        {"page transition all but done", [](FrameActivity& a) { a.pageTransitionLeft = 0.002f; }, true},
        {"page transition at rest", [](FrameActivity& a) { a.pageTransitionLeft = 0.0005f; }, false},
        {"selection bar rising", [](FrameActivity& a) { a.selectionBarLeft = 0.5f; }, true},
        {"selection bar at rest", [](FrameActivity& a) { a.selectionBarLeft = 0.0001f; }, false},
        {"click ripple showing", [](FrameActivity& a) { a.clickRipple = 0.03f; }, true},
        {"click ripple faded below sight", [](FrameActivity& a) { a.clickRipple = 0.019f; }, false},
        {"scroll easing", [](FrameActivity& a) { a.scrollLeft = 40.0f; }, true},
        {"scroll within a tenth of a pixel", [](FrameActivity& a) { a.scrollLeft = 0.05f; }, false},
        {"a card's check, hover or expansion mid-way", [](FrameActivity& a) { a.cardMotionLeft = 0.3f; }, true},
        {"the cards at rest", [](FrameActivity& a) { a.cardMotionLeft = 0.0009f; }, false},
        {"the spinner", [](FrameActivity& a) { a.spinnerShown = true; }, true},
        {"the dashboard in a watched window", [](FrameActivity& a) { a.dashboardLive = true; }, true},
        // Nobody watches it: its next reading is a timed wake, like the caret's blink (below).
        {"the dashboard waiting for its next reading", [](FrameActivity& a) { a.nextReadingIn = 0.1f; }, false},
        {"a worker running", [](FrameActivity& a) { a.workerRunning = true; }, true},
        {"a worker just finished", [](FrameActivity& a) { a.workerFinished = true; }, true},
        {"a package rescan requested", [](FrameActivity& a) { a.rescanRequested = true; }, true},
        // The caret needs frames only at its blinks: the sleep is timed instead (below).
        {"a text field active",
         [](FrameActivity& a) {
             a.caretBlinking = true;
             a.caretClock = 0.3f;
         },
         false},
    };
    for (const Row& row : rows) {
        FrameActivity a = atRest();
        row.set(a);
        EXPECT_EQ(needsFrame(a), row.drawNow) << row.state;
    }
}

TEST(FrameDecision, ASleepLastsUntilTheCaretsNextBlinkOrForeverWithoutOne) {
    FrameActivity a = atRest();
    EXPECT_EQ(idleWaitMilliseconds(a), kWaitForever);

    struct Case {
        float clock;
        unsigned untilBlink;  // until the caret turns off (0.8 s into its period) or on again (1.2 s)
    };
    a.caretBlinking = true;
    for (const Case c : {Case{-0.3f, 1100}, Case{0.0f, 800}, Case{0.5f, 300}, Case{0.9f, 300}, Case{1.3f, 700},
                         Case{2.2f, 200}, Case{25.15f, 50}}) {
        a.caretClock = c.clock;
        // Woken a millisecond or two after the blink, never before it.
        EXPECT_GE(idleWaitMilliseconds(a), c.untilBlink + 1) << "caret clock " << c.clock;
        EXPECT_LE(idleWaitMilliseconds(a), c.untilBlink + 2) << "caret clock " << c.clock;
    }
    // The dashboard's next reading and the caret: whichever comes first, a millisecond or two late.
    FrameActivity both = atRest();
    both.nextReadingIn = 0.2f;
    EXPECT_GE(idleWaitMilliseconds(both), 201u);
    EXPECT_LE(idleWaitMilliseconds(both), 202u);
    both.caretBlinking = true;
    both.caretClock = 0.7f;  // 0.1 s to the blink
    EXPECT_LE(idleWaitMilliseconds(both), 102u);
    both.caretClock = 0.0f;  // 0.8 s to the blink
    EXPECT_LE(idleWaitMilliseconds(both), 202u);
    both.nextReadingIn = 0.0f;  // due now: the shortest wait there is
    EXPECT_EQ(idleWaitMilliseconds(both), 1u);

    // Never a sleep of nothing, and never past the caret's period.
    a.caretClock = 0.8f;
    EXPECT_GE(idleWaitMilliseconds(a), 1u);
    a.caretClock = 1.19999f;
    EXPECT_GE(idleWaitMilliseconds(a), 1u);
    EXPECT_LE(idleWaitMilliseconds(a), 1201u);
}

// The App's part of the activity, read from its fields.
class AppActivity : public ::testing::Test {
protected:
    AppActivity() {
        data.markWhatsNewSeen();
        app.initialize();
        // The two start-up workers, the inventory and the scan, run side by side: both are waited for, and
        // the housekeeping takes both results.
        EXPECT_TRUE(waitForInstalledScan(app));
        EXPECT_TRUE(app.inventory.waitFor(std::chrono::seconds(30)));
        settleReadBacks();
        app.runHousekeeping();  // joins the start-up scan
        app.page = Page::Privacy;
    }
    // Lets the read-back that start-up (or a batch) started finish, and joins it.
    void settleReadBacks() {
        EXPECT_TRUE(waitForReadBacks(app));
        app.runHousekeeping();
    }
    ScopedDataFolder data;
    App app;
};

TEST_F(AppActivity, AFreshAppOnACategoryPageIsAtRest) {
    const FrameActivity a = app.frameActivity();
    EXPECT_EQ(a.pageTransitionLeft, 0.0f);
    EXPECT_EQ(a.selectionBarLeft, 0.0f);
    EXPECT_EQ(a.cardMotionLeft, 0.0f);
    EXPECT_FALSE(a.dashboardLive);
    EXPECT_LT(a.nextReadingIn, 0.0f);
    EXPECT_FALSE(a.workerRunning);
    EXPECT_FALSE(a.workerFinished);
    FrameActivity settled = a;
    settled.framesSinceEvent = kSettleFrames;
    EXPECT_FALSE(needsFrame(settled));
}

TEST_F(AppActivity, TheCardsRestAtTheirOwnTargets) {
    const size_t i = 3;
    App::Cards& cards = app.cards;
    // Staged and fully checked: at rest. Staged but not yet checked: moving.
    app.staged[i] = 1;
    cards.checkAnim[i] = 1.0f;
    app.selectionBarReveal = 1.0f;
    EXPECT_EQ(app.frameActivity().cardMotionLeft, 0.0f);
    cards.checkAnim[i] = 0.6f;
    EXPECT_NEAR(app.frameActivity().cardMotionLeft, 0.4f, 1e-6);
    // An applied tweak shows no check, staged or not; while a batch runs every card reads as not applied.
    app.catalog.states[i].store(static_cast<int32_t>(TweakState::Applied));
    cards.checkAnim[i] = 0.0f;
    EXPECT_EQ(app.frameActivity().cardMotionLeft, 0.0f);
    {
        HeldWorker batch(app.batch.worker);
        ASSERT_TRUE(batch.started());
        EXPECT_EQ(app.frameActivity().cardMotionLeft, 1.0f);
    }
    // Details open and shown at rest; a hover rests on either end.
    cards.expanded[i] = 1;
    cards.expandAnim[i] = 1.0f;
    cards.hoverAnim[i] = 1.0f;
    EXPECT_EQ(app.frameActivity().cardMotionLeft, 0.0f);
    cards.hoverAnim[i] = 0.5f;
    EXPECT_EQ(app.frameActivity().cardMotionLeft, 0.5f);
}

TEST_F(AppActivity, TheSelectionBarRestsAtShownWhileTweaksAreStagedAndHiddenOtherwise) {
    app.selectionBarReveal = 1.0f;
    EXPECT_EQ(app.frameActivity().selectionBarLeft, 1.0f);  // "Clear" was pressed: it must sink
    app.staged[0] = 1;
    EXPECT_EQ(app.frameActivity().selectionBarLeft, 0.0f);
}

// Watched, the dashboard draws every frame; in the background or minimised it waits for its next reading;
// under a search, or on another page, it asks for nothing.
TEST_F(AppActivity, TheDashboardDrawsWhileWatchedAndOtherwiseWaitsForItsNextReading) {
    struct Case {
        const char* state;
        Page page;
        const char* search;
        App::WindowView view;
        bool live;
        bool waitsForReading;
    };
    for (const Case& c : {Case{"watched", Page::Dashboard, "", {true, false}, true, false},
                          Case{"in the background", Page::Dashboard, "", {false, false}, false, true},
                          Case{"minimised", Page::Dashboard, "", {true, true}, false, true},
                          Case{"minimised in the background", Page::Dashboard, "", {false, true}, false, true},
                          Case{"under a search", Page::Dashboard, "d", {true, false}, false, false},
                          Case{"under a search in the background", Page::Dashboard, "d", {false, false}, false, false},
                          Case{"another page, minimised", Page::Privacy, "", {true, true}, false, false}}) {
        SCOPED_TRACE(c.state);
        app.page = c.page;
        std::snprintf(app.searchText, sizeof(app.searchText), "%s", c.search);
        app.view = c.view;
        app.sampler.clock = 0.1f;
        const FrameActivity a = app.frameActivity();
        EXPECT_EQ(a.dashboardLive, c.live);
        if (c.waitsForReading) {
            EXPECT_NEAR(a.nextReadingIn, 0.15f, 1e-6f);
        } else {
            EXPECT_LT(a.nextReadingIn, 0.0f);
        }
    }
}

TEST_F(AppActivity, TheSpinnerShowsOnlyOverARunningBatch) {
    app.overlay = Overlay::Results;
    EXPECT_FALSE(app.frameActivity().spinnerShown);
    HeldWorker batch(app.batch.worker);
    ASSERT_TRUE(batch.started());
    EXPECT_TRUE(app.frameActivity().spinnerShown);
}

// The queries of start-up's read-back start no child process while the first frames are drawn and the window
// fades in: the housekeeping of a frame its delay after the first starts them, and the loop keeps drawing
// until it has.
TEST(StartUpReadBack, WaitsForItsDelayAfterTheFirstFrameAndKeepsTheLoopDrawingUntilItStarts) {
    ScopedDataFolder data;
    data.markWhatsNewSeen();
    App app;
    app.initialize();
    app.readBacks.startDelay = std::chrono::milliseconds(200);
    EXPECT_TRUE(waitForInstalledScan(app));
    FrameActivity activity = app.frameActivity();
    activity.framesSinceEvent = kSettleFrames;
    EXPECT_TRUE(needsFrame(activity)) << "a frame is due to start it";
    const auto firstFrame = std::chrono::steady_clock::now();
    app.runHousekeeping();
    EXPECT_FALSE(app.readBacks.worker.holdsThread());
    waitUntil("a frame's housekeeping to start the read-back", [&] {
        app.runHousekeeping();  // a frame
        return app.readBacks.worker.holdsThread();
    });
    EXPECT_GE(std::chrono::steady_clock::now() - firstFrame, std::chrono::milliseconds(200));
    EXPECT_TRUE(app.readBacks.worker.holdsThread());
    EXPECT_FALSE(app.readBacks.startPending);
}

TEST_F(AppActivity, EachWorkerRunsThenCountsAsJustFinishedUntilAFrameJoinsIt) {
    struct Worker {
        const char* name;
        WorkerSlot& slot;
    };
    for (const Worker w : {Worker{"batch", app.batch.worker}, Worker{"side task", app.sideTask.worker},
                           Worker{"installed scan", app.scan.worker}, Worker{"read-back", app.readBacks.worker}}) {
        {
            HeldWorker held(w.slot);
            ASSERT_TRUE(held.started()) << w.name;
            EXPECT_TRUE(app.frameActivity().workerRunning) << w.name;
            EXPECT_FALSE(app.frameActivity().workerFinished) << w.name;
        }
        ASSERT_TRUE(w.slot.start([] {})) << w.name;
        ASSERT_TRUE(spinUntil(std::string(w.name) + "'s flag to fall", [&] { return !w.slot.running(); }));
        const FrameActivity done = app.frameActivity();
        EXPECT_FALSE(done.workerRunning) << w.name;
        EXPECT_TRUE(done.workerFinished) << w.name;
        app.runHousekeeping();  // the frame that takes the results
        settleReadBacks();      // which, after a batch, reads the commands back
        EXPECT_FALSE(app.frameActivity().workerFinished) << w.name;
    }
    app.scan.rescanRequested.store(true);
    EXPECT_TRUE(app.frameActivity().rescanRequested);
    app.scan.rescanRequested.store(false);
}

}  // namespace
