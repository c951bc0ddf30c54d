// The dot cursor's image: an accent dot of radius 3.3 px with a thin dark rim out to 4.6 px (at scale 1),
// anti-aliased on both edges, the rest transparent. The Win32 side only wraps it into a cursor.
#pragma once

#include <cstdint>
#include <vector>

struct DotCursorImage {
    int size = 0;     // N x N pixels, N = max(16, floor(28 * scale + 0.5))
    int hotSpot = 0;  // both axes: the centre
    // Top-down rows of premultiplied 0xAARRGGBB pixels (the byte order of a 32-bit BGRA DIB).
    std::vector<uint32_t> pixels;
};

DotCursorImage dotCursorImage(float scale);
// One pixel of that image, from the distance of its centre to the image centre.
uint32_t dotCursorPixel(float distance, float scale);
