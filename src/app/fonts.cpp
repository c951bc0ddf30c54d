// The five fonts, loaded into the Dear ImGui atlas once at start-up. Every asset is optional: a missing
// file falls back to the library's built-in font, so no font field is ever null afterwards.
//
// The atlas is sized for what is drawn: each font carries only the characters it shows and is oversampled
// only where that shows. Its texture (RGBA, and kept by the renderer as well) costs memory for every texel,
// and its build is on the way to the first frame.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/assets.h"

namespace {

// Basic Latin and Latin-1, Latin Extended-A (Polish, Czech, Turkish, Baltic names), Greek and Cyrillic, then
// dashes, curly quotes, bullet and ellipsis: the texts people name (accounts, presets, what they type) draw
// as themselves in the two regular fonts, which are the ones that show them. Anything else, and any of these
// that the face itself lacks (Montserrat has no Greek), draws as the fallback glyph. The atlas keeps a
// pointer to each list, hence static storage.
const ImWchar kNameRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2010, 0x2027, 0};
// The bold brand and heading fonts draw only the program's own words: page and overlay titles, the brand.
const ImWchar kWordRanges[] = {0x0020, 0x007E, 0};
// The display font draws only the dashboard's figures (and '?', the fallback of anything else).
const ImWchar kFigureRanges[] = {0x0020, 0x0020, 0x0025, 0x0025, 0x002D, 0x002E, 0x0030, 0x0039, 0x003F, 0x003F, 0};

// Larger than any font file the program picks (Times New Roman is under 1 MiB): a file past it is not a font
// to read whole.
constexpr size_t kLargestFontFile = 32u << 20;

}  // namespace

int fontOversampleH(float pixelSize) {
    // Glyphs are placed at fractional x; two horizontal subpixel positions keep small text even. Large
    // glyphs gain nothing visible from it, and text sits on whole pixel rows, so nothing is oversampled
    // vertically.
    return pixelSize < 24.0f ? 2 : 1;
}

void App::loadFonts(ImFontAtlas& atlas) {
    // Each file is read here, by its wide name, and handed to the atlas as bytes: the library's own file
    // reader takes a narrow path, which a MinGW build opens in the ANSI code page, so a program unpacked
    // into a folder whose name that code page cannot spell would lose its fonts.
    // A face whose file cannot be read, or is no whole font (cut short, something else), is left empty, and
    // its fonts are the built-in one: the library's reader trusts a font's tables and would read past them.
    struct FontFace {
        std::string path;
        std::string bytes;
    };
    FontFace regular{chooseFontFile(false, assetFontsTrusted), {}};
    FontFace bold{chooseFontFile(true, assetFontsTrusted), {}};
    for (FontFace* face : {&regular, &bold}) {
        if (face->path.empty() || !readAssetFile(face->path, face->bytes, kLargestFontFile) ||
            face->bytes.size() > static_cast<size_t>(INT32_MAX) ||
            !fontDataLooksWhole(reinterpret_cast<const unsigned char*>(face->bytes.data()), face->bytes.size())) {
            face->bytes.clear();
        }
    }
    struct FontSlot {
        ImFont** field;
        float size;
        const FontFace& face;
        const ImWchar* ranges;
    };
    // fontBody comes first and so becomes the atlas default.
    const FontSlot slots[] = {{&fontBody, 15.0f, regular, kNameRanges},
                              {&fontMedium, 18.0f, regular, kNameRanges},
                              {&fontBrand, 21.0f, bold, kWordRanges},
                              {&fontHeading, 27.0f, bold, kWordRanges},
                              {&fontDisplay, 34.0f, bold, kFigureRanges}};
    for (const FontSlot& slot : slots) {
        const std::string& bytes = slot.face.bytes;
        if (bytes.empty()) {
            *slot.field = atlas.AddFontDefault();
            continue;
        }
        const float pixels = fontPixelSize(slot.size, dpiScale);
        ImFontConfig config;
        config.OversampleH = fontOversampleH(pixels);
        config.OversampleV = 1;
        // Named as the library names a font it reads itself: the file's name and the size.
        const size_t cut = slot.face.path.find_last_of("\\/");
        std::snprintf(config.Name, sizeof(config.Name), "%s, %.0fpx",
                      slot.face.path.c_str() + (cut == std::string::npos ? 0 : cut + 1), pixels);
        // The atlas owns and frees its copy (once built, with releaseAtlasCopies).
        void* data = IM_ALLOC(bytes.size());
        std::memcpy(data, bytes.data(), bytes.size());
        *slot.field = atlas.AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), pixels, &config, slot.ranges);
    }

    if (fontBody == nullptr) {
        fontBody = atlas.AddFontDefault();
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

void App::buildFonts(ImFontAtlas& atlas) {
    loadFonts(atlas);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);  // the build, and the RGBA copy the renderer takes
    if (pixels != nullptr && atlas.IsBuilt()) {
        return;
    }
    // A font the reader refused after all: the built-in font alone, which always builds.
    atlas.Clear();
    fontBody = atlas.AddFontDefault();
    fontMedium = fontBrand = fontHeading = fontDisplay = fontBody;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
}

void releaseAtlasCopies(ImFontAtlas& atlas) {
    // The glyphs' places and metrics stay; the pixels (alpha and RGBA) and the font files read into memory
    // go. Nothing reads them again: the program never rebuilds its atlas or remakes the texture.
    atlas.ClearTexData();
    atlas.ClearInputData();
}
