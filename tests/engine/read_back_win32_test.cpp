// Read-backs under Wine: the stand-in tools in the prefix's system folder answer powercfg, schtasks, netsh and
// PowerShell as Windows would (and put their machine's tasks into Wine's own Task Scheduler, which the
// program reads through COM), the states follow what they report, a script that hangs ends at its time limit
// with Unknown, and command records come back exactly through cmd.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "engine/batch_job.h"
#include "engine/detect.h"
#include "engine/read_back.h"
#include "engine/task_scheduler.h"
#include "engine/tool_standins_win32.h"
#include "monitor/wmi_session.h"
#include "store/machine_folder.h"
#include "store/scoped_data_folder.h"

namespace {

using enum TweakState;

class ReadBackOnWine : public ::testing::Test {
protected:
    ReadBackOnWine() {
        catalog.load();
        DeleteFileW(machineUndoRecordPath(machineDataFolder(false)).c_str());
    }
    ~ReadBackOnWine() override { DeleteFileW(machineUndoRecordPath(machineDataFolder(false)).c_str()); }

    TweakState readOne(const char* id, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const int index = catalog.indexOf(id);
        ReadBackOptions options;
        options.timeLimit = limit;
        readBackStates(catalog, {index}, options);
        return catalog.stateOf(static_cast<size_t>(index));
    }

    ScopedDataFolder data;
    ToolStandIns standIns;
    TweakCatalog catalog;
};

TEST_F(ReadBackOnWine, EachFormReadsWhatTheToolReports) {
    tools::Machine machine = tools::freshMachine();
    standIns.setMachine(machine);
    const std::pair<const char*, TweakState> fresh[] = {
        {"high_performance_power_plan", NotApplied},
        {"telemetry_scheduled_tasks", NotApplied},
        {"tcp_autotuning_normal", Applied},
        {"tcp_ecn_off", Applied},
        {"disable_smbv1", Applied},
        {"nic_power_management_off", NotApplied},
        {"remove_bing_news", NotApplied},
    };
    for (const auto& [id, state] : fresh) {
        EXPECT_EQ(static_cast<int>(readOne(id)), static_cast<int>(state)) << id;
    }

    machine.activeScheme = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
    for (auto& [task, status] : machine.tasks) {
        status = "Disabled";
    }
    machine.ecnCapability = "enabled";
    machine.smb1State = "Enabled";
    machine.adapters.begin()->second = "Disabled";
    machine.packages.erase("Microsoft.BingNews");
    standIns.setMachine(machine);
    const std::pair<const char*, TweakState> tuned[] = {
        {"high_performance_power_plan", Applied},
        {"telemetry_scheduled_tasks", Applied},
        {"tcp_ecn_off", NotApplied},
        {"disable_smbv1", NotApplied},
        {"nic_power_management_off", Applied},
        {"remove_bing_news", Applied},
    };
    for (const auto& [id, state] : tuned) {
        EXPECT_EQ(static_cast<int>(readOne(id)), static_cast<int>(state)) << id;
    }
    // A pass over every record starts one PowerShell and no other tool: the tasks come from Wine's Task
    // Scheduler, and the power scheme (Wine's PowerGetActiveScheme answers nothing) from the same script.
    const std::string before = standIns.calls();
    readBackStates(catalog, readBackIndices(catalog));
    const std::string during = standIns.calls().substr(before.size());
    size_t starts = 0;
    for (size_t at = during.find('\n'); at != std::string::npos; at = during.find('\n', at + 1)) {
        ++starts;
    }
    EXPECT_EQ(starts, 1u) << during;
    EXPECT_TRUE(during.starts_with("powershell ")) << during;
}

// The Task Scheduler as far as Wine's taskschd.dll goes: a fixture task registered enabled, then disabled (by
// registering it again: Wine keeps no put_Enabled), read through the reader the read-back uses; deleted, it
// reads as missing, and so does a task in a folder that does not exist.
TEST_F(ReadBackOnWine, TheTaskSchedulerReaderSeesEnabledDisabledAndMissing) {
    const std::string task = "\\QelFixture\\Reader\\Task";
    const std::map<std::string, std::string> known = {{task, ""}};
    const std::vector<std::wstring> paths = {toWide(task), L"\\QelFixture\\Reader\\Other",
                                             L"\\QelNoSuchFolder\\Task"};
    ASSERT_TRUE(tools::mirrorTasks({{task, "Ready"}}, known));
    EXPECT_EQ(readScheduledTasks(paths),
              (std::vector<TaskReading>{TaskReading::Enabled, TaskReading::Missing, TaskReading::Missing}));
    ASSERT_TRUE(tools::mirrorTasks({{task, "Disabled"}}, known));
    EXPECT_EQ(readScheduledTasks(paths),
              (std::vector<TaskReading>{TaskReading::Disabled, TaskReading::Missing, TaskReading::Missing}));
    ASSERT_TRUE(tools::mirrorTasks({}, known));
    EXPECT_EQ(readScheduledTasks(paths),
              (std::vector<TaskReading>{TaskReading::Missing, TaskReading::Missing, TaskReading::Missing}));
}

// What Wine's WMI answers about optional features: nothing, for it has no Win32_OptionalFeature class. Under
// Wine the stand-in PowerShell answers the script's feature part; a script part with no line for the feature
// reads as "cannot tell", never as off.
TEST_F(ReadBackOnWine, WinesWmiHasNoOptionalFeatures) {
    WmiSession wmi;
    ASSERT_TRUE(wmi.connected());
    EXPECT_TRUE(wmi.column("SELECT Name, InstallState FROM Win32_OptionalFeature WHERE Name='SMB1Protocol'",
                           "InstallState")
                    .empty());
    EXPECT_FALSE(readingFromScript(readBackOf(catalog.tweaks[static_cast<size_t>(catalog.indexOf("disable_smbv1"))]),
                                   ScriptOutput("qel-ok=Feature\r\nqel-end\r\n"))
                     .answered);
}

TEST_F(ReadBackOnWine, AQueryThatHangsEndsAtItsTimeLimitWithUnknown) {
    standIns.hold(L"powershell", true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(static_cast<int>(readOne("tcp_ecn_off", std::chrono::milliseconds(1500))), static_cast<int>(Unknown));
    const auto took = std::chrono::steady_clock::now() - start;
    standIns.hold(L"powershell", false);
    EXPECT_GE(took, std::chrono::milliseconds(1500));
    EXPECT_LT(took, std::chrono::seconds(30)) << "the hung query was ended, not waited for";
}

TEST_F(ReadBackOnWine, CommandRecordsComeBackExactlyThroughTheirTools) {
    tools::Machine machine = tools::freshMachine();
    machine.activeScheme = "a1841308-3541-4fab-bc81-f71556f20b4a";  // Power saver, not the catalog's Balanced
    machine.tasks["\\Microsoft\\Windows\\Customer Experience Improvement Program\\Consolidator"] = "Disabled";
    machine.autoTuningLevel = "restricted";
    machine.smb1State = "Enabled";  // switched on again only by the revert's own restore
    machine.packages.erase("Microsoft.BingWeather");
    standIns.setMachine(machine);
    BatchOptions options;
    options.requestRestorePoint = false;
    for (const char* id : {"high_performance_power_plan", "telemetry_scheduled_tasks", "tcp_autotuning_normal",
                           "disable_smbv1", "remove_bing_news", "remove_bing_weather"}) {
        SCOPED_TRACE(id);
        // Weather is gone already: its apply reads so and skips, and its revert has nothing to put back.
        const bool gone = std::string_view(id) == "remove_bing_weather";
        const BatchOutcome applied = runBatch(catalog, {catalog.indexOf(id)}, BatchAction::Apply, options);
        ASSERT_EQ(applied.results.size(), 1u);
        ASSERT_EQ(applied.results[0].ok, !gone) << applied.results[0].message;
        const BatchOutcome reverted = runBatch(catalog, {catalog.indexOf(id)}, BatchAction::Revert, options);
        ASSERT_EQ(reverted.results.size(), 1u);
        ASSERT_EQ(reverted.results[0].ok, !gone) << reverted.results[0].message;
        EXPECT_EQ(reverted.results[0].skipped, gone);
    }
    EXPECT_TRUE(standIns.machine() == machine) << tools::save(standIns.machine());
    EXPECT_NE(standIns.calls().find("schtasks /Change /TN"), std::string::npos) << "applied through cmd.exe";
}

}  // namespace
