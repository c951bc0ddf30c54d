// Putting back what a tweak found. Registry values and services go back through their APIs, exactly as
// recorded; settings go back through the tool the record's own lines use, with every value checked before it
// reaches a command line, since a record file is outside text.
#include <algorithm>
#include <set>
#include <tuple>

#include "base/ascii_case.h"
#include "base/wide_text.h"
#include "catalog/command_steps.h"
#include "engine/command_runner.h"
#include "engine/read_back_output.h"
#include "engine/system_access.h"
#include "engine/undo_capture.h"

namespace {

constexpr char kRestored[] = "Put back what was there before it was applied.";
constexpr char kRegistryRefused[] = "Access denied (need admin?).";
constexpr char kServiceRefused[] = "Could not change service (need admin?).";
constexpr char kCommandFailed[] = "Command failed.";

ActionResult toolResult(int exitCode, std::string output) {
    if (exitCode == 0) {
        return {true, kRestored};
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r' || output.back() == ' ')) {
        output.pop_back();
    }
    return {false, output.empty() ? kCommandFailed : output};
}

ActionResult restoreRegistry(const Tweak& t, const std::vector<const PriorRegistryValue*>& values) {
    const std::vector<RegistryOperation> touched = touchedRegistryValues(t);
    bool ok = true;
    // Keys the apply created, as (hive, path, depth): removed once empty, deepest first, after every value.
    std::set<std::tuple<size_t, int32_t, std::string>> createdKeys;
    for (const PriorRegistryValue* value : values) {
        if (!touchedBy(touched, *value)) {
            continue;
        }
        const std::wstring key = toWide(value->keyPath);
        const std::wstring name = toWide(value->valueName);
        ok = (value->present ? regWriteRaw(value->hive, key, name, RegistryRawValue{value->type, value->bytes})
                             : regDeleteValue(value->hive, key, name)) &&
             ok;
        const std::vector<std::string> keys = keyAncestry(value->keyPath);
        for (size_t depth = value->presentKeyDepth + 1; depth <= keys.size(); ++depth) {
            createdKeys.insert({depth, static_cast<int32_t>(value->hive), keys[depth - 1]});
        }
    }
    for (auto it = createdKeys.rbegin(); it != createdKeys.rend(); ++it) {
        // Something written into a key since it was created keeps it: only an empty key goes.
        regDeleteKeyIfEmpty(static_cast<RegistryHive>(std::get<1>(*it)), toWide(std::get<2>(*it)));
    }
    return {ok, ok ? kRestored : kRegistryRefused};
}

ActionResult restoreService(const Tweak& t, const std::vector<const PriorService*>& services) {
    bool ok = true;
    for (const PriorService* service : services) {
        if (!equalsIgnoringCase(service->name, t.serviceName)) {
            continue;
        }
        const std::wstring name = toWide(t.serviceName);
        ok = serviceSetStartType(name, service->startType) && ok;
        if (service->delayedAutoStart) {
            ok = serviceSetDelayedAutoStart(name, *service->delayedAutoStart) && ok;
        }
    }
    return {ok, ok ? kRestored : kServiceRefused};
}

ActionResult restoreScheme(const std::vector<const PriorSetting*>& settings, std::chrono::milliseconds timeLimit) {
    if (settings.size() != 1 || !isSchemeGuid(settings.front()->value)) {
        return {false, kCommandFailed};
    }
    std::string output;
    return toolResult(
        runSystemTool(L"powercfg.exe", L"/setactive " + toWide(settings.front()->value), timeLimit, output), output);
}

ActionResult restoreTasks(const ReadBack& rb, const std::vector<const PriorSetting*>& settings,
                          std::chrono::milliseconds timeLimit) {
    // Only the tasks that were switched on are switched on again; one that was off, or missing, stays so.
    for (const PriorSetting* task : settings) {
        const bool enabled = wasTaskEnabled(task->value);
        const auto known = std::find(rb.tasks.begin(), rb.tasks.end(), task->subject);
        if (!enabled || known == rb.tasks.end()) {
            continue;
        }
        std::string output;
        const int exitCode =
            runSystemTool(L"schtasks.exe", L"/Change /TN \"" + toWide(*known) + L"\" /ENABLE", timeLimit, output);
        if (exitCode != 0) {
            return toolResult(exitCode, output);
        }
    }
    return {true, kRestored};
}

ActionResult restoreTcp(const ReadBack& rb, const std::vector<const PriorSetting*>& settings,
                        std::chrono::milliseconds timeLimit) {
    if (settings.size() != 1 || settings.front()->subject != rb.subject ||
        !isTcpLevel(rb.subject, settings.front()->value)) {
        return {false, kCommandFailed};
    }
    std::string output;
    const std::wstring arguments = L"int tcp set global " + toWide(rb.subject) + L"=" + toWide(settings.front()->value);
    return toolResult(runSystemTool(L"netsh.exe", arguments, timeLimit, output), output);
}

// The record's own revert line (it enables the feature or re-registers the package) when the entry says
// the thing was there before; nothing when it was not.
ActionResult restoreByRevertLine(const Tweak& t, const std::vector<const PriorSetting*>& settings,
                                 bool (*wasThere)(std::string_view)) {
    if (settings.empty()) {
        return {false, kCommandFailed};
    }
    const bool needed =
        std::any_of(settings.begin(), settings.end(), [wasThere](const PriorSetting* s) { return wasThere(s->value); });
    if (!needed) {
        return {true, kRestored};
    }
    // Enabling a feature or registering a package can take minutes: the catalog's own limit, not a query's.
    ActionResult result = runShellCommand(t.revertCommand, kCommandTimeLimit);
    if (result.ok) {
        result.message = kRestored;
    }
    return result;
}

ActionResult restoreAdapters(const std::vector<const PriorSetting*>& settings, std::chrono::milliseconds timeLimit) {
    std::wstring list;
    for (const PriorSetting* adapter : settings) {
        if (adapter->value != "Enabled") {
            continue;
        }
        if (!isSchemeGuid(adapter->subject)) {
            return {false, kCommandFailed};
        }
        list += (list.empty() ? L"'" : L", '") + toWide(adapter->subject) + L"'";
    }
    if (list.empty()) {
        return {true, kRestored};  // no adapter was allowed to power down before
    }
    // The cmdlet has no parameter for the property: each adapter's instance gets it set and goes back.
    const std::wstring script = L"$ErrorActionPreference = 'Stop'; $ids = @(" + list +
                                L"); Get-NetAdapter -Physical | Where-Object { $ids -contains $_.InterfaceGuid } | "
                                L"Get-NetAdapterPowerManagement | ForEach-Object { "
                                L"$_.AllowComputerToTurnOffDevice = 'Enabled'; $_ | Set-NetAdapterPowerManagement }";
    std::string output;
    return toolResult(runPowerShell(script, output, timeLimit), output);
}

}  // namespace

ActionResult restorePriorState(const Tweak& t, const std::vector<UndoEntry>& entries,
                               std::chrono::milliseconds timeLimit) {
    std::vector<const PriorRegistryValue*> values;
    std::vector<const PriorService*> services;
    std::vector<const PriorSetting*> settings;
    const ReadBack rb = readBackOf(t);
    const char* kind = settingKind(rb.form);
    for (const UndoEntry& e : entries) {
        if (e.id != t.id) {
            continue;
        }
        if (const auto* v = std::get_if<PriorRegistryValue>(&e.prior)) {
            values.push_back(v);
        } else if (const auto* s = std::get_if<PriorService>(&e.prior)) {
            services.push_back(s);
        } else if (const auto* setting = std::get_if<PriorSetting>(&e.prior);
                   setting != nullptr && setting->what == kind) {
            settings.push_back(setting);
        }
    }
    switch (t.kind) {
        case TweakKind::Registry:
            return restoreRegistry(t, values);
        case TweakKind::Service:
            return restoreService(t, services);
        default:
            break;
    }
    switch (rb.form) {
        case ReadBackForm::ActivePowerScheme:
            return restoreScheme(settings, timeLimit);
        case ReadBackForm::ScheduledTasks:
            return restoreTasks(rb, settings, timeLimit);
        case ReadBackForm::TcpGlobal:
            return restoreTcp(rb, settings, timeLimit);
        case ReadBackForm::OptionalFeature:
            return restoreByRevertLine(
                t, settings, [](std::string_view state) { return state.starts_with("Enable"); });
        case ReadBackForm::AdapterPowerSaving:
            return restoreAdapters(settings, timeLimit);
        case ReadBackForm::StorePackage:
            return restoreByRevertLine(
                t, settings, [](std::string_view presence) { return presence == "present"; });
        default:
            return {false, kCommandFailed};
    }
}
