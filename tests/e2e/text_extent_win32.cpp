// Where the ink of a line of text lies when Dear ImGui draws it, so an end-to-end test can tell from a
// screenshot which text the program drew: qel_text_extent FONT.ttf PIXEL-SIZE TEXT prints the left and right
// edge of the drawn glyphs, in pixels from the point the text is drawn at. The font goes into the atlas as
// the program loads its fonts (the same oversampling and glyph ranges).
#include <cstdio>
#include <cstdlib>

#include "imgui.h"
#include "imgui_internal.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qel_text_extent FONT.ttf PIXEL-SIZE TEXT\n");
        return 2;
    }
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig config;
    config.OversampleH = 3;
    config.OversampleV = 2;
    static const ImWchar glyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
    ImFont* font = io.Fonts->AddFontFromFileTTF(argv[1], static_cast<float>(std::atof(argv[2])), &config, glyphRanges);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (font == nullptr) {
        std::fprintf(stderr, "qel_text_extent: cannot load %s\n", argv[1]);
        return 3;
    }
    // As ImFont::RenderText walks a line: each visible glyph's quad starts at its X0 and ends at its X1 from
    // the pen, and the pen moves on by the glyph's advance.
    float pen = 0.0f;
    float left = 1e9f;
    float right = -1e9f;
    for (const char* p = argv[3]; *p != '\0';) {
        unsigned int c = 0;
        p += ImTextCharFromUtf8(&c, p, nullptr);
        const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(c));
        if (glyph == nullptr) {
            continue;
        }
        if (glyph->Visible) {
            left = left < pen + glyph->X0 ? left : pen + glyph->X0;
            right = right > pen + glyph->X1 ? right : pen + glyph->X1;
        }
        pen += glyph->AdvanceX;
    }
    std::printf("%.1f %.1f\n", left, right);
    ImGui::DestroyContext();
    return 0;
}
