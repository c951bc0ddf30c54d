// What the title bar asks of the window: minimising it. Moving it is the system's own (the title bar is the
// window's caption to it, see app/window_geometry.h). window_control_win32.cpp implements it with user32; the
// native build links a stand-in.
#pragma once

// The native window handle (an HWND on Windows), passed through the portable code untouched.
using WindowHandle = void*;

// A position in screen pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

void minimizeWindow(WindowHandle window);
