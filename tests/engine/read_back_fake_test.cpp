// Every command and Store-app record reads its state back from what Windows reports of it (the stand-in
// tools' machine, the Task Scheduler and the power scheme's API over the same machine): the states follow the
// machine, a pass over all of them starts one PowerShell and nothing else, a setting only administrators may
// read says so without rights, and a read that fails or runs out of time leaves Unknown, never a guess.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/detect.h"
#include "engine/read_back.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_system.h"
#include "fakes/fake_tools.h"

namespace {

using enum TweakState;

class ReadBackStates : public ::testing::Test {
protected:
    ReadBackStates() {
        fake::resetSystem();
        fake::resetProcesses();
        fake::resetElevation();
        catalog.load();
    }
    ~ReadBackStates() override {
        fake::resetProcesses();
        fake::resetElevation();
        fake::useToolShell();
    }

    std::map<std::string, TweakState> readAll(bool elevated = true) {
        refreshStates(catalog);
        ReadBackOptions options;
        options.timeLimit = std::chrono::seconds(5);
        options.elevated = elevated;
        readBackStates(catalog, readBackIndices(catalog), options);
        std::map<std::string, TweakState> states;
        for (size_t i = 0; i < catalog.tweaks.size(); ++i) {
            if (catalog.tweaks[i].kind != TweakKind::Registry && catalog.tweaks[i].kind != TweakKind::Service) {
                states[catalog.tweaks[i].id] = catalog.stateOf(i);
            }
        }
        return states;
    }

    TweakCatalog catalog;
};

TEST_F(ReadBackStates, FollowTheMachine) {
    struct Case {
        const char* what;
        void (*change)(fake::ToolMachine&);
        std::map<std::string, TweakState> expected;  // only the records the case is about
    } cases[] = {
        {"a fresh machine",
         [](fake::ToolMachine&) {},
         {{"high_performance_power_plan", NotApplied},
          {"gpu_preference_high_perf", NotApplied},
          {"telemetry_scheduled_tasks", NotApplied},
          {"tcp_autotuning_normal", Applied},
          {"tcp_ecn_off", Applied},
          {"nic_power_management_off", NotApplied},
          {"disable_smbv1", Applied},
          {"remove_bing_news", NotApplied},
          {"remove_family_safety", NotApplied},
          {"flush_dns_reset_stack", Unknown}}},
        {"a tuned machine",
         [](fake::ToolMachine& m) {
             m.activeScheme = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
             for (auto& [task, status] : m.tasks) {
                 status = "Disabled";
             }
             m.autoTuningLevel = "disabled";
             m.ecnCapability = "enabled";
             m.smb1State = "Enabled";
             m.adapters = {{"{4d36e972-e325-11ce-bfc1-08002be10318}", "Disabled"},
                           {"{11111111-2222-3333-4444-555555555555}", "Unsupported"}};
             m.packages.erase("Microsoft.BingNews");
         },
         {{"high_performance_power_plan", Applied},
          {"telemetry_scheduled_tasks", Applied},
          {"tcp_autotuning_normal", NotApplied},
          {"tcp_ecn_off", NotApplied},
          {"disable_smbv1", NotApplied},
          {"nic_power_management_off", Applied},
          {"remove_bing_news", Applied},
          {"remove_bing_weather", NotApplied}}},
        {"SMB1 removed with its payload", [](fake::ToolMachine& m) { m.smb1State = "Absent"; },
         {{"disable_smbv1", Applied}}},
        {"tasks this Windows lacks, and one still on",
         [](fake::ToolMachine& m) {
             m.tasks.clear();
             m.tasks["\\Microsoft\\Windows\\Customer Experience Improvement Program\\UsbCeip"] = "Ready";
         },
         {{"telemetry_scheduled_tasks", NotApplied}}},
        // Nothing of what they switch is on this machine: not applicable here, never drift.
        {"no task at all, no adapter to switch",
         [](fake::ToolMachine& m) {
             m.tasks.clear();
             m.adapters = {{"{11111111-2222-3333-4444-555555555555}", "Unsupported"}};
         },
         {{"telemetry_scheduled_tasks", NotApplicable}, {"nic_power_management_off", NotApplicable}}},
        // Access denied is no proof that a task is gone: the others being off does not make the tweak in
        // effect, and the denied one is never taken for missing.
        {"a task that may not be read",
         [](fake::ToolMachine& m) {
             for (auto& [task, status] : m.tasks) {
                 status = "Disabled";
             }
             m.tasks.begin()->second = "Denied";
         },
         {{"telemetry_scheduled_tasks", Unknown}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::ToolMachine machine = fake::defaultToolMachine();
        c.change(machine);
        fake::useToolShell(machine);
        const std::map<std::string, TweakState> states = readAll();
        for (const auto& [id, expected] : c.expected) {
            EXPECT_EQ(static_cast<int>(states.at(id)), static_cast<int>(expected)) << id;
        }
    }
}

// The whole pass, as start-up, a batch's end, qel list and qel check --applied run it: one PowerShell with the
// time limit given, started by its full path, and no other child; the tasks and the scheme are read in this
// process.
TEST_F(ReadBackStates, APassOverEveryRecordStartsOnePowerShellAndNothingElse) {
    fake::useToolShell();
    readAll();
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].program, L"powershell.exe");
    EXPECT_EQ(calls[0].options.timeLimit, std::chrono::seconds(5));
    EXPECT_TRUE(calls[0].options.applicationPath.starts_with(L"C:\\Windows\\System32\\"));
    for (const wchar_t* part : {L"Get-NetTCPSetting", L"Win32_OptionalFeature", L"Get-NetAdapterPowerManagement",
                                L"Get-AppxPackage"}) {
        EXPECT_NE(calls[0].arguments.find(part), std::wstring::npos) << part;
    }
    EXPECT_EQ(calls[0].arguments.find(L"Win32_PowerPlan"), std::wstring::npos) << "the API answered";

    // Where the power scheme's API does not answer (Wine's), the same script asks WMI for it too.
    fake::clearProcessCalls();
    fake::ToolMachine machine = fake::defaultToolMachine();
    machine.activeScheme = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
    fake::useToolShell(machine);
    fake::setPowerSchemeApiAnswers(false);
    const std::map<std::string, TweakState> states = readAll();
    EXPECT_EQ(static_cast<int>(states.at("high_performance_power_plan")), static_cast<int>(Applied));
    ASSERT_EQ(fake::processCalls().size(), 1u);
    EXPECT_NE(fake::processCalls()[0].arguments.find(L"Win32_PowerPlan"), std::wstring::npos);

    // Records read in this process alone start nothing at all.
    fake::clearProcessCalls();
    fake::useToolShell();
    ReadBackOptions options;
    options.elevated = true;
    readBackStates(catalog,
                   {catalog.indexOf("telemetry_scheduled_tasks"), catalog.indexOf("high_performance_power_plan")},
                   options);
    EXPECT_TRUE(fake::processCalls().empty());
}

// Windows shows the adapters' power saving to administrators only; every other setting reads without rights.
TEST_F(ReadBackStates, WithoutRightsOnlyTheAdaptersNeedAnAdministrator) {
    fake::ToolMachine machine = fake::defaultToolMachine();
    machine.smb1State = "Enabled";
    fake::useToolShell(machine);
    const std::map<std::string, TweakState> states = readAll(false);
    EXPECT_EQ(static_cast<int>(states.at("nic_power_management_off")), static_cast<int>(NeedsAdmin));
    EXPECT_EQ(static_cast<int>(states.at("disable_smbv1")), static_cast<int>(NotApplied)) << "Win32_OptionalFeature";
    EXPECT_EQ(static_cast<int>(states.at("tcp_ecn_off")), static_cast<int>(Applied));
    EXPECT_EQ(static_cast<int>(states.at("telemetry_scheduled_tasks")), static_cast<int>(NotApplied));
    EXPECT_EQ(static_cast<int>(states.at("remove_bing_news")), static_cast<int>(NotApplied));
    ASSERT_EQ(fake::processCalls().size(), 1u);
    EXPECT_EQ(fake::processCalls()[0].arguments.find(L"Get-NetAdapter"), std::wstring::npos)
        << "the part that would fail is not asked";

    // Unsaid, the process's own token decides.
    fake::setProcessElevated(false);
    EXPECT_EQ(static_cast<int>(readBack(catalog.tweaks[static_cast<size_t>(catalog.indexOf("nic_power_management_off"))])
                                   .state),
              static_cast<int>(NeedsAdmin));
    fake::setProcessElevated(true);
    EXPECT_EQ(static_cast<int>(readBack(catalog.tweaks[static_cast<size_t>(catalog.indexOf("nic_power_management_off"))])
                                   .state),
              static_cast<int>(NotApplied));
}

TEST_F(ReadBackStates, AScriptThatFailsOrRunsOutOfTimeLeavesUnknown) {
    const fake::ProcessReply replies[] = {
        {"", -1, true},  // ran past its limit
        {"", 0},         // printed nothing, as Wine's PowerShell does
        {"Tcp=Internet\tNormal\tDisabled\r\nqel-ok=Tcp\r\n", 1},  // exited with an error
    };
    for (const fake::ProcessReply& reply : replies) {
        fake::useToolShell();
        fake::setProcessResponder([reply](const fake::ProcessCall&) { return reply; });
        for (const auto& [id, state] : readAll()) {
            const bool inProcess = id == "telemetry_scheduled_tasks" || id.starts_with("high_performance") ||
                                   id.starts_with("gpu_preference");
            if (!inProcess) {
                EXPECT_EQ(static_cast<int>(state), static_cast<int>(Unknown)) << id;
            }
        }
    }
}

}  // namespace
