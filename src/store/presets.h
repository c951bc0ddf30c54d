// The user's presets: named lists of tweak ids in one text file, "\presets.txt" in the data folder. Read
// once at start-up and written in full after every change the presets page makes.
//
// One preset per line: the name, a TAB, the ids joined by "," (possibly none), an LF. Names and ids are
// written as they are. Lines read back are tolerant: one trailing CR is stripped, and empty lines and lines
// without a TAB are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/preset.h"

// The largest presets file that is read: hundreds of presets of the whole catalog. A longer file is damaged
// and reads as no presets, rather than as one allocation of its whole size.
inline constexpr size_t kPresetsMaxBytes = 4 * 1024 * 1024;

// The presets in the file, in file order; empty when there is no file, it cannot be read or it is damaged.
std::vector<Preset> loadPresets();

// Writes the whole list in one step: a temporary file in the data folder replaces the presets file, so a
// crash, a power loss or a refused write leaves the old file whole. False when the file was not replaced;
// the caller's list is then ahead of the file until the next save that succeeds.
bool savePresets(const std::vector<Preset>& presets);

// The file's text and back, without touching the disk.
std::vector<Preset> parsePresets(std::string_view text);
std::string formatPresets(const std::vector<Preset>& presets);
