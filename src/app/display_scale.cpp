// The interface at a new display scale: the window moved to a monitor of another DPI, or the user changed the
// scale. Every measure is multiplied by dpiScale where it is drawn, so what is rebuilt here is what was made
// once for the old scale: the fonts, at their pixel sizes for the new scale, and the style's sizes.
#include "app/app.h"

void App::rescale(float scale, ImFontAtlas& atlas) {
    if (scale <= 0.0f) {
        return;
    }
    // The lists keep showing what they showed: their scroll is in pixels.
    const float ratio = dpiScale > 0.0f ? scale / dpiScale : 1.0f;
    pageScroll.current *= ratio;
    pageScroll.target *= ratio;
    dpiScale = scale;

    // Between frames the atlas is not locked, and the next frame takes its default font anew.
    atlas.Clear();
    fontBody = fontMedium = fontBrand = fontHeading = fontDisplay = nullptr;
    buildFonts(atlas);

    // ScaleAllSizes multiplies what is there: it starts again from the library's own sizes.
    ImGui::GetStyle() = ImGuiStyle();
    ImGui::StyleColorsDark();
    applyStyle();
}
