// The catalog's own operations: loading the records, looking them up by id, and the small questions every
// room asks about a record (its category's name, whether applying it needs administrator rights).
#include "catalog/tweak.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "catalog/command_steps.h"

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

WindowsEffect TweakCatalog::effectOf(size_t index) const {
    const Tweak& t = tweaks[index];
    // A Store app reads Applied when it is absent.
    const bool absent = t.kind == TweakKind::AppRemoval && stateOf(index) == TweakState::Applied;
    return effectOn(t.scope, windows, absent);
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

bool needsElevation(const Tweak& t) {
    if (t.kind != TweakKind::Registry) {
        return true;
    }
    // A current-user record needs no rights only when every value its lines touch is the user's own: #16
    // also sets a machine-wide Game DVR policy next to its HKCU values, and without rights it would change
    // the user's values and then fail half-way. A step that is not a registry write of ours could touch
    // anything, so it needs rights too, and so does a user policy, which only administrators may write.
    bool understood = true;
    const std::vector<RegistryOperation> values = touchedRegistryValues(t, &understood);
    return !understood || std::any_of(values.begin(), values.end(), [](const RegistryOperation& op) {
               return op.hive != RegistryHive::HKCU || isUserPolicyKey(op.keyPath);
           });
}

bool isUserPolicyKey(std::string_view keyPath) {
    // HKCU\Software\Policies belongs to the account, but Windows lets only administrators (and Group Policy)
    // write it: a standard user may read a policy, never set it for themself.
    constexpr std::string_view kPolicies = "Software\\Policies";
    return keyPath.size() >= kPolicies.size() && equalsIgnoringCase(keyPath.substr(0, kPolicies.size()), kPolicies) &&
           (keyPath.size() == kPolicies.size() || keyPath[kPolicies.size()] == '\\');
}

bool isDeleteMarker(std::string_view data) {
    return data.empty() || data == "delete value" || data == "delete";
}
