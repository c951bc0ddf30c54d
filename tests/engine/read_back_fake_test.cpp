// Every command and Store-app record reads its state back from the stand-in tools: the states follow the
// machine, the Store packages are listed once for all fifteen, and a query that fails or runs out of time
// leaves Unknown, never a guess.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/detect.h"
#include "engine/read_back.h"
#include "fakes/fake_system.h"
#include "fakes/fake_tools.h"

namespace {

using enum TweakState;

class ReadBackStates : public ::testing::Test {
protected:
    ReadBackStates() {
        fake::resetSystem();
        fake::resetProcesses();
        catalog.load();
    }
    ~ReadBackStates() override { fake::resetProcesses(); }

    std::map<std::string, TweakState> readAll() {
        refreshStates(catalog);
        readBackStates(catalog, readBackIndices(catalog), std::chrono::seconds(5));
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

TEST_F(ReadBackStates, OneStoreListingForEveryStoreRecordWithTheTimeLimitGiven) {
    fake::useToolShell();
    readAll();
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    const auto listings = std::count_if(calls.begin(), calls.end(), [](const fake::ProcessCall& call) {
        return call.arguments.find(L"Get-AppxPackage | ForEach-Object") != std::wstring::npos;
    });
    EXPECT_EQ(listings, 1);
    for (const fake::ProcessCall& call : calls) {
        EXPECT_EQ(call.options.timeLimit, std::chrono::seconds(5)) << call.program;
        EXPECT_TRUE(call.options.applicationPath.starts_with(L"C:\\Windows\\System32\\")) << call.program;
    }
}

TEST_F(ReadBackStates, AQueryThatFailsOrRunsOutOfTimeLeavesUnknown) {
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        if (call.program == L"netsh.exe") {
            return fake::ProcessReply{"", -1, true};  // ran past its limit
        }
        if (call.program == L"powershell.exe") {
            return fake::ProcessReply{"", 0};  // printed nothing, as Wine's PowerShell does
        }
        if (call.program == L"schtasks.exe") {
            return fake::ProcessReply{"\r\n\"x\",\"N/A\",\"Bereit\"\r\n", 0};  // another language
        }
        return fake::ProcessReply{"", 9009};  // powercfg: no such program
    });
    for (const auto& [id, state] : readAll()) {
        EXPECT_EQ(static_cast<int>(state), static_cast<int>(Unknown)) << id;
    }
}

}  // namespace
