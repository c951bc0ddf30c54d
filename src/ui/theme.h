// The palette of the whole interface, as packed RGBA colours.
#pragma once

#include "imgui.h"

namespace palette {
inline constexpr ImU32 rootFill = IM_COL32(0, 0, 0, 255);
inline constexpr ImU32 barFill = IM_COL32(5, 5, 6, 255);
inline constexpr ImU32 inputFill = IM_COL32(8, 8, 9, 255);
inline constexpr ImU32 hoverFill = IM_COL32(22, 22, 24, 255);
inline constexpr ImU32 line = IM_COL32(42, 42, 42, 255);
inline constexpr ImU32 mutedText = IM_COL32(112, 112, 112, 255);
inline constexpr ImU32 secondaryText = IM_COL32(155, 155, 155, 255);
inline constexpr ImU32 primaryText = IM_COL32(237, 237, 237, 255);
inline constexpr ImU32 accent = IM_COL32(70, 85, 255, 255);
inline constexpr ImU32 accentHoverText = IM_COL32(129, 137, 255, 255);
inline constexpr ImU32 danger = IM_COL32(207, 18, 18, 255);
// Amber, for what the user should know before going on: a tweak Windows undid, a revert without a record.
inline constexpr ImU32 warning = IM_COL32(240, 166, 38, 255);

// The colour with its alpha replaced (0 to 255).
inline constexpr ImU32 withAlpha(ImU32 colour, unsigned alpha) {
    return (colour & ~IM_COL32_A_MASK) | ((alpha & 0xFFu) << IM_COL32_A_SHIFT);
}
}  // namespace palette
