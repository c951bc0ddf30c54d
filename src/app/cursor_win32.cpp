/*
 * Wraps the dot cursor image into a Windows cursor. The pixels go into a top-down 32-bit DIB
 * section whose masks match the image's 0xAARRGGBB words, and a monochrome mask is added.
 * CreateIconIndirect then makes a cursor from both bitmaps, with the hot spot at the image centre.
 * Any failed step returns an empty cursor.
 */
#include "app/cursor_win32.h"

#include <cstring>

#include "app/cursor.h"

namespace {

void deleteBitmap(HBITMAP bitmap) {
    DeleteObject(bitmap);
}
void releaseScreenDc(HDC dc) {
    ReleaseDC(nullptr, dc);
}
using UniqueBitmap = UniqueHandle<HBITMAP, deleteBitmap>;
using ScreenDc = UniqueHandle<HDC, releaseScreenDc>;

}  // namespace

UniqueCursor createDotCursor(float scale) {
    const DotCursorImage image = dotCursorImage(scale);

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = image.size;
    header.bV5Height = -image.size;  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    // Explicit bit fields that match the image's layout let its words be copied in unchanged, with
    // no reordering.
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;

    void* bits = nullptr;
    UniqueBitmap colour;
    {
        const ScreenDc screen(GetDC(nullptr));
        colour.reset(
            CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0));
    }
    // Both checks are needed, because the copy below writes through bits.
    if (!colour || bits == nullptr) {
        return UniqueCursor();
    }
    // Copies size × size words with no per-row step: 32-bit rows need no padding, and the negative
    // height keeps the image's top-down order.
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(uint32_t));

    // A monochrome mask: with a 32-bit colour bitmap that carries alpha, the system uses the alpha.
    const UniqueBitmap mask(CreateBitmap(image.size, image.size, 1, 1, nullptr));
    if (!mask) {
        return UniqueCursor();
    }

    // The cursor gets copies of both bitmaps; ours go when this function returns.
    ICONINFO info{};
    // FALSE makes a cursor rather than an icon, so the hot spot fields below are used.
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(image.hotSpot);
    info.yHotspot = static_cast<DWORD>(image.hotSpot);
    info.hbmMask = mask.get();
    info.hbmColor = colour.get();
    return UniqueCursor(reinterpret_cast<HCURSOR>(CreateIconIndirect(&info)));
}
