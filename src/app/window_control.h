// The few things the title bar asks of the window: where the cursor and the window are, moving the window,
// minimising it. window_control_win32.cpp implements them with user32; the native build links a stand-in.
#pragma once

// The native window handle (an HWND on Windows), passed through the portable code untouched.
using WindowHandle = void*;

// A position in screen pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

ScreenPoint cursorScreenPosition();
ScreenPoint windowTopLeft(WindowHandle window);
// Moves the window without resizing it or changing its z-order.
void moveWindowTo(WindowHandle window, ScreenPoint topLeft);
void minimizeWindow(WindowHandle window);
