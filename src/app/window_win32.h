// The one borderless window: its class, its creation at the final size and place, and its procedure.
#pragma once

#include <windows.h>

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
// Creates the window, sizes and centres it for its DPI, sets the rectangular region and opacity 0.
// `dpiScale` receives the window's DPI / 96 (1 when the system cannot tell).
UniqueWindow createMainWindow(HINSTANCE instance, float& dpiScale);
void setWindowOpacity(HWND window, int alpha);
LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True once after the window procedure saw something that changes what the window must show without being
// input to Dear ImGui: a resize or restore, a part of the window to paint again, a worker's wake.
bool takeWindowChange();
bool windowChangePending();
