// The child region of every scrolling page (the tweak list, presets, the installer, history): no scrollbar and
// no background, scrolled by the mouse wheel through the App's shared pageScroll, eased the same way on all.
#pragma once

#include "app/app.h"
#include "imgui.h"

// Opens the child region `id` over the rectangle and takes a wheel turn while the mouse is over it. Returns
// the width the content may use. Every call is paired with endScrollPage.
float beginScrollPage(const char* id, ImVec2 topLeft, ImVec2 size, PageScroll& scroll, float scale);

// Tells the child how tall its content is (from `top`, the cursor's screen y right after beginScrollPage, to
// `bottom`), then finishScrollPage.
void endScrollPage(float width, float top, float bottom, PageScroll& scroll);

// For a page whose items have laid out the child's content themselves: eases the scroll towards its target
// (kept within what the content allows) and closes the child.
void finishScrollPage(PageScroll& scroll);
