// The what's-new marker: "\changelog-v1_1.flag" in the data folder exists once the user has dismissed the
// overlay of this release. Only its existence counts; a marker that is empty or holds other text is seen.
#pragma once

#include <string_view>

// What the marker holds: 9 bytes, no terminator, no line end.
inline constexpr std::string_view kChangelogFlagText = "v1.0-beta";

// The marker exists (GetFileAttributesW finds something at its path).
bool changelogSeen();

// Creates or replaces the marker. A failure is silent: the overlay then shows again at the next start.
void writeChangelogFlag();
