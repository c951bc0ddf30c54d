#include "store/presets.h"

#include <algorithm>

#include "store/data_folder.h"
#include "store/file_io.h"
#include "store/text_lines.h"

std::vector<Preset> parsePresets(std::string_view text) {
    std::vector<Preset> presets;
    for (std::string_view line : splitDataLines(text)) {
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            continue;
        }
        // A preset whose ids are all gone still loads: it keeps its row until the user deletes it.
        presets.push_back(Preset{std::string(line.substr(0, tab)), splitList(line.substr(tab + 1), ',')});
    }
    return presets;
}

std::string formatPresets(const std::vector<Preset>& presets) {
    std::string text;
    for (const Preset& preset : presets) {
        text += preset.name;
        text.push_back('\t');
        for (size_t i = 0; i < preset.ids.size(); ++i) {
            if (i > 0) {
                text.push_back(',');
            }
            text += preset.ids[i];
        }
        text.push_back('\n');
    }
    return text;
}

LoadedPresets loadPresets() {
    std::string text;
    switch (readFileIfPresent(presetsFilePath(), text, kPresetsMaxBytes)) {
        case FileRead::Read:
            return LoadedPresets{true, parsePresets(text)};
        case FileRead::Missing:
            return LoadedPresets{true, {}};
        case FileRead::Unreadable:
            break;
    }
    return LoadedPresets{false, {}};
}

bool savePresets(const std::vector<Preset>& presets) {
    return replaceFileBytes(presetsFilePath(), formatPresets(presets));
}

std::vector<Preset> withPreset(std::vector<Preset> presets, const Preset& preset) {
    const auto sameName = [&](const Preset& p) { return p.name == preset.name; };
    const auto first = std::find_if(presets.begin(), presets.end(), sameName);
    if (first == presets.end()) {
        presets.push_back(preset);
        return presets;
    }
    *first = preset;
    presets.erase(std::remove_if(first + 1, presets.end(), sameName), presets.end());
    return presets;
}

std::vector<Preset> withoutPreset(std::vector<Preset> presets, std::string_view name) {
    presets.erase(std::remove_if(presets.begin(), presets.end(), [&](const Preset& p) { return p.name == name; }),
                  presets.end());
    return presets;
}

namespace {

// Reads the file, changes what it holds and writes that. Between the read and the replace another window
// could still save; that window's change is then lost, but only in that moment, not for the whole time
// between two saves.
template <typename Change>
PresetsChange changePresets(Change change) {
    PresetsChange result;
    LoadedPresets loaded = loadPresets();
    result.readable = loaded.readable;
    if (!loaded.readable) {
        return result;
    }
    std::vector<Preset> changed = change(loaded.presets);
    result.saved = savePresets(changed);
    result.presets = result.saved ? std::move(changed) : std::move(loaded.presets);
    return result;
}

}  // namespace

PresetsChange savePresetByName(const Preset& preset) {
    return changePresets([&](const std::vector<Preset>& presets) { return withPreset(presets, preset); });
}

PresetsChange deletePresetByName(std::string_view name) {
    return changePresets([&](const std::vector<Preset>& presets) { return withoutPreset(presets, name); });
}
