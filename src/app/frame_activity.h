// Whether the next frame can differ from the last one drawn. The frame loop draws only when it can, and
// otherwise sleeps until a window message arrives or the caret's next blink is due: a window left alone
// costs nothing, and everything that moves still moves at the display's rate.
#pragma once

// What can make a frame differ from the one before it. Distances are how far an animation still has to go
// before it rests; a value at rest draws the same pixels frame after frame.
struct FrameActivity {
    // The window, as the frame loop sees it.
    bool windowFading = false;  // the opacity fades in or out
    // Frames drawn since the last input, window change (resize, restore, uncovering) or worker's wake.
    // Dear ImGui shows some answers to input a frame or two late (a hover, a release, a focus request).
    int framesSinceEvent = 0;

    // Dear ImGui's input.
    bool inputTaken = false;     // this frame processed input events
    bool inputPending = false;   // events it holds back for the next frame (fast input is fed one per frame)
    bool inputHeld = false;      // a mouse button or a key is down: key repeat, a held click
    bool caretBlinking = false;  // a text field has the keyboard and its caret blinks
    float caretClock = 0.0f;     // that caret's blink clock in seconds (at or below 0: steadily on)

    // The App's animations.
    float pageTransitionLeft = 0.0f;  // the new page's rise out of black
    float selectionBarLeft = 0.0f;    // the selection bar rising or sinking
    float clickRipple = 0.0f;         // the ripple's strength; drawn while above kRippleVisible
    float scrollLeft = 0.0f;          // pixels between a list's scroll position and where it is headed
    float cardMotionLeft = 0.0f;      // the furthest any card's check, hover or expansion is from rest
    bool spinnerShown = false;        // the results overlay spins while its batch runs
    // The dashboard in a watched window: readings every quarter second, the bars sliding between them.
    bool dashboardLive = false;
    // The dashboard on screen while nobody watches it, or the window minimised on it: seconds until the
    // sampler's next reading, which the loop wakes to take (and, when the window shows, to draw). Negative
    // when no reading is waited for.
    float nextReadingIn = -1.0f;

    // The workers: the batch, the side task and the installed-packages scan.
    bool workerRunning = false;
    bool workerFinished = false;  // one has finished and no frame has taken its results yet
    bool rescanRequested = false;
};

// After an event, this many more frames are drawn whatever else is at rest.
inline constexpr int kSettleFrames = 3;
// An animation closer to rest than this draws what it draws at rest (less than a level of alpha, less than
// a pixel of movement).
inline constexpr float kRestDistance = 0.001f;
inline constexpr float kRestScrollPixels = 0.1f;
inline constexpr float kRippleVisible = 0.02f;
// A sleep with nothing timed ahead lasts until a message that changes something arrives.
inline constexpr unsigned kWaitForever = 0xFFFFFFFFu;
// Dear ImGui's caret: on for the first 0.8 s of every 1.2 s.
inline constexpr float kCaretPeriod = 1.2f;
inline constexpr float kCaretOnTime = 0.8f;

// True when the next frame can differ from the last and must be drawn now.
bool needsFrame(const FrameActivity& activity);
// When no frame is needed: how long the loop may sleep before it is due even without a message (the caret's
// next blink, the dashboard's next reading), in milliseconds; kWaitForever when nothing is due.
unsigned idleWaitMilliseconds(const FrameActivity& activity);

// Dear ImGui's side of the activity after a frame: input taken, pending or held, and the active caret.
void readGuiActivity(FrameActivity& activity);
// True when input events wait for Dear ImGui's next frame: the messages that woke a sleeping loop were
// input, not just the system's own traffic (timers, notifications).
bool guiInputWaiting();

// For the first frame after a sleep that a message ended, called between the platform's new frame and
// ImGui::NewFrame: the animations take one ordinary frame's step (`frameStep` seconds) instead of the
// whole sleep, so whatever starts on this frame (a click's ripple, a page's rise) starts as smoothly as
// it does in a busy loop; Dear ImGui's own clock still counts the whole sleep, so double clicks and
// delays keep their real timing.
void easeFirstFrameAfterWait(float frameStep);
