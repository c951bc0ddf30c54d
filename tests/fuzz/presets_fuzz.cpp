// Any presets file, as a hand edit, another program or a damaged disk may leave it: it loads into presets
// that keep the line structure, and saving them gives a file that loads back as the same names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "store/presets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<Preset> presets = parsePresets(text);
    for (const Preset& preset : presets) {
        FUZZ_CHECK(preset.name.find_first_of("\t\n") == std::string::npos);
        for (const std::string& id : preset.ids) {
            FUZZ_CHECK(!id.empty() && id.find_first_of(",\n") == std::string::npos);
        }
    }
    const std::vector<Preset> reloaded = parsePresets(formatPresets(presets));
    FUZZ_CHECK(reloaded.size() == presets.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        FUZZ_CHECK(reloaded[i].name == presets[i].name);
    }
    return 0;
}
