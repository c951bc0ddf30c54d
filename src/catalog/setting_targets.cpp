/*
 * Works out, from each catalog record alone, the settings its apply leaves behind, and compares
 * those lists across the catalog. settingTargets picks the source by kind: a registry record's own
 * fields or its parsed apply line, a service's start type turned into a number, or the record's
 * read-back form for the other kinds. CatalogSettings builds every record's list once, in catalog
 * order; overlapsOf and conflictingTweaks then match one index against all the others with
 * sameSetting and setsDifferently. settingName, targetWords and shortTitle turn keys, targets and
 * titles into short phrases for sentences.
 */
#include "catalog/setting_targets.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "catalog/command_steps.h"
#include "catalog/read_back.h"

namespace {

SettingTarget registryTarget(const RegistryOperation& op) {
    SettingTarget target;
    target.key.kind = SettingKind::RegistryValue;
    target.key.hive = op.hive;
    target.key.path = op.keyPath;
    target.key.name = op.valueName;
    // A delete keeps no data, so two deletes of one value never differ because of leftover text.
    target.absent = op.action == RegistryAction::Delete;
    target.type = op.type;
    target.data = target.absent ? std::string() : op.data;
    return target;
}

// Hive keeps its default and name stays empty; sameSetting ignores both for every kind but
// RegistryValue.
SettingTarget target(SettingKind kind, std::string path, std::string data) {
    SettingTarget t;
    t.key.kind = kind;
    t.key.path = std::move(path);
    t.data = std::move(data);
    return t;
}

std::vector<SettingTarget> registryTargets(const Tweak& t) {
    std::vector<SettingTarget> targets;
    // With no apply line, the fields name exactly one value; a delete marker in enabledData turns
    // it into a delete.
    if (t.applyCommand.empty()) {
        // Written directly from the fields: the one value they name.
        RegistryOperation op;
        op.action = isDeleteMarker(t.enabledData) ? RegistryAction::Delete : RegistryAction::Write;
        op.hive = t.hive;
        op.keyPath = t.keyPath;
        op.valueName = t.regValue;
        op.type = t.valueType;
        op.data = t.enabledData;
        targets.push_back(registryTarget(op));
        return targets;
    }
    for (const RegistryOperation& op : parseRegistryLine(t.applyCommand).operations) {
        const SettingTarget next = registryTarget(op);
        // A line that names a value twice leaves it as its last step does.
        const auto same = std::find_if(targets.begin(), targets.end(),
                                       [&next](const SettingTarget& s) { return sameSetting(s.key, next.key); });
        if (same != targets.end()) {
            *same = next;
        } else {
            targets.push_back(next);
        }
    }
    return targets;
}

std::vector<SettingTarget> readBackTargets(const Tweak& t) {
    const ReadBack rb = readBackOf(t);
    std::vector<SettingTarget> targets;
    switch (rb.form) {
        case ReadBackForm::ActivePowerScheme:
            // Scheme GUIDs are stored in lower case; schemeName and the comparisons match them
            // without regard to case anyway.
            targets.push_back(target(SettingKind::PowerScheme, "", loweredAscii(rb.inEffect)));
            break;
        case ReadBackForm::ScheduledTasks:
            // One target per task, each with the same in-effect word, so sharing any single task
            // counts as an overlap.
            for (const std::string& task : rb.tasks) {
                targets.push_back(target(SettingKind::ScheduledTask, task, rb.inEffect));
            }
            break;
        case ReadBackForm::TcpGlobal:
            targets.push_back(target(SettingKind::TcpGlobal, rb.subject, rb.inEffect));
            break;
        case ReadBackForm::OptionalFeature:
            targets.push_back(target(SettingKind::OptionalFeature, rb.subject, rb.inEffect));
            break;
        case ReadBackForm::AdapterPowerSaving:
            targets.push_back(target(SettingKind::AdapterPower, "", rb.inEffect));
            break;
        case ReadBackForm::StorePackage:
            targets.push_back(target(SettingKind::StorePackage, rb.subject, rb.inEffect));
            break;
        default:
            break;  // a one-time action leaves nothing set
    }
    return targets;
}

// The well-known power plans by their GUIDs; another plan is named by its GUID.
std::string schemeName(const std::string& guid) {
    if (equalsIgnoringCase(guid, "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c")) {
        return "High performance";
    }
    if (equalsIgnoringCase(guid, "381b4222-f694-41f0-9685-ff5bb260df2e")) {
        return "Balanced";
    }
    if (equalsIgnoringCase(guid, "a1841308-3541-4fab-bc81-f71556f20b4a")) {
        return "Power saver";
    }
    return guid;
}

}  // namespace

bool sameSetting(const SettingKey& a, const SettingKey& b) {
    if (a.kind != b.kind) {
        return false;
    }
    // There is only one active power plan, so any two PowerScheme keys match. Registry keys also
    // need the same hive, compared exactly. The other kinds match on path alone, so two adapter
    // targets with empty paths are one setting.
    switch (a.kind) {
        case SettingKind::RegistryValue:
            return a.hive == b.hive && equalsIgnoringCase(a.path, b.path) && equalsIgnoringCase(a.name, b.name);
        case SettingKind::PowerScheme:
            return true;
        default:
            return equalsIgnoringCase(a.path, b.path);
    }
}

bool isPerUser(const SettingKey& key) {
    return (key.kind == SettingKind::RegistryValue && key.hive == RegistryHive::HKCU) ||
           key.kind == SettingKind::StorePackage;
}

std::vector<SettingTarget> settingTargets(const Tweak& t) {
    switch (t.kind) {
        case TweakKind::Registry:
            return registryTargets(t);
        case TweakKind::Service:
            // The start type is stored as its decimal number, so records that spell one start type
            // differently still compare equal when parseStartType reads both as the same number.
            return {target(SettingKind::ServiceStart, t.serviceName, std::to_string(parseStartType(t.enabledData)))};
        default:
            return readBackTargets(t);
    }
}

bool setsDifferently(const SettingTarget& a, const SettingTarget& b) {
    // A delete differs from any write, but two deletes agree.
    if (a.absent || b.absent) {
        return a.absent != b.absent;
    }
    if (a.key.kind != SettingKind::RegistryValue) {
        return !equalsIgnoringCase(a.data, b.data);
    }
    if (a.type != b.type) {
        return true;
    }
    // A Dword is compared as the number parseDwordData reads, so "0" against "2" differs. Any
    // other type compares its text exactly, and a type mismatch always differs.
    return a.type == ValueType::Dword ? parseDwordData(a.data) != parseDwordData(b.data) : a.data != b.data;
}

CatalogSettings::CatalogSettings(const std::vector<Tweak>& tweaks) {
    // Exactly one list per tweak, empty for one-time actions, so targets[i] always belongs to
    // tweaks[i].
    targets.reserve(tweaks.size());
    for (const Tweak& t : tweaks) {
        targets.push_back(settingTargets(t));
    }
}

std::vector<TweakOverlap> CatalogSettings::overlapsOf(size_t index) const {
    std::vector<TweakOverlap> overlaps;
    // An index past the catalog gets no overlaps instead of reading out of range.
    if (index >= targets.size()) {
        return overlaps;
    }
    for (size_t other = 0; other < targets.size(); ++other) {
        if (other == index) {
            continue;
        }
        bool shares = false;
        bool differently = false;
        // Every pair of targets is checked, so one record can share several settings with another;
        // one differing pair marks the whole overlap as differing. For example, a service set to 3
        // by one record and to 4 by another gives differently = true.
        for (const SettingTarget& theirs : targets[other]) {
            for (const SettingTarget& mine : targets[index]) {
                if (sameSetting(mine.key, theirs.key)) {
                    shares = true;
                    differently = differently || setsDifferently(mine, theirs);
                }
            }
        }
        if (shares) {
            overlaps.push_back({static_cast<int>(other), differently});
        }
    }
    return overlaps;
}

std::vector<int> CatalogSettings::conflictingTweaks(size_t index) const {
    std::vector<int> conflicting;
    for (const TweakOverlap& overlap : overlapsOf(index)) {
        if (overlap.differently) {
            conflicting.push_back(overlap.other);
        }
    }
    return conflicting;
}

std::vector<TweakOverlap> overlapsOf(const std::vector<Tweak>& tweaks, size_t index) {
    // Each call parses the whole catalog again; repeated questions are cheaper through one kept
    // CatalogSettings.
    return CatalogSettings(tweaks).overlapsOf(index);
}

std::vector<int> conflictingTweaks(const std::vector<Tweak>& tweaks, size_t index) {
    return CatalogSettings(tweaks).conflictingTweaks(index);
}

std::string settingName(const SettingKey& key) {
    switch (key.kind) {
        case SettingKind::RegistryValue:
            return key.name;
        case SettingKind::ServiceStart:
            return key.path;
        case SettingKind::PowerScheme:
            return "The power plan";
        case SettingKind::ScheduledTask:
            // Keeps the text after the last backslash; with none, npos + 1 wraps to 0 and the
            // whole path is used. For example, "\A\B\Task" gives "The task Task".
            return "The task " + key.path.substr(key.path.find_last_of('\\') + 1);
        case SettingKind::TcpGlobal:
            return "TCP " + key.path;
        case SettingKind::OptionalFeature:
            return key.path;
        case SettingKind::AdapterPower:
            return "The adapters' power saving";
        case SettingKind::StorePackage:
            return key.path;
    }
    // Reached only for a kind value outside the listed enumerators.
    return key.path;
}

std::string targetWords(const SettingTarget& target) {
    switch (target.key.kind) {
        case SettingKind::RegistryValue:
            return target.absent ? "removed" : target.data;
        case SettingKind::ServiceStart: {
            const int32_t start = parseStartType(target.data);
            // Only 4, 3 and 2 get words; any other start type is printed as its stored number.
            return start == 4 ? "disabled" : start == 3 ? "on Manual" : start == 2 ? "automatic" : target.data;
        }
        case SettingKind::PowerScheme:
            return schemeName(target.data);
        // Fixed words: these tweaks only ever turn their setting off or remove it, whatever the
        // data says.
        case SettingKind::OptionalFeature:
            return "off";
        case SettingKind::AdapterPower:
            return "off";
        case SettingKind::StorePackage:
            return "removed";
        default:
            return loweredAscii(target.data);
    }
}

std::string shortTitle(const Tweak& t) {
    std::string title = t.title;
    // Only a title that ends in ")" is trimmed, at its last " (", so "Disable Windows Insider
    // Service (wisvc)" loses "(wisvc)". "Set SysMain (Superfetch/Prefetch) to Manual" stays whole.
    // The open > 0 check keeps a title that begins with " (" from becoming empty.
    if (title.size() > 2 && title.back() == ')') {
        const size_t open = title.rfind(" (");
        if (open != std::string::npos && open > 0) {
            title.resize(open);
        }
    }
    return title;
}
