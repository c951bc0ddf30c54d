#include "app/frame_activity.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "imgui.h"
#include "imgui_internal.h"

bool needsFrame(const FrameActivity& a) {
    if (a.windowFading || a.framesSinceEvent < kSettleFrames) {
        return true;
    }
    if (a.inputTaken || a.inputPending || a.inputHeld) {
        return true;
    }
    const bool animating = a.pageTransitionLeft > kRestDistance || a.selectionBarLeft > kRestDistance ||
                           a.clickRipple > kRippleVisible || a.scrollLeft > kRestScrollPixels ||
                           a.cardMotionLeft > kRestDistance;
    if (animating || a.spinnerShown || a.dashboardLive) {
        return true;
    }
    // A worker that runs may finish at any moment, and the frame that sees it finished shows its results.
    return a.workerRunning || a.workerFinished || a.rescanRequested;
}

namespace {

// A wait of `seconds`, a millisecond late rather than early: woken a hair before its moment, the loop would
// find nothing new to draw.
float lateMilliseconds(float seconds) {
    return std::ceil(seconds * 1000.0f) + 1.0f;
}

}  // namespace

unsigned idleWaitMilliseconds(const FrameActivity& a) {
    float wait = -1.0f;
    if (a.caretBlinking) {
        // Dear ImGui draws the caret while its clock is at or below 0, or while the clock modulo the period is
        // within the on time; the next frame is due when that answer changes.
        const float clock = a.caretClock;
        const float phase = clock <= 0.0f ? clock : std::fmod(clock, kCaretPeriod);
        const float untilChange = phase <= kCaretOnTime ? kCaretOnTime - phase : kCaretPeriod - phase;
        wait = std::clamp(lateMilliseconds(untilChange), 1.0f, kCaretPeriod * 1000.0f + 1.0f);
    }
    if (a.nextReadingIn >= 0.0f) {
        const float reading = std::max(lateMilliseconds(a.nextReadingIn), 1.0f);
        wait = wait < 0.0f ? reading : std::min(wait, reading);
    }
    return wait < 0.0f ? kWaitForever : static_cast<unsigned>(wait);
}

void readGuiActivity(FrameActivity& a) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    a.inputTaken = !g.InputEventsTrail.empty();
    a.inputPending = !g.InputEventsQueue.empty();
    bool held = ImGui::IsAnyMouseDown();
    for (int key = ImGuiKey_NamedKey_BEGIN; key < ImGuiKey_NamedKey_END && !held; ++key) {
        held = ImGui::IsKeyDown(static_cast<ImGuiKey>(key));
    }
    a.inputHeld = held;
    const ImGuiInputTextState* field = ImGui::GetInputTextState(ImGui::GetActiveID());
    a.caretBlinking = field != nullptr && g.IO.ConfigInputTextCursorBlink;
    a.caretClock = field != nullptr ? field->CursorAnim : 0.0f;
}

bool guiInputWaiting() {
    return !ImGui::GetCurrentContext()->InputEventsQueue.empty();
}

void easeFirstFrameAfterWait(float frameStep) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const float step = std::clamp(frameStep, 0.0f, 0.05f);
    if (g.IO.DeltaTime > step) {
        g.Time += static_cast<double>(g.IO.DeltaTime - step);
        g.IO.DeltaTime = step;
    }
}

FrameActivity App::frameActivity() const {
    FrameActivity a;
    a.pageTransitionLeft = std::abs(1.0f - pageTransition);
    a.selectionBarLeft = std::abs((stagedCount() > 0 ? 1.0f : 0.0f) - selectionBarReveal);
    a.clickRipple = clickRipple;
    a.scrollLeft = std::abs(pageScroll.target - pageScroll.current);

    // The cards' targets as the cards compute them: checked while staged and not applied (every card reads
    // as not applied while a batch runs), expanded while its details are open; a hover rests at 0 or 1.
    const bool batchRunning = batch.worker.running();
    const size_t count = std::min({cards.checkAnim.size(), cards.hoverAnim.size(), cards.expandAnim.size(),
                                   cards.expanded.size(), staged.size(), catalog.tweaks.size(), catalog.states.size()});
    float motion = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const bool applied = cardApplied(i);
        const float checkTarget = (!applied && staged[i] != 0) ? 1.0f : 0.0f;
        const float expandTarget = cards.expanded[i] != 0 ? 1.0f : 0.0f;
        const float hover = cards.hoverAnim[i];
        motion =
            std::max({motion, std::abs(checkTarget - cards.checkAnim[i]), std::abs(expandTarget - cards.expandAnim[i]),
                      std::min(std::abs(hover), std::abs(1.0f - hover))});
    }
    a.cardMotionLeft = motion;

    a.spinnerShown = overlay == Overlay::Results && batchRunning;
    // The dashboard moves while someone watches it; otherwise only its readings, on the wall clock, change it.
    const bool dashboardOnScreen = page == Page::Dashboard && searchText[0] == '\0';
    a.dashboardLive = dashboardOnScreen && view.watched && !view.minimised;
    a.nextReadingIn = dashboardOnScreen && !a.dashboardLive ? secondsToNextReading() : -1.0f;

    // The inventory's result shows on the dashboard from the frame that takes it. While it runs nothing needs
    // drawing for it (WMI may take its time): its wake brings the frame that takes the result.
    a.workerFinished = inventory.finished() && !hardwareKnown;
    // A worker that finishes between two reads of its flag counts as running or as just finished: a frame
    // either way.
    for (const WorkerSlot* worker : {&batch.worker, &sideTask.worker, &scan.worker, &readBacks.worker}) {
        const bool running = worker->running();
        a.workerRunning = a.workerRunning || running;
        // Finished, and no frame's housekeeping has joined it and taken its results yet.
        a.workerFinished = a.workerFinished || (!running && worker->holdsThread());
    }
    // A worker waits to be started by the next frame's housekeeping: the installed scan again, or the
    // read-back of start-up.
    a.rescanRequested = scan.rescanRequested.load() || readBacks.startPending;
    return a;
}
