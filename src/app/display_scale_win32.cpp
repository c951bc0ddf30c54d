#include "app/display_scale_win32.h"

#include <utility>

#include "app/d3d_win32.h"
#include "app/window_win32.h"
#include "imgui_impl_dx11.h"

void applyDisplayScale(App& app, ImFontAtlas& atlas, UniqueCursor& cursor, HWND window, float scale) {
    app.rescale(scale, atlas);
    // The renderer makes the font texture from the new atlas; then the atlas's own copies go, as at start-up.
    ImGui_ImplDX11_InvalidateDeviceObjects();
    ImGui_ImplDX11_CreateDeviceObjects();
    releaseAtlasCopies(atlas);

    app.releaseGraphics();
    app.loadLogo(graphics.d3dDevice.get(), decodeLogo(scale));

    // The new cursor is the class's before the old one is destroyed, and shows at once when the pointer is on
    // the window.
    UniqueCursor dot = createDotCursor(scale);
    if (dot) {
        SetClassLongPtrW(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(dot.get()));
        POINT pointer{};
        if (GetCursorPos(&pointer) && WindowFromPoint(pointer) == window) {
            SetCursor(dot.get());
        }
        cursor = std::move(dot);
    }
    setWindowScale(scale);
}
