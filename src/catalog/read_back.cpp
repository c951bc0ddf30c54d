#include "catalog/read_back.h"

#include <string_view>

#include "base/wide_text.h"
#include "catalog/command_steps.h"

namespace {

// The records read back by what they are, not by their kind: several share a form. The value that means
// "in effect" comes from the record itself where its lines or data say it (the scheme its apply line sets,
// the TCP level of its enabled data).
struct Row {
    std::string_view id;
    ReadBackForm form;
    const char* subject;
};
constexpr Row kRows[] = {
    {"telemetry_scheduled_tasks", ReadBackForm::ScheduledTasks, ""},
    {"high_performance_power_plan", ReadBackForm::ActivePowerScheme, ""},
    {"gpu_preference_high_perf", ReadBackForm::ActivePowerScheme, ""},
    {"tcp_autotuning_normal", ReadBackForm::TcpGlobal, ""},
    {"tcp_ecn_off", ReadBackForm::TcpGlobal, ""},
    {"nic_power_management_off", ReadBackForm::AdapterPowerSaving, ""},
    {"disable_smbv1", ReadBackForm::OptionalFeature, "SMB1Protocol"},
    {"flush_dns_reset_stack", ReadBackForm::OneTimeAction, ""},
};

// The words of every step of a line, flattened: what the tools are given.
std::vector<std::vector<std::string>> stepWords(const std::string& line) {
    std::vector<std::vector<std::string>> out;
    for (const CommandStep& step : splitCommandSteps(line)) {
        out.push_back(commandWords(step.text));
    }
    return out;
}

// The task of every "schtasks /Change /TN NAME ..." step.
std::vector<std::string> switchedTasks(const std::string& line) {
    std::vector<std::string> tasks;
    for (const std::vector<std::string>& words : stepWords(line)) {
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i] == "/TN" || words[i] == "/tn") {
                tasks.push_back(words[i + 1]);
            }
        }
    }
    return tasks;
}

// The last word of the line: the scheme "powercfg /setactive GUID" makes active.
std::string lastWord(const std::string& line) {
    const std::vector<std::vector<std::string>> steps = stepWords(line);
    return steps.empty() || steps.back().empty() ? std::string() : steps.back().back();
}

// "autotuninglevel" of "netsh int tcp set global autotuninglevel=normal".
std::string tcpSetting(const std::string& line) {
    const std::string word = lastWord(line);
    return word.substr(0, word.find('='));
}

// One part of the script: its lines, then the mark that it read everything; a failure anywhere in it prints
// the failure mark instead, and the script goes on with the next part.
std::wstring guarded(const std::string& tag, const std::wstring& body) {
    const std::wstring t = toWide(tag);
    return L"try { " + body + L"; '" + toWide(kScriptPartRead) + L"=" + t + L"' } catch { '" +
           toWide(kScriptPartFailed) + L"=" + t + L"' }";
}

}  // namespace

std::wstring scriptPart(const std::string& tag, const std::vector<std::string>& features) {
    if (tag == kSchemeTag) {
        // The active plan's InstanceID, "Microsoft:PowerPlan\{GUID}".
        return guarded(tag, L"Get-CimInstance -Namespace root/cimv2/power -ClassName Win32_PowerPlan "
                            L"-Filter 'IsActive=TRUE' | ForEach-Object { 'Scheme=' + $_.InstanceID }");
    }
    if (tag == "Tcp") {
        // Every template with both settings by their enum names, which PowerShell never translates.
        return guarded(tag, L"Get-NetTCPSetting | ForEach-Object { 'Tcp=' + $_.SettingName + [char]9 + "
                            L"$_.AutoTuningLevelLocal + [char]9 + $_.EcnCapability }");
    }
    if (tag == "Feature") {
        // InstallState as its number (1 enabled, 2 disabled, 3 absent): Win32_OptionalFeature answers every
        // account, where Get-WindowsOptionalFeature needs an elevated one.
        std::wstring filter;
        for (const std::string& name : features) {
            filter += (filter.empty() ? L"" : L" OR ") + (L"Name='" + toWide(name) + L"'");
        }
        std::wstring quotedFilter;  // inside PowerShell's single quotes, where a quote is doubled
        for (const wchar_t c : filter) {
            quotedFilter += c;
            if (c == L'\'') {
                quotedFilter += L'\'';
            }
        }
        return guarded(tag, L"Get-CimInstance -ClassName Win32_OptionalFeature -Filter '" + quotedFilter +
                                L"' | ForEach-Object { 'Feature=' + $_.Name + [char]9 + $_.InstallState }");
    }
    if (tag == "Adapter") {
        // Each physical adapter by its interface GUID, which stays put and prints the same in every language.
        return guarded(tag, L"Get-NetAdapter -Physical | ForEach-Object { $m = $_ | Get-NetAdapterPowerManagement; "
                            L"'Adapter=' + $_.InterfaceGuid + [char]9 + $m.AllowComputerToTurnOffDevice }");
    }
    if (tag == "Package") {
        return guarded(tag, L"Get-AppxPackage | ForEach-Object { 'Package=' + $_.Name }");
    }
    return {};
}

std::wstring readBackScript(const std::vector<std::wstring>& parts) {
    // Errors stop a part at once (its catch says so); progress bars would only add noise to the output.
    std::wstring script = L"$ErrorActionPreference = 'Stop'; $ProgressPreference = 'SilentlyContinue'; ";
    for (const std::wstring& part : parts) {
        script += part + L"; ";
    }
    return script + L"'" + toWide(kReadBackEnd) + L"'";
}

ReadBack readBackOf(const Tweak& t) {
    ReadBack readBack;
    if (t.kind == TweakKind::AppRemoval) {
        readBack.form = ReadBackForm::StorePackage;
        readBack.tag = "Package";
        readBack.subject = t.packageName;
        readBack.inEffect = "absent";
        return readBack;
    }
    if (t.kind != TweakKind::Command && t.kind != TweakKind::TaskCommand) {
        return readBack;
    }
    const Row* row = nullptr;
    for (const Row& r : kRows) {
        if (r.id == t.id) {
            row = &r;
        }
    }
    if (row == nullptr) {
        // A command this table does not know has no state to read and nothing an undo could restore.
        readBack.form = ReadBackForm::OneTimeAction;
        return readBack;
    }
    readBack.form = row->form;
    readBack.subject = row->subject;
    switch (row->form) {
        case ReadBackForm::ActivePowerScheme:
            readBack.inEffect = lastWord(t.applyCommand);
            break;
        case ReadBackForm::ScheduledTasks:
            readBack.tasks = switchedTasks(t.applyCommand);
            readBack.inEffect = "Disabled";
            break;
        case ReadBackForm::TcpGlobal:
            readBack.tag = "Tcp";
            readBack.subject = tcpSetting(t.applyCommand);
            readBack.inEffect = t.enabledData;
            break;
        case ReadBackForm::OptionalFeature:
            readBack.tag = "Feature";
            readBack.inEffect = "Disabled";
            break;
        case ReadBackForm::AdapterPowerSaving:
            readBack.tag = "Adapter";
            readBack.inEffect = "Disabled";
            readBack.readableByAdminsOnly = true;
            break;
        default:
            break;
    }
    return readBack;
}
