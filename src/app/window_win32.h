// The one borderless window: its class, its creation at the size and place window_geometry.h decides, and
// its procedure, which gives it what the system's frame would: edges and corners that resize it, a title bar
// that moves it (and maximises it on a double click), Windows' snapping, and a new scale on another monitor.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "app/window_geometry.h"
#include "base/unique_handle_win32.h"

inline constexpr wchar_t kWindowClassName[] = L"QelRuzideruzWndClass";
inline constexpr wchar_t kWindowTitle[] = L"Qel Free Ruzideruz";
// Posted by a worker that has just finished, to wake a frame loop that sleeps for want of change.
inline constexpr UINT kWakeMessage = WM_APP + 1;

inline void destroyWindow(HWND window) {
    DestroyWindow(window);
}
// A class registration is undone with the module that made it: that module is what its owner holds.
inline void unregisterWindowClass(HINSTANCE instance) {
    UnregisterClassW(kWindowClassName, instance);
}
using UniqueWindow = UniqueHandle<HWND, destroyWindow>;
using WindowClassRegistration = UniqueHandle<HINSTANCE, unregisterWindowClass>;

// Per-monitor DPI awareness when the system offers it; silently nothing otherwise.
void enablePerMonitorDpiAwareness();
// Empty when the class could not be registered.
WindowClassRegistration registerWindowClass(HINSTANCE instance);
// The monitors: their bounds, work areas and DPI (96 where the system cannot tell).
std::vector<Display> listDisplays();
// The mouse pointer on the screen, where the window opens.
ScreenPoint pointerPosition();
// Creates the window, hidden and at opacity 0, at `place` (from openingPlace); sets the rectangular region.
// `dpiScale` receives the window's DPI / 96 (1 when the system cannot tell), which the window procedure uses
// from then on.
UniqueWindow createMainWindow(HINSTANCE instance, const OpeningPlace& place, float& dpiScale);
// Moves the window to a place the start-up work found remembered for its display.
void moveToOpeningPlace(HWND window, const OpeningPlace& place);
void setWindowOpacity(HWND window, int alpha);
LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True once after the window procedure saw something that changes what the window must show without being
// input to Dear ImGui: a resize or restore, a part of the window to paint again, a worker's wake.
bool takeWindowChange();
bool windowChangePending();

// The window's DPI changed (WM_DPICHANGED): the new DPI, once; 0 when it has not. The window already has its
// new rectangle; the frame loop rebuilds what is drawn at the new scale before the next frame.
int takeDpiChange();
// The scale the window procedure hit-tests and limits the size by.
void setWindowScale(float scale);
// The user is moving or sizing the window (the system's move and size loop runs inside the message pump).
bool windowSizeMoving();
// Drawn on every size the window takes while the user drags its edge: the system's loop holds the frame loop
// until the drag ends. Called from the window procedure, never from inside a frame.
void setLiveFrame(std::function<void()> frame);
// What to remember of the window for its next start: its display, its normal rectangle, its DPI, maximised or
// not. Kept up to date by the window procedure, so it holds also after the window is gone.
RememberedPlace windowPlaceToRemember();
