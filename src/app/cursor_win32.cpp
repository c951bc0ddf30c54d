#include "app/cursor_win32.h"

#include <cstring>

#include "app/cursor.h"

HCURSOR createDotCursor(float scale) {
    const DotCursorImage image = dotCursorImage(scale);

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = image.size;
    header.bV5Height = -image.size;  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;

    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr || bits == nullptr) {
        if (colour != nullptr) {
            DeleteObject(colour);
        }
        return nullptr;
    }
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(uint32_t));

    // A monochrome mask: with a 32-bit colour bitmap that carries alpha, the system uses the alpha.
    HBITMAP mask = CreateBitmap(image.size, image.size, 1, 1, nullptr);

    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(image.hotSpot);
    info.yHotspot = static_cast<DWORD>(image.hotSpot);
    info.hbmMask = mask;
    info.hbmColor = colour;
    HCURSOR cursor = mask != nullptr ? reinterpret_cast<HCURSOR>(CreateIconIndirect(&info)) : nullptr;

    if (mask != nullptr) {
        DeleteObject(mask);
    }
    DeleteObject(colour);
    return cursor;
}
