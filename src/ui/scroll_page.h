// The child region of the scrolling pages with hand-placed content (presets, history): no scrollbar and no
// background, scrolled by the mouse wheel through the App's shared pageScroll with the tweak list's easing.
#pragma once

#include "app/app.h"
#include "imgui.h"

// Opens the child region `id` over the rectangle and takes a wheel turn while the mouse is over it. Returns
// the width the content may use. Every call is paired with endScrollPage.
float beginScrollPage(const char* id, ImVec2 topLeft, ImVec2 size, PageScroll& scroll, float scale);

// Tells the child how tall its content is (from `top`, the cursor's screen y right after beginScrollPage, to
// `bottom`), eases the scroll towards its target and closes the child.
void endScrollPage(float width, float top, float bottom, PageScroll& scroll);
