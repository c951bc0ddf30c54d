// Reading what a tweak is about to change. Nothing here writes to the machine.
#include "engine/undo_capture.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "engine/detect.h"
#include "engine/system_access.h"

namespace {

// How many leading components of the key path exist: all of them when the key does. -1 when it could not
// be told.
int presentKeyDepth(RegistryHive hive, const std::string& keyPath) {
    // For "A\B\C", keys holds "A", "A\B" and "A\B\C", so a present key gives 3; a failed read of
    // the whole key gives -1.
    const std::vector<std::string> keys = keyAncestry(keyPath);
    const RegistryPresence whole = regKeyPresence(hive, toWide(keyPath));
    if (whole != RegistryPresence::Absent) {
        return whole == RegistryPresence::Present ? static_cast<int>(keys.size()) : -1;
    }
    // Only an absent key sends the walk up its ancestors, top down and short of the key. With "A"
    // present and "A\B" absent the result is 1, and restoring then removes "A\B\C" and "A\B" if
    // they are empty.
    for (size_t depth = 0; depth + 1 < keys.size(); ++depth) {
        const RegistryPresence part = regKeyPresence(hive, toWide(keys[depth]));
        if (part != RegistryPresence::Present) {
            return part == RegistryPresence::Absent ? static_cast<int>(depth) : -1;
        }
    }
    // Every ancestor exists; only the last component is missing.
    return static_cast<int>(keys.size()) - 1;
}

bool readRegistry(const Tweak& t, const std::string& takenAt, PriorState& prior) {
    bool understood = true;
    const std::vector<RegistryOperation> values = touchedRegistryValues(t, &understood);
    if (!understood) {
        return false;  // a step of its lines could change something this program cannot name
    }
    for (const RegistryOperation& op : values) {
        PriorRegistryValue value;
        value.hive = op.hive;
        value.keyPath = op.keyPath;
        value.valueName = op.valueName;
        // The depth lets restoring remove only the keys the apply created; when it cannot be told,
        // the whole capture fails.
        const int depth = presentKeyDepth(op.hive, op.keyPath);
        if (depth < 0) {
            return false;
        }
        value.presentKeyDepth = static_cast<size_t>(depth);
        RegistryRawValue raw;
        // Type and bytes are kept raw so the value can be written back exactly; an absent value
        // stays present=false and is deleted on restore.
        switch (regReadRaw(op.hive, toWide(op.keyPath), toWide(op.valueName), raw)) {
            case RegistryPresence::Present:
                value.present = true;
                value.type = raw.type;
                value.bytes = std::move(raw.bytes);
                break;
            case RegistryPresence::Absent:
                break;
            case RegistryPresence::Failed:
                return false;
        }
        prior.entries.push_back(UndoEntry{t.id, takenAt, std::move(value)});
    }
    // Reached only when every value was read: a failure above returns early, and readPriorState
    // then drops the entries already pushed.
    prior.stateBefore = detectState(t);
    return true;
}

bool readService(const Tweak& t, const std::string& takenAt, PriorState& prior) {
    ServiceStartConfig config;
    if (!serviceQueryStartConfig(toWide(t.serviceName), config)) {
        return false;
    }
    prior.entries.push_back(
        UndoEntry{t.id, takenAt, PriorService{t.serviceName, config.startType, config.delayedAutoStart}});
    // Applied when the current start type is the one the tweak sets; delayed start is recorded but
    // not compared.
    prior.stateBefore =
        config.startType == parseStartType(t.enabledData) ? TweakState::Applied : TweakState::NotApplied;
    return true;
}

}  // namespace

// These words are stored in each PriorSetting, and restorePriorState keeps only the entries whose
// word matches the tweak's current form; a form without a case gets the empty word.
const char* settingKind(ReadBackForm form) {
    switch (form) {
        case ReadBackForm::ActivePowerScheme:
            return "scheme";
        case ReadBackForm::ScheduledTasks:
            return "task";
        case ReadBackForm::TcpGlobal:
            return "tcp";
        case ReadBackForm::OptionalFeature:
            return "feature";
        case ReadBackForm::AdapterPowerSaving:
            return "adapter";
        case ReadBackForm::StorePackage:
            return "package";
        default:
            return "";
    }
}

namespace {

bool readSetting(const Tweak& t, const std::string& takenAt, const ReadBackOptions& options,
                 const ReadBackReading* known, PriorState& prior) {
    // A reading passed in is used as it is, so the setting is not queried twice.
    const ReadBackReading reading = known != nullptr ? *known : readBack(t, options);
    if (!reading.answered) {
        return false;
    }
    const char* what = settingKind(readBackOf(t).form);
    for (const ReadBackValue& v : reading.values) {
        prior.entries.push_back(UndoEntry{t.id, takenAt, PriorSetting{what, v.subject, v.value}});
    }
    // prior is still empty here, so this tests for a reading without values. The placeholder's
    // "none" is not "Enabled" and fails every "was there" test, so restoring it runs no tool.
    if (prior.entries.empty()) {
        // No adapter that Windows may power down: the record still says that nothing was switched.
        prior.entries.push_back(UndoEntry{t.id, takenAt, PriorSetting{what, "", "none"}});
    }
    prior.stateBefore = reading.state;
    return true;
}

}  // namespace

// The hive must match exactly; key path and value name compare ignoring ASCII case, as registry
// names do.
bool touchedBy(const std::vector<RegistryOperation>& touched, const PriorRegistryValue& value) {
    return std::any_of(touched.begin(), touched.end(), [&value](const RegistryOperation& op) {
        return op.hive == value.hive && equalsIgnoringCase(op.keyPath, value.keyPath) &&
               equalsIgnoringCase(op.valueName, value.valueName);
    });
}

bool wasTaskEnabled(std::string_view value) {
    // Compared with case included; anything else, such as the "none" placeholder, counts as off.
    return value == "Enabled" || value == "Ready" || value == "Running" || value == "Queued";
}

std::vector<std::string> keyAncestry(const std::string& keyPath) {
    std::vector<std::string> keys;
    // Each backslash ends one prefix and the whole path is added last, so the result is never
    // empty.
    for (size_t at = keyPath.find('\\'); at != std::string::npos; at = keyPath.find('\\', at + 1)) {
        keys.push_back(keyPath.substr(0, at));
    }
    keys.push_back(keyPath);
    return keys;
}

PriorState readPriorState(const Tweak& t, const std::string& takenAt, const ReadBackOptions& options,
                          const ReadBackReading* known) {
    PriorState prior;
    if (isOneTimeAction(t)) {
        prior.read = true;
        return prior;
    }
    switch (t.kind) {
        case TweakKind::Registry:
            prior.read = readRegistry(t, takenAt, prior);
            break;
        case TweakKind::Service:
            prior.read = readService(t, takenAt, prior);
            break;
        default:
            prior.read = readSetting(t, takenAt, options, known, prior);
            break;
    }
    // Entries pushed before a failing read are dropped, so a caller never keeps a partial capture.
    if (!prior.read) {
        prior.entries.clear();
    }
    return prior;
}
