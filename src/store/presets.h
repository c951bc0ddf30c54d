// The user's presets: named lists of tweak ids in one text file, "\presets.txt" in the data folder. Read at
// start-up; every change the presets page makes reads the file again, applies that one change to what the
// file holds now and writes the result, so that a preset another window saved meanwhile is kept.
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

// The largest presets file that is read: hundreds of presets of the whole catalog. A longer file is damaged:
// it is not read (rather than as one allocation of its whole size), and never replaced.
inline constexpr size_t kPresetsMaxBytes = 4 * 1024 * 1024;

struct LoadedPresets {
    // False when a file is there but could not be read (too long, held by another program, access denied):
    // its presets are unknown, and a write would destroy them.
    bool readable = true;
    // In file order; empty when there is no file or it could not be read.
    std::vector<Preset> presets;
};
LoadedPresets loadPresets();

// Writes the whole list in one step: a temporary file in the data folder replaces the presets file, so a
// crash, a power loss or a refused write leaves the old file whole. False when the file was not replaced.
bool savePresets(const std::vector<Preset>& presets);

// One change of the presets page, made against the file as it is now.
struct PresetsChange {
    bool readable = false;  // the file could be read (or there was none); nothing is written otherwise
    bool saved = false;     // the changed list replaced the file
    // The file's presets after the change when it was saved, as read when it was not (empty when unreadable).
    std::vector<Preset> presets;
};
// Saves the preset under its name: the file's presets of that name give way to it (in the place of the first
// of them), or it is added at the end.
PresetsChange savePresetByName(const Preset& preset);
// Removes every preset of that name from the file.
PresetsChange deletePresetByName(std::string_view name);

// The two changes on a list, without touching the disk.
std::vector<Preset> withPreset(std::vector<Preset> presets, const Preset& preset);
std::vector<Preset> withoutPreset(std::vector<Preset> presets, std::string_view name);

// The file's text and back, without touching the disk.
std::vector<Preset> parsePresets(std::string_view text);
std::string formatPresets(const std::vector<Preset>& presets);
