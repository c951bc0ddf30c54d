/*
 * Picks the font files and rounds the font and logo sizes to whole pixels. It also checks that a
 * font's bytes hold a complete table directory before the atlas reader uses them. The font choice
 * prefers the system Times face. It falls back to the assets folder only when the caller allows
 * it, and otherwise returns an empty path.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/assets.h"

std::string chooseFontFile(bool bold, bool assetsTrusted) {
    // The system face is tried first, so the asset font is used only when the system file is
    // absent.
    const std::string systemFont = bold ? "C:\\Windows\\Fonts\\timesbd.ttf" : "C:\\Windows\\Fonts\\times.ttf";
    if (isExistingFile(systemFont)) {
        return systemFont;
    }
    // Untrusted assets end the search with an empty path rather than reading a file from the
    // assets folder.
    if (!assetsTrusted) {
        return {};
    }
    const std::string assetFont = assetPathUtf8(bold ? "Montserrat-Bold.ttf" : "Montserrat-Regular.ttf");
    if (isExistingFile(assetFont)) {
        return assetFont;
    }
    return {};
}

// Rounds half up to a whole pixel size: 14 at scale 1.25 gives floor(17.5 + 0.5) = 18.
float fontPixelSize(float size, float scale) {
    return std::floor(size * scale + 0.5f);
}

int logoDrawnHeight(float scale) {
    return static_cast<int>(std::floor(38.0f * scale + 0.5f));
}

ImageSize logoDecodeSize(ImageSize source, int height) {
    // Images no taller than the target are never scaled up.
    if (height <= 0 || source.width <= 0 || source.height <= height) {
        return source;
    }
    const double scale = static_cast<double>(height) / static_cast<double>(source.height);
    // A 120x80 source at height 38 has scale 0.475, so its width is int(57 + 0.5) = 57; the max
    // keeps a very thin image at least 1 wide.
    return ImageSize{std::max(1, static_cast<int>(source.width * scale + 0.5)), height};
}

namespace {

// Reads `bytes` bytes most significant first: 00 01 00 00 gives 0x00010000.
uint32_t bigEndian(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | at[i];
    }
    return value;
}

}  // namespace

bool fontDataLooksWhole(const unsigned char* data, size_t size) {
    // The offset table: the version, the number of tables, and one 16-byte record per table after 12 bytes.
    if (data == nullptr || size < 12) {
        return false;
    }
    const uint32_t version = bigEndian(data, 4);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */) {
        return false;
    }
    const uint32_t tables = bigEndian(data + 4, 2);
    // Ten tables need at least 12 + 160 = 172 bytes, so every record read below lies inside
    // `data`.
    if (tables == 0 || size < 12 + static_cast<size_t>(tables) * 16) {
        return false;
    }
    // The tables the reader looks up, each at the least size it reads of it.
    struct Needed {
        const char* tag;
        uint32_t least;
        bool found;
    } needed[] = {{"cmap", 4, false}, {"head", 54, false}, {"hhea", 36, false}, {"hmtx", 4, false},
                  {"maxp", 6, false}};
    bool loca = false;
    bool glyf = false;
    bool cff = false;
    for (uint32_t i = 0; i < tables; ++i) {
        const unsigned char* record = data + 12 + static_cast<size_t>(i) * 16;
        // The sum is taken in 64 bits, so an offset near 4 GiB plus a length cannot wrap around
        // and pass the size check.
        const uint64_t offset = bigEndian(record + 8, 4);
        const uint64_t length = bigEndian(record + 12, 4);
        if (offset + length > size) {
            return false;  // a table that runs past the end: the file was cut short
        }
        for (Needed& n : needed) {
            if (std::memcmp(record, n.tag, 4) == 0) {
                // A table counts only at its least size, and once found it stays found even if a
                // later record with the same tag is short.
                n.found = n.found || length >= n.least;
            }
        }
        loca = loca || std::memcmp(record, "loca", 4) == 0;
        glyf = glyf || std::memcmp(record, "glyf", 4) == 0;
        cff = cff || std::memcmp(record, "CFF ", 4) == 0;
    }
    // Besides the named tables, the glyph outlines must be present, either as loca with glyf or as
    // a CFF table.
    return std::all_of(std::begin(needed), std::end(needed), [](const Needed& n) { return n.found; }) &&
           ((loca && glyf) || cff);
}
