// Read-backs as real child processes under Wine: the stand-in tools in the prefix's system folder answer
// powercfg, schtasks, netsh and PowerShell as Windows would, the states follow what they report, a query that
// hangs ends at its time limit with Unknown, and command records come back exactly through cmd.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "engine/batch_job.h"
#include "engine/detect.h"
#include "engine/read_back.h"
#include "engine/tool_standins_win32.h"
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
        readBackStates(catalog, {index}, limit);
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
    // One listing of the Store packages for every Store record.
    const std::string before = standIns.calls();
    readBackStates(catalog, readBackIndices(catalog), std::chrono::seconds(60));
    const std::string during = standIns.calls().substr(before.size());
    size_t listings = 0;
    for (size_t at = during.find("Get-AppxPackage | ForEach-Object"); at != std::string::npos;
         at = during.find("Get-AppxPackage | ForEach-Object", at + 1)) {
        ++listings;
    }
    EXPECT_EQ(listings, 1u);
}

TEST_F(ReadBackOnWine, AQueryThatHangsEndsAtItsTimeLimitWithUnknown) {
    standIns.hold(L"netsh", true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(static_cast<int>(readOne("tcp_ecn_off", std::chrono::milliseconds(1500))), static_cast<int>(Unknown));
    const auto took = std::chrono::steady_clock::now() - start;
    standIns.hold(L"netsh", false);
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
