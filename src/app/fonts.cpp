// The five fonts, loaded into the Dear ImGui atlas once at start-up. Every asset is optional: a missing
// file falls back to the library's built-in font, so no font field is ever null afterwards.
#include "app/app.h"
#include "app/assets.h"

void App::loadFonts(ImGuiIO& io) {
    ImFontConfig config;
    config.OversampleH = 3;
    config.OversampleV = 2;
    // Basic Latin and Latin-1, Latin Extended-A (Polish, Czech, Turkish, Baltic names), Greek and Cyrillic,
    // then dashes, curly quotes, bullet and ellipsis: the texts people name (accounts, presets, what they
    // type) draw as themselves in the two regular fonts, which are the ones that show them. The bold fonts
    // show the program's own words and figures and keep Latin-1, which holds the atlas near its old size.
    // Anything else, and any of these that the face itself lacks (Montserrat has no Greek), draws as the
    // fallback glyph. The atlas keeps a pointer to both lists.
    static const ImWchar namesRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF,
                                          0x0400, 0x04FF, 0x2010, 0x2027, 0};
    static const ImWchar labelRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};

    const std::string regular = chooseFontFile(false);
    const std::string bold = chooseFontFile(true);
    struct FontSlot {
        ImFont** field;
        float size;
        const std::string& file;
        const ImWchar* ranges;
    };
    // fontBody comes first and so becomes the atlas default.
    const FontSlot slots[] = {{&fontBody, 15.0f, regular, namesRanges},
                              {&fontMedium, 18.0f, regular, namesRanges},
                              {&fontBrand, 21.0f, bold, labelRanges},
                              {&fontHeading, 27.0f, bold, labelRanges},
                              {&fontDisplay, 34.0f, bold, labelRanges}};
    for (const FontSlot& slot : slots) {
        *slot.field = slot.file.empty()
                          ? io.Fonts->AddFontDefault()
                          : io.Fonts->AddFontFromFileTTF(slot.file.c_str(), fontPixelSize(slot.size, dpiScale), &config,
                                                         slot.ranges);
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
