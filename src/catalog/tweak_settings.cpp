/*
 * Turns a tweak record into the settings it changes and the values it leaves, for the apply and
 * for the catalog's revert. Registry records are read from their apply or revert line through
 * parseRegistryLine, or from the record's own hive, key and data fields when there is no line.
 * Services come from their start-type fields, and every other kind asks readBackOf what it reads.
 * catalogRevertSettingsOf keeps settingsOf's names for command kinds and replaces only the wanted
 * values.
 */
#include "catalog/tweak_settings.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "catalog/command_steps.h"
#include "catalog/read_back.h"
#include "catalog/registry_names.h"

namespace {

// A DWORD is shown in decimal whatever form the catalog wrote it in, so "0x10" reads "16"; a
// string keeps its text inside double quotes.
std::string registryText(ValueType type, const std::string& data) {
    return type == ValueType::Dword ? std::to_string(parseDwordData(data)) : "\"" + data + "\"";
}

// The values a registry record's line (apply or revert) leaves, or its fields' data without a line.
std::vector<TweakSetting> registrySettings(const Tweak& t, bool revert) {
    std::vector<TweakSetting> settings;
    const std::string& command = revert ? t.revertCommand : t.applyCommand;
    const RegistryLine line = parseRegistryLine(command);
    // With no line, or a line from which no operation was parsed, the setting is the record's
    // single value with its enabled or default data; a delete marker there reads as absent.
    if (command.empty() || line.operations.empty()) {
        const std::string& data = revert ? t.defaultData : t.enabledData;
        settings.push_back({registrySettingName(t.hive, t.keyPath, t.regValue),
                            isDeleteMarker(data) ? kAbsentValue : registryText(t.valueType, data)});
        return settings;
    }
    for (const RegistryOperation& op : line.operations) {
        const std::string name = registrySettingName(op.hive, op.keyPath, op.valueName);
        const bool absent = op.action == RegistryAction::Delete || (revert && isConsentValue(op.valueName));
        const std::string wanted = absent ? kAbsentValue : registryText(op.type, op.data);
        // A value written twice by one line ends as its last write says.
        const auto same = std::find_if(settings.begin(), settings.end(),
                                       [&](const TweakSetting& s) { return equalsIgnoringCase(s.setting, name); });
        // Names match ignoring case, so two spellings of one key are one setting. It keeps its
        // first position and takes the later write's value: a set followed by a delete leaves
        // "(absent)".
        if (same != settings.end()) {
            same->wanted = wanted;
        } else {
            settings.push_back({name, wanted});
        }
    }
    return settings;
}

}  // namespace

std::string registrySettingName(RegistryHive hive, const std::string& keyPath, const std::string& valueName) {
    return std::string(hiveName(hive)) + "\\" + keyPath + "\\" + valueName;
}

std::vector<TweakSetting> settingsOf(const Tweak& t) {
    switch (t.kind) {
        case TweakKind::Registry:
            return registrySettings(t, false);
        case TweakKind::Service:
            // The enabled data goes through parseStartType and then startTypeName, so "4" and
            // "disabled" both read "Disabled".
            return {{"service " + t.serviceName, startTypeName(parseStartType(t.enabledData))}};
        default:
            break;
    }
    const ReadBack rb = readBackOf(t);
    switch (rb.form) {
        case ReadBackForm::ActivePowerScheme:
            return {{"active power scheme", rb.inEffect}};
        case ReadBackForm::TcpGlobal:
            return {{"TCP setting " + rb.subject, rb.inEffect}};
        case ReadBackForm::OptionalFeature:
            return {{"optional feature " + rb.subject, rb.inEffect}};
        case ReadBackForm::AdapterPowerSaving:
            return {{"network adapters' power saving", rb.inEffect}};
        case ReadBackForm::StorePackage:
            return {{"Store package " + rb.subject, rb.inEffect}};
        // Each task gets its own setting with the same wanted text; a read-back with no tasks
        // gives an empty list.
        case ReadBackForm::ScheduledTasks: {
            std::vector<TweakSetting> tasks;
            for (const std::string& task : rb.tasks) {
                tasks.push_back({"scheduled task " + task, rb.inEffect});
            }
            return tasks;
        }
        // Any other read-back form names no setting, so a one-time action ends with an empty list.
        default:
            return {};
    }
}

std::vector<TweakSetting> catalogRevertSettingsOf(const Tweak& t) {
    if (t.kind == TweakKind::Registry) {
        return registrySettings(t, true);
    }
    if (t.kind == TweakKind::Service) {
        return {{"service " + t.serviceName, startTypeName(parseStartType(t.defaultData))}};
    }
    // The commands' reverts: the scheme or level their line sets, or the thing switched back on.
    std::vector<TweakSetting> settings = settingsOf(t);
    // Only the last word of the revert line's last step is used. With no steps or no words it is
    // empty, and every wanted text built from it below is empty too.
    const std::vector<CommandStep> steps = splitCommandSteps(t.revertCommand);
    const std::vector<std::string> words = steps.empty() ? std::vector<std::string>{} : commandWords(steps.back().text);
    const std::string last = words.empty() ? std::string() : words.back();
    for (TweakSetting& setting : settings) {
        switch (readBackOf(t).form) {
            case ReadBackForm::ActivePowerScheme:
                setting.wanted = last;
                break;
            case ReadBackForm::TcpGlobal:
                // This keeps the text after the first '=', so "level=normal" gives "normal". With
                // no '=', find gives npos, npos + 1 wraps to 0, and the whole word is kept.
                setting.wanted = last.substr(last.find('=') + 1);
                break;
            case ReadBackForm::ScheduledTasks:
                setting.wanted = "Ready";
                break;
            case ReadBackForm::StorePackage:
                setting.wanted = "present";
                break;
            // Optional features and the adapters' power saving revert to being on.
            default:
                setting.wanted = "Enabled";
                break;
        }
    }
    return settings;
}
