// The catalog's own operations: loading the records, looking them up by id, and the small questions every
// room asks about a record (its category's name, whether applying it needs administrator rights).
#include "catalog/tweak.h"

void TweakCatalog::load() {
    tweaks.clear();
    buildCatalog(tweaks);
    // Sized once here and never again: the batch worker rewrites the entries in place while the UI reads them.
    states = std::vector<std::atomic<int32_t>>(tweaks.size());
    for (auto& state : states) {
        state.store(static_cast<int32_t>(TweakState::Unknown), std::memory_order_relaxed);
    }
}

int TweakCatalog::indexOf(std::string_view id) const {
    for (size_t i = 0; i < tweaks.size(); ++i) {
        if (tweaks[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const char* categoryName(int32_t category) {
    switch (category) {
        case 0:
            return "Privacy";
        case 1:
            return "Performance";
        case 2:
            return "Gaming";
        case 3:
            return "Network";
        case 4:
            return "Debloat";
        case 5:
            return "Startup";
        default:
            return "All";
    }
}

namespace {

// A current-user registry record normally needs no rights, but a command line that also writes a
// machine-wide value (#16 sets the HKLM Game DVR policy next to its own HKCU values) would fail half-way
// in an unelevated process, leaving only the user's values changed.
bool writesMachineKeys(const Tweak& t) {
    for (const std::string* line : {&t.applyCommand, &t.revertCommand}) {
        if (line->find("HKLM\\") != std::string::npos || line->find("HKEY_LOCAL_MACHINE") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool needsElevation(const Tweak& t) {
    if (t.kind == TweakKind::Registry && t.hive == RegistryHive::HKCU) {
        return writesMachineKeys(t);
    }
    return true;
}

bool isDeleteMarker(std::string_view data) {
    return data.empty() || data == "delete value" || data == "delete";
}
