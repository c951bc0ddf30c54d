#include "store/undo_origin.h"

#include <algorithm>
#include <optional>

#include "base/ascii_case.h"
#include "catalog/command_steps.h"
#include "catalog/setting_targets.h"

namespace {

// REG_SZ and REG_DWORD, the types the catalog's lines write.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegDword = 4;

uint32_t registryType(ValueType type) {
    return type == ValueType::Dword ? kRegDword : kRegSz;
}

// The catalog's records, built once: a record file is judged against the tweaks this program knows.
const std::vector<Tweak>& knownTweaks() {
    static const std::vector<Tweak> tweaks = [] {
        std::vector<Tweak> built;
        buildCatalog(built);
        return built;
    }();
    return tweaks;
}

const Tweak* tweakOf(std::string_view id) {
    const std::vector<Tweak>& tweaks = knownTweaks();
    const auto found = std::find_if(tweaks.begin(), tweaks.end(), [id](const Tweak& t) { return t.id == id; });
    return found == tweaks.end() ? nullptr : &*found;
}

bool sameValue(const RegistryOperation& op, const PriorRegistryValue& value) {
    return op.hive == value.hive && equalsIgnoringCase(op.keyPath, value.keyPath) &&
           equalsIgnoringCase(op.valueName, value.valueName);
}

// The type the tweak writes the value as (either line, or its fields), or nothing when it only deletes it.
std::optional<uint32_t> writtenType(const Tweak& t, const PriorRegistryValue& value) {
    if (t.applyCommand.empty() && t.revertCommand.empty()) {
        const bool written = !isDeleteMarker(t.enabledData) || !isDeleteMarker(t.defaultData);
        return written ? std::optional<uint32_t>(registryType(t.valueType)) : std::nullopt;
    }
    for (const std::string* line : {&t.applyCommand, &t.revertCommand}) {
        for (const RegistryOperation& op : parseRegistryLine(*line).operations) {
            if (op.action == RegistryAction::Write && sameValue(op, value)) {
                return registryType(op.type);
            }
        }
    }
    return std::nullopt;
}

bool registryFits(const PriorRegistryValue& value, const Tweak& t) {
    if (t.kind != TweakKind::Registry) {
        return false;
    }
    const std::vector<RegistryOperation> touched = touchedRegistryValues(t);
    if (std::none_of(touched.begin(), touched.end(), [&value](const RegistryOperation& op) { return sameValue(op, value); })) {
        return false;
    }
    // The account's own values come back in whatever type they had: the account could give them any type
    // itself. A machine-wide value is written back with administrator rights, so only in the type the tweak
    // writes it as.
    if (!value.present || value.hive == RegistryHive::HKCU) {
        return true;
    }
    const std::optional<uint32_t> type = writtenType(t, value);
    return !type || *type == value.type;
}

bool settingFits(const UndoPrior& prior, const Tweak& t) {
    if (t.kind == TweakKind::Registry || t.kind == TweakKind::Service) {
        return false;
    }
    const SettingKey key = settingKeyOf(prior);
    const std::vector<SettingTarget> targets = settingTargets(t);
    // The adapters are the machine's, named by their GUIDs, which the revert checks: a target without one is
    // every adapter's.
    return std::any_of(targets.begin(), targets.end(), [&key](const SettingTarget& target) {
        return sameSetting(target.key, key) || (target.key.kind == SettingKind::AdapterPower &&
                                                key.kind == SettingKind::AdapterPower && target.key.path.empty());
    });
}

}  // namespace

UndoOrigin originOf(const UndoPrior& prior) {
    return belongsToUser(prior) ? UndoOrigin::UserFile : UndoOrigin::MachineFile;
}

bool priorFitsTweak(const UndoPrior& prior, const Tweak& t) {
    if (const auto* value = std::get_if<PriorRegistryValue>(&prior)) {
        return registryFits(*value, t);
    }
    if (const auto* service = std::get_if<PriorService>(&prior)) {
        return t.kind == TweakKind::Service && equalsIgnoringCase(service->name, t.serviceName);
    }
    return settingFits(prior, t);
}

bool recordFitsTweak(const UndoEntry& entry, const Tweak& t) {
    return entry.id == t.id && priorFitsTweak(entry.prior, t);
}

std::vector<UndoRecord> fittingRecords(std::vector<UndoRecord> records) {
    for (UndoRecord& record : records) {
        std::erase_if(record.holds, [&record](const UndoHold& hold) {
            const Tweak* t = tweakOf(hold.tweakId);
            return t == nullptr || !priorFitsTweak(record.prior, *t);
        });
    }
    std::erase_if(records, [](const UndoRecord& r) { return r.holds.empty(); });
    return records;
}

std::vector<UndoRecord> believableRecords(std::vector<UndoRecord> records, UndoOrigin origin) {
    std::erase_if(records, [origin](const UndoRecord& r) { return originOf(r.prior) != origin; });
    return fittingRecords(std::move(records));
}

std::vector<UndoEntry> believableEntries(std::vector<UndoEntry> entries, UndoOrigin origin) {
    std::erase_if(entries, [origin](const UndoEntry& e) {
        const Tweak* t = tweakOf(e.id);
        return originOf(e) != origin || t == nullptr || !recordFitsTweak(e, *t);
    });
    return entries;
}
