#include <windows.h>

#include "app/window_control.h"

ScreenPoint cursorScreenPosition() {
    POINT p{};
    GetCursorPos(&p);
    return ScreenPoint{static_cast<int>(p.x), static_cast<int>(p.y)};
}

ScreenPoint windowTopLeft(WindowHandle window) {
    RECT r{};
    GetWindowRect(static_cast<HWND>(window), &r);
    return ScreenPoint{static_cast<int>(r.left), static_cast<int>(r.top)};
}

void moveWindowTo(WindowHandle window, ScreenPoint topLeft) {
    SetWindowPos(static_cast<HWND>(window), nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

void minimizeWindow(WindowHandle window) {
    ShowWindow(static_cast<HWND>(window), SW_MINIMIZE);
}
