#include "cli/plan.h"

#include <algorithm>

#include "engine/detect.h"
#include "store/presets.h"
#include "store/share_code.h"

namespace {

// The ids a request names, or an error when its code or preset cannot be used.
std::vector<std::string> requestedIds(const CliRequest& request, std::string& error) {
    if (request.code) {
        Preset decoded;
        if (!decodeShareCode(*request.code, decoded)) {
            error = "that is not a share code with at least one id (qelset:NAME:ID,ID,...)";
            return {};
        }
        return decoded.ids;
    }
    if (request.preset) {
        // Names may repeat in the window's list; an unattended run never guesses which one was meant.
        const LoadedPresets loaded = loadPresets();
        if (!loaded.readable) {
            error = "the presets file is there but could not be read";
            return {};
        }
        const std::vector<Preset>& presets = loaded.presets;
        const auto named = [&](const Preset& p) { return p.name == *request.preset; };
        const auto count = std::count_if(presets.begin(), presets.end(), named);
        if (count == 0) {
            error = "no preset is called \"" + *request.preset + "\"";
            return {};
        }
        if (count > 1) {
            error = std::to_string(count) + " presets are called \"" + *request.preset +
                    "\"; delete all but one of them in the window";
            return {};
        }
        return std::find_if(presets.begin(), presets.end(), named)->ids;
    }
    return request.ids;
}

}  // namespace

TweakChoice chooseTweaks(const TweakCatalog& catalog, const CliRequest& request) {
    TweakChoice choice;
    const std::vector<std::string> ids = requestedIds(request, choice.error);
    std::vector<uint8_t> chosen(catalog.tweaks.size(), 0);
    for (const std::string& id : ids) {
        const int index = catalog.indexOf(id);
        if (index < 0) {
            if (std::find(choice.unknownIds.begin(), choice.unknownIds.end(), id) == choice.unknownIds.end()) {
                choice.unknownIds.push_back(id);
            }
            continue;
        }
        chosen[static_cast<size_t>(index)] = 1;
    }
    // Catalog order, as the window runs a batch, whatever order the ids came in.
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i] != 0) {
            choice.indices.push_back(static_cast<int>(i));
        }
    }
    return choice;
}

std::vector<int> BatchPlan::toRun() const {
    std::vector<int> indices;
    for (const PlannedTweak& t : tweaks) {
        if (t.run) {
            indices.push_back(t.index);
        }
    }
    return indices;
}

std::vector<int> BatchPlan::needingRights(const TweakCatalog& catalog) const {
    std::vector<int> indices;
    for (const PlannedTweak& t : tweaks) {
        if (t.run && needsElevation(catalog.tweaks[static_cast<size_t>(t.index)])) {
            indices.push_back(t.index);
        }
    }
    return indices;
}

BatchPlan planBatch(const TweakCatalog& catalog, const std::vector<int>& indices, BatchAction action) {
    const TweakState settled = action == BatchAction::Apply ? TweakState::Applied : TweakState::NotApplied;
    BatchPlan plan;
    for (const int index : indices) {
        PlannedTweak planned;
        planned.index = index;
        planned.before = detectState(catalog.tweaks[static_cast<size_t>(index)]);
        planned.run = planned.before != settled;
        plan.tweaks.push_back(planned);
    }
    return plan;
}
