#include "store/presets.h"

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

std::vector<Preset> loadPresets() {
    std::string text;
    if (!readFileBytes(presetsFilePath(), text, kPresetsMaxBytes)) {
        return {};
    }
    return parsePresets(text);
}

bool savePresets(const std::vector<Preset>& presets) {
    return replaceFileBytes(presetsFilePath(), formatPresets(presets));
}
