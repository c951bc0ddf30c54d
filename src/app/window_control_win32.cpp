/*
 * Minimises the window with user32, the portable handle cast to HWND.
 */
#include <windows.h>

#include "app/window_control.h"

void minimizeWindow(WindowHandle window) {
    ShowWindow(static_cast<HWND>(window), SW_MINIMIZE);
}
