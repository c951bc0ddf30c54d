// Kept apart from pending_selection.cpp so that the file format does not pull in the catalog.
#include "catalog/tweak.h"
#include "store/pending_selection.h"

void stageKnownIds(const TweakCatalog& catalog, const std::vector<std::string>& ids, std::vector<uint8_t>& staged) {
    for (const std::string& id : ids) {
        const int index = catalog.indexOf(id);
        if (index >= 0 && static_cast<size_t>(index) < staged.size()) {
            staged[static_cast<size_t>(index)] = 1;
        }
    }
}

void stagePendingSelection(const TweakCatalog& catalog, std::vector<uint8_t>& staged) {
    stageKnownIds(catalog, takePendingSelection(), staged);
}
