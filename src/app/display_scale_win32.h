// What the window draws, made again at a new display scale: the fonts and their texture, the style, the logo
// and the dot cursor. Called by the frame loop between frames, after the window procedure took WM_DPICHANGED.
#pragma once

#include <windows.h>

#include "app/app.h"
#include "app/cursor_win32.h"

void applyDisplayScale(App& app, ImFontAtlas& atlas, UniqueCursor& cursor, HWND window, float scale);
