#include "catalog/read_back.h"

#include <string_view>

#include "base/wide_text.h"
#include "catalog/command_steps.h"

namespace {

// Every script stops at its first error, so a read that failed half-way never prints the end line.
constexpr wchar_t kStopOnError[] = L"$ErrorActionPreference = 'Stop'; ";

// The records read back by what they are, not by their kind: several share a form. The value that means
// "in effect" comes from the record itself where its lines or data say it (the scheme its apply line sets,
// the TCP level of its enabled data).
struct Row {
    std::string_view id;
    ReadBackForm form;
    const char* row;
    const char* subject;
};
constexpr Row kRows[] = {
    {"telemetry_scheduled_tasks", ReadBackForm::ScheduledTasks, "", ""},
    {"high_performance_power_plan", ReadBackForm::ActivePowerScheme, "", ""},
    {"gpu_preference_high_perf", ReadBackForm::ActivePowerScheme, "", ""},
    {"tcp_autotuning_normal", ReadBackForm::TcpGlobal, "Receive Window Auto-Tuning Level", ""},
    {"tcp_ecn_off", ReadBackForm::TcpGlobal, "ECN Capability", ""},
    {"nic_power_management_off", ReadBackForm::AdapterPowerSaving, "Adapter", ""},
    {"disable_smbv1", ReadBackForm::OptionalFeature, "State", "SMB1Protocol"},
    {"flush_dns_reset_stack", ReadBackForm::OneTimeAction, "", ""},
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

std::wstring featureScript(const std::string& feature) {
    return kStopOnError + (L"$f = Get-WindowsOptionalFeature -Online -FeatureName " + toWide(feature) +
                           L"; 'State=' + $f.State; '" + toWide(kReadBackEnd) + L"'");
}

std::wstring adapterScript() {
    // Each physical adapter by its interface GUID, which stays put and prints the same in every code page.
    return kStopOnError + (L"Get-NetAdapter -Physical | ForEach-Object { $m = $_ | Get-NetAdapterPowerManagement; "
                           L"'Adapter=' + $_.InterfaceGuid + [char]9 + $m.AllowComputerToTurnOffDevice }; '" +
                           toWide(kReadBackEnd) + L"'");
}

}  // namespace

std::wstring storePackagesScript() {
    return kStopOnError +
           (L"Get-AppxPackage | ForEach-Object { 'Package=' + $_.Name }; '" + toWide(kReadBackEnd) + L"'");
}

ReadBack readBackOf(const Tweak& t) {
    ReadBack readBack;
    if (t.kind == TweakKind::AppRemoval) {
        readBack.form = ReadBackForm::StorePackage;
        readBack.script = storePackagesScript();
        readBack.row = "Package";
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
    readBack.row = row->row;
    readBack.subject = row->subject;
    switch (row->form) {
        case ReadBackForm::ActivePowerScheme:
            readBack.program = L"powercfg.exe";
            readBack.arguments = L"/getactivescheme";
            readBack.inEffect = lastWord(t.applyCommand);
            break;
        case ReadBackForm::ScheduledTasks:
            readBack.program = L"schtasks.exe";
            readBack.arguments = L"/query /tn \"{task}\" /fo csv /nh";
            readBack.tasks = switchedTasks(t.applyCommand);
            readBack.inEffect = "Disabled";
            break;
        case ReadBackForm::TcpGlobal:
            readBack.program = L"netsh.exe";
            readBack.arguments = L"int tcp show global";
            readBack.subject = tcpSetting(t.applyCommand);
            readBack.inEffect = t.enabledData;
            break;
        case ReadBackForm::OptionalFeature:
            readBack.script = featureScript(readBack.subject);
            readBack.inEffect = "Disabled";
            break;
        case ReadBackForm::AdapterPowerSaving:
            readBack.script = adapterScript();
            readBack.inEffect = "Disabled";
            break;
        default:
            break;
    }
    return readBack;
}
