// Kept apart from pending_selection.cpp so that the file format does not pull in the catalog.
#include "catalog/tweak.h"
#include "store/data_folder.h"
#include "store/pending_selection.h"

void stagePendingSelection(const TweakCatalog& catalog, std::vector<uint8_t>& staged) {
    stagePendingSelection(catalog, staged, pendingSelectionPath());
}

void stagePendingSelection(const TweakCatalog& catalog, std::vector<uint8_t>& staged, const std::wstring& path) {
    for (const std::string& id : takePendingSelection(path)) {
        const int index = catalog.indexOf(id);
        if (index >= 0 && static_cast<size_t>(index) < staged.size()) {
            staged[static_cast<size_t>(index)] = 1;
        }
    }
}
