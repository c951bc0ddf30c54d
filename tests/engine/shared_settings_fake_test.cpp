// Tweaks that share a setting, on the native stand-ins: every group of the catalog applied in every order, in
// one batch and in separate ones, and reverted in every order. Each row says what it did, what it kept and
// why, and after the last revert every setting the group touches is byte for byte as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "catalog/command_steps.h"
#include "catalog/read_back.h"
#include "catalog/setting_targets.h"
#include "engine/batch_job.h"
#include "engine/command_runner.h"
#include "engine/detect.h"
#include "engine/undo_capture.h"
#include "engine/undoable.h"
#include "fakes/fake_account.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_system.h"
#include "fakes/fake_tools.h"
#include "store/scoped_data_folder.h"

namespace {

using Raw = std::optional<std::pair<uint32_t, std::vector<uint8_t>>>;

constexpr char kPowerSaver[] = "a1841308-3541-4fab-bc81-f71556f20b4a";
constexpr char kGameConfig[] = "System\\GameConfigStore";
constexpr char kCapture[] = "Software\\Microsoft\\Windows\\CurrentVersion\\GameDVR";
constexpr char kPolicy[] = "SOFTWARE\\Policies\\Microsoft\\Windows\\GameDVR";

// Everything the groups touch: the services, the power plan, the Game DVR values and their keys.
struct Machine {
    // One entry per service, in the order DiagTrack, dmwappushservice, SysMain: its start type and
    // whether delayed auto-start is on, so a revert that restores the type but not the delay still
    // shows as a difference.
    std::vector<std::pair<int32_t, bool>> services;
    std::string scheme;
    // Each entry is the value's registry type with its raw bytes, or nullopt when the value is
    // absent, so comparing them also catches a DWORD put back as a string or a value left behind
    // that was not there before.
    std::vector<Raw> values;
    // Existence of each key, the parent policy key included, so a key that an apply creates and
    // the revert leaves in place breaks equality even when its values are gone.
    std::vector<bool> keys;
    // The defaulted comparison checks all four fields, which is what lets the order test demand
    // byte-for-byte equality.
    bool operator==(const Machine&) const = default;
};

// Reads the current state in a fixed order, so two snapshots compare field by field and a mismatch
// points at one service, value or key.
Machine machineNow() {
    Machine m;
    for (const char* name : {"DiagTrack", "dmwappushservice", "SysMain"}) {
        m.services.emplace_back(fake::serviceStartType(name), fake::serviceDelayedAutoStart(name));
    }
    m.scheme = fake::toolMachine().activeScheme;
    m.values = {fake::rawValue(RegistryHive::HKCU, kGameConfig, "GameDVR_Enabled"),
                fake::rawValue(RegistryHive::HKCU, kCapture, "AppCaptureEnabled"),
                fake::rawValue(RegistryHive::HKLM, kPolicy, "AllowGameDVR")};
    m.keys = {fake::keyExists(RegistryHive::HKCU, kGameConfig), fake::keyExists(RegistryHive::HKCU, kCapture),
              fake::keyExists(RegistryHive::HKLM, kPolicy),
              fake::keyExists(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows")};
    return m;
}

class SharedSettings : public ::testing::Test {
protected:
    SharedSettings() {
        fake::resetProcesses();
        fake::resetRestorePoints();
        fake::resetBatchLock();
        fake::resetElevation();
        fake::setProcessElevated(true);
        fake::setAccount(fake::kFirstAccount);
        catalog.load();
        arrange();
    }
    // Switches back to the first account and user hive 0, because the per-account test changes
    // both and later tests expect the defaults.
    ~SharedSettings() override {
        fake::resetProcesses();
        fake::setAccount(fake::kFirstAccount);
        fake::useUserHive(0);
    }

    // A machine whose settings are not Windows' usual ones, so that a revert to the catalog's values shows.
    void arrange() {
        // Starts from an empty fake system, so each call rebuilds the same machine; the order test
        // calls it again before every permutation.
        fake::resetSystem();
        fake::addService("DiagTrack", 3, false);
        fake::addService("dmwappushservice", 2, true);
        // SysMain starts at 2 with delayed auto-start on, which the conflicting-pair test expects
        // to find again after both of its tweaks are reverted.
        fake::addService("SysMain", 2, true);
        fake::ToolMachine tools = fake::defaultToolMachine();
        tools.activeScheme = kPowerSaver;
        fake::useToolShell(tools);
        // 7 is the first account's own value that the per-account test expects back.
        fake::setDword(RegistryHive::HKCU, kGameConfig, "GameDVR_Enabled", 7);
        // A string where a number could stand, so only a revert that restores both the type and
        // the text matches the snapshot.
        fake::setString(RegistryHive::HKCU, kCapture, "AppCaptureEnabled", L"kept as text");
        // Creates the parent of the policy key but not the Windows key beneath it, so any key an
        // apply adds under it must be removed again for the snapshot to match.
        fake::createKey(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft");
    }

    int at(const std::string& id) const { return catalog.indexOf(id); }
    const Tweak& tweak(const std::string& id) const { return catalog.tweaks.at(static_cast<size_t>(at(id))); }
    std::vector<JobResult> run(const std::vector<std::string>& ids, BatchAction action) {
        std::vector<int> indices;
        for (const std::string& id : ids) {
            indices.push_back(at(id));
        }
        BatchOptions options;
        // No restore point is requested, so a batch triggers no restore-point step and the fake
        // process log holds only the tweaks' own calls.
        options.requestRestorePoint = false;
        return runBatch(catalog, indices, action, options).results;
    }
    JobResult one(const std::string& id, BatchAction action) {
        // `at(0)` throws if the batch returns no row, rather than reading past an empty vector; a
        // failing row is printed so that a later assertion has its cause in the output.
        const JobResult result = run({id}, action).at(0);
        if (!result.ok) {
            std::printf("%s %s: %s\n", action == BatchAction::Apply ? "apply" : "revert", id.c_str(),
                        result.message.c_str());
        }
        return result;
    }

    // The settings the tweak sets that one of `others` sets too.
    bool sharesWithAny(const std::string& id, const std::vector<std::string>& others) const {
        // True as soon as any one target of this tweak names the same setting as any target of the
        // others; with no others it is false.
        for (const SettingTarget& mine : settingTargets(tweak(id))) {
            for (const std::string& other : others) {
                for (const SettingTarget& theirs : settingTargets(tweak(other))) {
                    if (sameSetting(mine.key, theirs.key)) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
    // True only when every target of this tweak is matched by some target of the others, so a
    // tweak with no targets counts as covered; a single unmatched target is enough to make it
    // false.
    bool allSetBy(const std::string& id, const std::vector<std::string>& others) const {
        for (const SettingTarget& mine : settingTargets(tweak(id))) {
            bool covered = false;
            for (const std::string& other : others) {
                for (const SettingTarget& theirs : settingTargets(tweak(other))) {
                    covered = covered || sameSetting(mine.key, theirs.key);
                }
            }
            if (!covered) {
                return false;
            }
        }
        return true;
    }

    ScopedDataFolder data;
    TweakCatalog catalog;
};

// Each inner list is a set of tweaks expected to share a setting; sizes 3, 2, 2 and 3 set the
// permutation count checked at the end.
const std::vector<std::vector<std::string>> kGroups = {
    {"diagtrack_service", "disable_telemetry_diagtrack", "disable_diagtrack"},
    {"dmwappushservice", "disable_dmwappushservice"},
    {"high_performance_power_plan", "gpu_preference_high_perf"},
    {"disable_gamedvr", "gamedvr_disable", "xbox_gamebar_disable"},
};

TEST_F(SharedSettings, EveryGroupInEveryOrderEndsByteForByteWhereItBegan) {
    int runs = 0;
    for (const std::vector<std::string>& group : kGroups) {
        std::vector<std::string> applyOrder = group;
        // `next_permutation` visits every order only when it starts from the sorted one; from any
        // other start it would stop early and skip some orders.
        std::sort(applyOrder.begin(), applyOrder.end());
        do {
            // Each apply order runs twice: once as a single batch, where later rows see the
            // earlier ones within the same run, and once as separate batches.
            for (const bool oneBatch : {true, false}) {
                std::vector<std::string> revertOrder = group;
                std::sort(revertOrder.begin(), revertOrder.end());
                do {
                    SCOPED_TRACE(::testing::PrintToString(applyOrder) + (oneBatch ? " in one batch" : " one by one") +
                                 ", reverted " + ::testing::PrintToString(revertOrder));
                    // Rebuilds the machine so that every combination starts from the same state,
                    // whatever the previous one left.
                    arrange();
                    const Machine before = machineNow();
                    std::vector<JobResult> applied;
                    if (oneBatch) {
                        applied = run(applyOrder, BatchAction::Apply);
                    } else {
                        for (const std::string& id : applyOrder) {
                            applied.push_back(one(id, BatchAction::Apply));
                        }
                    }
                    // Checked before the index loop, so a short result fails here instead of
                    // reading out of range.
                    ASSERT_EQ(applied.size(), applyOrder.size());
                    for (size_t i = 0; i < applyOrder.size(); ++i) {
                        SCOPED_TRACE(applyOrder[i]);
                        ASSERT_TRUE(applied[i].ok) << applied[i].message;
                        // The tweaks applied before this one in the current order; the first
                        // always has none, so it can never be "through" another.
                        const std::vector<std::string> earlier(applyOrder.begin(), applyOrder.begin() + i);
                        // Nothing left to run when the tweaks before it set everything it sets.
                        const bool through = i > 0 && allSetBy(applyOrder[i], earlier);
                        EXPECT_EQ(applied[i].explained, through) << applied[i].message;
                        if (through) {
                            EXPECT_TRUE(applied[i].message.starts_with("Already in effect through "))
                                << applied[i].message;
                        }
                    }
                    for (const std::string& id : group) {
                        if (!hasReadBack(tweak(id))) {  // the others are read back after the batch
                            EXPECT_EQ(catalog.stateOf(static_cast<size_t>(at(id))), TweakState::Applied) << id;
                        }
                    }

                    // Tracks the tweaks still applied; the current one is erased before its
                    // revert, so the check only looks at the others.
                    std::vector<std::string> remaining = group;
                    for (const std::string& id : revertOrder) {
                        SCOPED_TRACE("revert " + id);
                        std::erase(remaining, id);
                        const JobResult reverted = one(id, BatchAction::Revert);
                        ASSERT_TRUE(reverted.ok) << reverted.message;
                        EXPECT_FALSE(reverted.skipped);
                        // What another tweak still sets stays, and the row names it; the rest goes back.
                        const bool keeps = sharesWithAny(id, remaining);
                        EXPECT_EQ(reverted.explained, keeps) << reverted.message;
                        if (keeps) {
                            EXPECT_NE(reverted.message.find(" still sets "), std::string::npos) << reverted.message;
                        } else {
                            EXPECT_EQ(reverted.message, kPutBack);
                        }
                    }
                    // Only after every tweak of the group is reverted must the whole snapshot
                    // match; intermediate states may differ.
                    EXPECT_EQ(machineNow(), before);
                    EXPECT_TRUE(UndoBook::open().records().empty()) << "no record outlives the last revert";
                    ++runs;
                } while (std::next_permutation(revertOrder.begin(), revertOrder.end()));
            }
        } while (std::next_permutation(applyOrder.begin(), applyOrder.end()));
    }
    // A group of 3 gives 6 apply orders × 6 revert orders = 36, and a group of 2 gives 2 × 2 = 4;
    // each is doubled for the two batch modes, so 2 × 80 = 160.
    EXPECT_EQ(runs, 2 * (36 + 4 + 4 + 36));
}

TEST_F(SharedSettings, AllOfAGroupRevertedInOneBatchComesBackToo) {
    for (const std::vector<std::string>& group : kGroups) {
        SCOPED_TRACE(::testing::PrintToString(group));
        arrange();
        const Machine before = machineNow();
        // The whole group is applied in one batch; every row must succeed before the revert means
        // anything.
        for (const JobResult& r : run(group, BatchAction::Apply)) {
            ASSERT_TRUE(r.ok) << r.message;
        }
        const std::vector<JobResult> reverted = run(group, BatchAction::Revert);
        ASSERT_EQ(reverted.size(), group.size());
        for (const JobResult& r : reverted) {
            EXPECT_TRUE(r.ok) << r.message;
        }
        // Only the last row in the revert batch has no other group member still applied, so only
        // it is expected to read `kPutBack`.
        EXPECT_EQ(reverted.back().message, kPutBack);
        EXPECT_EQ(machineNow(), before);
    }
}

TEST_F(SharedSettings, TheRowNamesTheTweakThatStillSetsIt) {
    ASSERT_TRUE(one("diagtrack_service", BatchAction::Apply).ok);
    // Its only target is already set by the first tweak, so nothing runs and the row names that
    // tweak.
    const JobResult second = one("disable_telemetry_diagtrack", BatchAction::Apply);
    EXPECT_EQ(second.message, "Already in effect through Disable Connected User Experiences and Telemetry service.");
    const JobResult first = one("diagtrack_service", BatchAction::Revert);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.message, "DiagTrack stays disabled: Disable Connected User Experiences and Telemetry still sets it.");
    // The second tweak still targets the service, so the first one's revert leaves the start type
    // at 4.
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 4);

    // A tweak that never held it, in effect through another: its revert takes nothing back.
    const JobResult never = one("disable_diagtrack", BatchAction::Revert);
    // This tweak was never applied and holds no record, so its revert is skipped yet explained
    // with the same text.
    EXPECT_TRUE(never.skipped);
    EXPECT_TRUE(never.explained) << "the row shows the whole line";
    EXPECT_EQ(never.message, "DiagTrack stays disabled: Disable Connected User Experiences and Telemetry still sets it.");
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 4);

    ASSERT_TRUE(one("disable_telemetry_diagtrack", BatchAction::Revert).ok);
    // The last holder goes, and the value recorded before the first apply comes back.
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 3) << "Manual, as it was";
}

TEST_F(SharedSettings, ApplyingOneOfAConflictingPairReleasesTheOther) {
    ASSERT_TRUE(one("disable_sysmain_ssd", BatchAction::Apply).ok);
    EXPECT_EQ(fake::serviceStartType("SysMain"), 4);
    // Targets the same service as the tweak applied just before, and releases that tweak instead
    // of stacking on it.
    const JobResult manual = one("sysmain_manual", BatchAction::Apply);
    ASSERT_TRUE(manual.ok) << manual.message;
    EXPECT_TRUE(manual.explained);
    EXPECT_EQ(manual.message,
              "Applied in place of Disable SysMain (Superfetch) \u2014 SSD systems only, which set it differently.");
    EXPECT_EQ(fake::serviceStartType("SysMain"), 3);
    EXPECT_EQ(catalog.stateOf(static_cast<size_t>(at("disable_sysmain_ssd"))), TweakState::NotApplied);
    // The released tweak's undo record is dropped, so its own revert later finds nothing to undo.
    EXPECT_FALSE(UndoBook::open().has("disable_sysmain_ssd"));

    EXPECT_EQ(one("disable_sysmain_ssd", BatchAction::Revert).message, kNotInEffect);
    ASSERT_TRUE(one("sysmain_manual", BatchAction::Revert).ok);
    // Both the start type 2 and the delayed flag set by `arrange` come back from the record that
    // `sysmain_manual` took over.
    EXPECT_EQ(fake::serviceStartType("SysMain"), 2) << "back to what was there before either";
    EXPECT_TRUE(fake::serviceDelayedAutoStart("SysMain"));
}

TEST_F(SharedSettings, AStoreAppWithNoStagedCopyIsAFailureAndKeepsItsRecord) {
    fake::ToolMachine tools = fake::defaultToolMachine();
    // With no staged copy the package cannot be registered again, so the apply still succeeds but
    // the revert must fail.
    tools.stagedPackages.erase("Microsoft.BingNews");
    fake::useToolShell(tools);
    ASSERT_TRUE(one("remove_bing_news", BatchAction::Apply).ok);
    const JobResult reverted = one("remove_bing_news", BatchAction::Revert);
    EXPECT_FALSE(reverted.ok);
    EXPECT_FALSE(reverted.skipped);
    EXPECT_EQ(reverted.message,
              "Could not be registered again: Windows keeps no copy of the app to register. Reinstall it from the "
              "Microsoft Store.");
    // A failed revert keeps its record, and the record stays in this account's undo file.
    EXPECT_TRUE(UndoBook::open().has("remove_bing_news")) << "the record stays for a later try";
    EXPECT_NE(data.read("undo.txt").find("Microsoft.BingNews"), std::string::npos) << "kept for this account";
}

TEST_F(SharedSettings, EachAccountGetsItsOwnValuesBackAndTheMachineHalfAfterBoth) {
    ScopedDataFolder second;  // the second account's data folder; ProgramData stays the first's
    // A shared machine-wide folder beside the first data folder, reached through the ProgramData
    // environment variable, so both accounts see the same machine-level records.
    const std::filesystem::path machineWide = data.folder().parent_path() / "ProgramData";
    std::filesystem::create_directories(machineWide);
    setenv("ProgramData", machineWide.string().c_str(), 1);
    // Unsets the variable at scope exit, even when an ASSERT returns early.
    struct Unset {
        ~Unset() { unsetenv("ProgramData"); }
    } unset;
    // Switching accounts means changing all three together (account, user hive and data folder);
    // leaving out any one would mix the two accounts' records or values.
    const auto as = [&](int account) {
        fake::setAccount(account == 0 ? fake::kFirstAccount : fake::kSecondAccount);
        fake::useUserHive(account);
        ScopedDataFolder::set(account == 0 ? data.base_.wstring() : second.base_.wstring());
    };
    as(1);
    // A value for the second account (9) that differs from the first's (7), so each revert can be
    // checked against its own account.
    fake::setDword(RegistryHive::HKCU, kGameConfig, "GameDVR_Enabled", 9);
    as(0);
    ASSERT_TRUE(one("disable_gamedvr", BatchAction::Apply).ok);
    as(1);
    // Recomputes states for the second account; without this the catalog would still show the
    // first account's states.
    refreshStates(catalog);
    EXPECT_EQ(catalog.stateOf(static_cast<size_t>(at("disable_gamedvr"))), TweakState::NotApplied)
        << "the first account's apply is not the second's";
    EXPECT_FALSE(UndoBook::open().has("disable_gamedvr")) << "the machine half alone does not make it applied here";
    const JobResult secondApply = one("disable_gamedvr", BatchAction::Apply);
    ASSERT_TRUE(secondApply.ok) << secondApply.message;
    EXPECT_EQ(fake::value(RegistryHive::HKCU, kGameConfig, "GameDVR_Enabled")->dword, 0u);

    as(0);
    const JobResult firstRevert = one("disable_gamedvr", BatchAction::Revert);
    ASSERT_TRUE(firstRevert.ok) << firstRevert.message;
    // The machine-level policy value stays, since the second account's apply still holds it; only
    // the first account's user value is put back.
    EXPECT_EQ(firstRevert.message, "AllowGameDVR stays 0: Disable Xbox Game DVR / Background Recording still sets it for another account.");
    EXPECT_EQ(fake::value(RegistryHive::HKCU, kGameConfig, "GameDVR_Enabled")->dword, 7u) << "the first's own";
    EXPECT_EQ(fake::value(RegistryHive::HKLM, kPolicy, "AllowGameDVR")->dword, 0u) << "the second still has it";

    as(1);
    ASSERT_TRUE(one("disable_gamedvr", BatchAction::Revert).ok);
    EXPECT_EQ(fake::value(RegistryHive::HKCU, kGameConfig, "GameDVR_Enabled")->dword, 9u) << "the second's own";
    // The last account's revert removes the policy value, which `arrange` never created.
    EXPECT_FALSE(fake::value(RegistryHive::HKLM, kPolicy, "AllowGameDVR")) << "no account holds it now";
    EXPECT_TRUE(UndoBook::open().records().empty());
    as(0);
    // The record store is empty for the first account too, so the machine-wide part left no record
    // behind.
    EXPECT_TRUE(UndoBook::open().records().empty());
}

TEST_F(SharedSettings, NoRecordOutlivesWhatItWasFor) {
    // A value set by hand after the apply: the revert finds it back already and lets go, and the next apply
    // takes the user's value as the one to return to.
    const Tweak& reserve = tweak("system_responsiveness_gaming");
    // The value before apply is 20, so the first apply records 20 as the value to return to.
    fake::setDword(RegistryHive::HKLM, reserve.keyPath, reserve.regValue, 20);
    ASSERT_TRUE(one(reserve.id, BatchAction::Apply).ok);
    // A change made by hand after the apply: the revert sees the tweak no longer in effect and
    // leaves 30 alone.
    fake::setDword(RegistryHive::HKLM, reserve.keyPath, reserve.regValue, 30);
    EXPECT_EQ(one(reserve.id, BatchAction::Revert).message, kNotInEffect);
    EXPECT_FALSE(UndoBook::open().has(reserve.id)) << "a skipped revert lets go";
    // This apply records 30, so the revert after it returns to 30 and not to the earlier 20.
    ASSERT_TRUE(one(reserve.id, BatchAction::Apply).ok);
    ASSERT_TRUE(one(reserve.id, BatchAction::Revert).ok);
    EXPECT_EQ(fake::value(RegistryHive::HKLM, reserve.keyPath, reserve.regValue)->dword, 30u);

    // An apply that failed changed nothing, and leaves no record to bring back a state the user left since.
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        // Fails only the activation call with exit code 1; every other call goes to the normal
        // tool fake, so the apply fails at that step.
        if (call.arguments.find(L"/setactive") != std::wstring::npos) {
            return fake::ProcessReply{"The power scheme does not exist.\r\n", 1};
        }
        return fake::runTools(call);
    });
    EXPECT_FALSE(one("high_performance_power_plan", BatchAction::Apply).ok);
    EXPECT_FALSE(UndoBook::open().has("high_performance_power_plan"));
    EXPECT_TRUE(UndoBook::open().records().empty());
    // Restores the default responder before the next apply.
    fake::setProcessResponder(fake::runTools);
    fake::toolMachine().activeScheme = "381b4222-f694-41f0-9685-ff5bb260df2e";  // the user picks Balanced
    ASSERT_TRUE(one("high_performance_power_plan", BatchAction::Apply).ok);
    ASSERT_TRUE(one("high_performance_power_plan", BatchAction::Revert).ok);
    EXPECT_EQ(fake::toolMachine().activeScheme, "381b4222-f694-41f0-9685-ff5bb260df2e");
}

TEST_F(SharedSettings, FeatureAndStoreRestoresGetTheCommandLimit) {
    fake::ToolMachine tools = fake::defaultToolMachine();
    // SMB1 is set to enabled so that disabling it changes something and leaves a feature to
    // restore.
    tools.smb1State = "Enabled";
    fake::useToolShell(tools);
    ASSERT_TRUE(one("disable_smbv1", BatchAction::Apply).ok);
    ASSERT_TRUE(one("remove_todos", BatchAction::Apply).ok);
    // The log is cleared, so only the two reverts' process calls are counted.
    fake::clearProcessCalls();
    ASSERT_TRUE(one("disable_smbv1", BatchAction::Revert).ok);
    ASSERT_TRUE(one("remove_todos", BatchAction::Revert).ok);
    int restores = 0;
    for (const fake::ProcessCall& call : fake::processCalls()) {
        if (call.arguments.find(L"Enable-WindowsOptionalFeature") != std::wstring::npos ||
            call.arguments.find(L"Add-AppxPackage") != std::wstring::npos) {
            ++restores;
            EXPECT_EQ(call.options.timeLimit, kCommandTimeLimit);
        }
    }
    // One restore call per revert: the feature enable and the package add, each under
    // `kCommandTimeLimit`.
    EXPECT_EQ(restores, 2);
}

}  // namespace
