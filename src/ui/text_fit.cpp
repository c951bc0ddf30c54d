/*
 * Shortens text to a pixel width or a byte count without cutting inside a UTF-8 sequence.
 * utf8PrefixLength works on bytes alone. fitWithEllipsis measures with the font, walks the
 * characters with Dear ImGui's UTF-8 decoder, and returns the text unchanged when it already fits.
 */
#include "ui/text_fit.h"

#include <cfloat>

#include "imgui_internal.h"

namespace {

// Bytes of the form 10xxxxxx continue a multi-byte sequence. Any other byte starts a character.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

float lineWidth(ImFont* font, float fontSize, std::string_view text) {
    return font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

}  // namespace

size_t utf8PrefixLength(std::string_view text, size_t maxBytes) {
    if (maxBytes >= text.size()) {
        return text.size();
    }
    size_t length = maxBytes;
    // Steps back to the lead byte of the character that would be split. For "aé" (61 C3 A9) with
    // maxBytes 2, text[2] is a continuation byte, so the length drops to 1 and keeps "a".
    while (length > 0 && isContinuationByte(text[length])) {
        --length;
    }
    return length;
}

std::string fitWithEllipsis(ImFont* font, float fontSize, std::string_view text, float width) {
    if (lineWidth(font, fontSize, text) <= width) {
        return std::string(text);
    }
    // Negative when width is narrower than "...". In that case the first character already
    // overflows and the result is "..." alone.
    const float room = width - lineWidth(font, fontSize, "...");
    // One walk over the characters, adding their advances the way the font measures a line, keeps the
    // longest whole-character prefix that leaves room for the "...".
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Advances are stored at the font's own size, so they are scaled to the requested size.
    const float scale = fontSize / font->FontSize;
    const char* cursor = begin;
    const char* fits = begin;
    float used = 0.0f;
    while (cursor < end) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, cursor, end);
        // A sequence the decoder rejects ends the walk, and the prefix found so far is kept.
        if (length <= 0) {
            break;
        }
        if (c != '\r') {
            used += font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
        }
        if (used > room) {
            break;
        }
        cursor += length;
        fits = cursor;
    }
    // `fits` only ever moves past whole characters, so the cut always falls on a boundary.
    return std::string(begin, static_cast<size_t>(fits - begin)) + "...";
}
