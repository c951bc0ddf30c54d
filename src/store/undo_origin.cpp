#include "store/undo_origin.h"

#include <algorithm>
#include <optional>

#include "base/ascii_case.h"
#include "catalog/command_steps.h"
#include "catalog/read_back.h"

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

bool settingFits(const PriorSetting& setting, const Tweak& t) {
    const ReadBack rb = readBackOf(t);
    if (setting.what != settingKind(rb.form)) {
        return false;
    }
    switch (rb.form) {
        case ReadBackForm::ScheduledTasks:
            return std::find(rb.tasks.begin(), rb.tasks.end(), setting.subject) != rb.tasks.end();
        case ReadBackForm::AdapterPowerSaving:
            return true;  // the adapters are the machine's, named by their GUIDs, which the revert checks
        default:
            return equalsIgnoringCase(setting.subject, rb.subject);
    }
}

}  // namespace

UndoOrigin originOf(const UndoEntry& entry) {
    return belongsToUser(entry) ? UndoOrigin::UserFile : UndoOrigin::MachineFile;
}

bool recordFitsTweak(const UndoEntry& entry, const Tweak& t) {
    if (entry.id != t.id) {
        return false;
    }
    if (const auto* value = std::get_if<PriorRegistryValue>(&entry.prior)) {
        return registryFits(*value, t);
    }
    if (const auto* service = std::get_if<PriorService>(&entry.prior)) {
        return t.kind == TweakKind::Service && equalsIgnoringCase(service->name, t.serviceName);
    }
    return settingFits(std::get<PriorSetting>(entry.prior), t);
}

std::vector<UndoEntry> believableEntries(std::vector<UndoEntry> entries, UndoOrigin origin) {
    const auto unbelievable = [origin](const UndoEntry& e) {
        const Tweak* t = tweakOf(e.id);
        return originOf(e) != origin || t == nullptr || !recordFitsTweak(e, *t);
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), unbelievable), entries.end());
    return entries;
}
