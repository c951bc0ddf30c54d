// The one borderless window: its class, its creation at the final size and place, and its procedure.
#pragma once

#include <windows.h>

inline constexpr wchar_t kWindowClassName[] = L"QelRuzideruzWndClass";
inline constexpr wchar_t kWindowTitle[] = L"Qel Free Ruzideruz";

// Per-monitor DPI awareness when the system offers it; silently nothing otherwise.
void enablePerMonitorDpiAwareness();
bool registerWindowClass(HINSTANCE instance);
// Creates the window, sizes and centres it for its DPI, sets the rectangular region and opacity 0.
// `dpiScale` receives the window's DPI / 96 (1 when the system cannot tell).
HWND createMainWindow(HINSTANCE instance, float& dpiScale);
void setWindowOpacity(HWND window, int alpha);
LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
