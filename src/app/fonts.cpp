// The five fonts, loaded into the Dear ImGui atlas once at start-up. Every asset is optional: a missing
// file falls back to the library's built-in font, so no font field is ever null afterwards.
#include "app/app.h"
#include "app/assets.h"

void App::loadFonts(ImGuiIO& io) {
    ImFontConfig config;
    config.OversampleH = 3;
    config.OversampleV = 2;
    // Basic Latin and Latin-1, then dashes, curly quotes, bullet and ellipsis. The atlas keeps a pointer.
    static const ImWchar glyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};

    const std::string regular = chooseFontFile(false);
    const std::string bold = chooseFontFile(true);
    struct FontSlot {
        ImFont** field;
        float size;
        const std::string& file;
    };
    // fontBody comes first and so becomes the atlas default.
    const FontSlot slots[] = {{&fontBody, 15.0f, regular},
                              {&fontMedium, 18.0f, regular},
                              {&fontBrand, 21.0f, bold},
                              {&fontHeading, 27.0f, bold},
                              {&fontDisplay, 34.0f, bold}};
    for (const FontSlot& slot : slots) {
        *slot.field = slot.file.empty()
                          ? io.Fonts->AddFontDefault()
                          : io.Fonts->AddFontFromFileTTF(slot.file.c_str(), fontPixelSize(slot.size, dpiScale), &config,
                                                         glyphRanges);
    }

    if (fontBody == nullptr) {
        fontBody = io.Fonts->AddFontDefault();
    }
    if (fontMedium == nullptr) {
        fontMedium = fontBody;
    }
    for (ImFont** field : {&fontBrand, &fontHeading, &fontDisplay}) {
        if (*field == nullptr) {
            *field = fontMedium;
        }
    }
}
