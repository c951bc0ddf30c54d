// Detection never trusts the program's own records: the machine is the only truth. Every system error folds
// into NotApplied (registry) or Unknown (service), so detection as a whole cannot fail.
#include "engine/detect.h"

#include <algorithm>

#include "base/wide_text.h"
#include "catalog/read_back.h"
#include "engine/system_access.h"

namespace {

// Reads the value as a DWORD or as a string, as valueType says, and compares it with enabledData.
// A false return from the read counts as the value not being there.
TweakState detectRegistry(const Tweak& t) {
    const std::wstring key = toWide(t.keyPath);
    const std::wstring name = toWide(t.regValue);
    if (t.valueType == ValueType::Dword) {
        uint32_t live = 0;
        const bool present = regReadDword(t.hive, key, name, live);
        // A delete-marker enabledData means the tweak is in effect when the value is gone: a
        // present value gives NotApplied and an absent one gives Applied.
        if (isDeleteMarker(t.enabledData)) {
            return present ? TweakState::NotApplied : TweakState::Applied;
        }
        if (!present) {
            return TweakState::NotApplied;
        }
        // Compared as numbers, after enabledData is parsed, not as text.
        return live == parseDwordData(t.enabledData) ? TweakState::Applied : TweakState::NotApplied;
    }
    std::wstring live;
    const bool present = regReadString(t.hive, key, name, live);
    if (isDeleteMarker(t.enabledData)) {
        return present ? TweakState::NotApplied : TweakState::Applied;
    }
    if (!present) {
        return TweakState::NotApplied;
    }
    // An exact comparison, case included, with enabledData widened to UTF-16.
    return live == toWide(t.enabledData) ? TweakState::Applied : TweakState::NotApplied;
}

}  // namespace

TweakState detectState(const Tweak& t) {
    switch (t.kind) {
        case TweakKind::Registry:
            return detectRegistry(t);
        case TweakKind::Service: {
            const int32_t live = serviceQueryStartType(toWide(t.serviceName));
            // -1 means the start type could not be read. Only a service the manager reports Absent
            // is NotApplicable; any other failure stays Unknown.
            if (live == -1) {
                return servicePresence(toWide(t.serviceName)) == RegistryPresence::Absent ? TweakState::NotApplicable
                                                                                          : TweakState::Unknown;
            }
            // Both sides are start types, with enabledData parsed into one before the comparison.
            return live == parseStartType(t.enabledData) ? TweakState::Applied : TweakState::NotApplied;
        }
        default:
            return TweakState::Unknown;
    }
}

std::string notApplicableReason(const Tweak& t) {
    // The read-back form is checked first, so the service wording is used only for records without
    // a task or adapter read-back.
    switch (readBackOf(t).form) {
        case ReadBackForm::ScheduledTasks:
            return "Not on this machine: none of its scheduled tasks exists here.";
        case ReadBackForm::AdapterPowerSaving:
            return "Not on this machine: no network adapter here has a power-saving setting.";
        default:
            break;
    }
    if (t.kind == TweakKind::Service) {
        return "Not on this machine: the service " + t.serviceName + " does not exist here.";
    }
    return "Not on this machine.";
}

void refreshStates(TweakCatalog& catalog) {
    // states was sized by load() and is never resized, so a reader on another thread never sees it move.
    const size_t count = std::min(catalog.tweaks.size(), catalog.states.size());
    for (size_t i = 0; i < count; ++i) {
        const Tweak& t = catalog.tweaks[i];
        // Records with a read-back are marked Checking here instead of being detected. Each slot
        // is stored relaxed, so no order across slots is promised.
        const TweakState state = hasReadBack(t) ? TweakState::Checking : detectState(t);
        catalog.states[i].store(static_cast<int32_t>(state), std::memory_order_relaxed);
    }
}
