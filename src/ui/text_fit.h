// Cutting text to fit, without ever splitting a multi-byte UTF-8 character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "imgui.h"

// The longest length up to maxBytes that ends on a character boundary of the UTF-8 text.
size_t utf8PrefixLength(std::string_view text, size_t maxBytes);

// The text itself when it fits on one line of `width` in the font; otherwise its longest prefix, on a
// character boundary, that still fits with "..." appended, and the "..." after it.
std::string fitWithEllipsis(ImFont* font, float fontSize, std::string_view text, float width);
