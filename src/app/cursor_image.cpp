/*
 * Builds the dot cursor's pixels. Each pixel's colour and alpha depend only on the distance of its
 * centre from the image centre, so dotCursorImage walks the square grid and asks dotCursorPixel
 * for every pixel.
 */
#include <algorithm>
#include <cmath>

#include "app/cursor.h"
#include "base/smoothstep.h"

uint32_t dotCursorPixel(float distance, float scale) {
    const float outer = 4.6f * scale;
    const float inner = (4.6f - 1.3f) * scale;
    // Goes from 0 to 1 across 1.6 px around the outer edge, so alpha fades from opaque to
    // transparent there rather than stepping.
    const float outside = smoothstep(outer - 0.8f, outer + 0.8f, distance);
    // Blends the colour from the accent (70, 85, 255) inside the ring to the dark rim (8, 8, 10)
    // across 1.2 px.
    const float ring = smoothstep(inner - 0.6f, inner + 0.6f, distance);
    const uint32_t a = static_cast<uint32_t>(std::clamp(static_cast<int>((1.0f - outside) * 255.0f + 0.5f), 0, 255));
    const uint32_t r = static_cast<uint32_t>(70.0f - 62.0f * ring);
    const uint32_t g = static_cast<uint32_t>(85.0f - 77.0f * ring);
    const uint32_t b = static_cast<uint32_t>(255.0f - 245.0f * ring);
    // Premultiplies each channel by alpha with integer division. For example, a = 128 and b = 255
    // store blue as 128.
    return (a << 24) | ((a * r / 255) << 16) | ((a * g / 255) << 8) | (a * b / 255);
}

DotCursorImage dotCursorImage(float scale) {
    DotCursorImage image;
    image.size = std::max(16, static_cast<int>(28.0f * scale + 0.5f));
    // The pixel that holds the dot's centre (size / 2): at an odd size, rounding up would point one pixel
    // past it, down and to the right.
    image.hotSpot = image.size / 2;
    image.pixels.resize(static_cast<size_t>(image.size) * static_cast<size_t>(image.size));
    const float c = image.size / 2.0f;
    for (int i = 0; i < image.size; ++i) {
        for (int j = 0; j < image.size; ++j) {
            // Measures from pixel centres (+0.5). At size 28, c = 14, and pixel (13, 13) lies
            // about 0.71 px from the centre.
            const float d = std::hypot(j + 0.5f - c, i + 0.5f - c);
            image.pixels[static_cast<size_t>(i) * image.size + j] = dotCursorPixel(d, scale);
        }
    }
    return image;
}
