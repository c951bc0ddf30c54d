// Exact undo on the native stand-ins: real catalog records applied and reverted as batches, and afterwards
// every value, key, service and setting they touch is as it was before, byte for byte. Without a record the
// revert follows this account's history, or has nothing to restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "catalog/command_steps.h"
#include "engine/batch_job.h"
#include "engine/command_runner.h"
#include "engine/detect.h"
#include "engine/system_access.h"
#include "engine/undo_capture.h"
#include "engine/undoable.h"
#include "fakes/fake_batch_lock.h"
#include "fakes/fake_elevation.h"
#include "fakes/fake_restore_point.h"
#include "fakes/fake_system.h"
#include "fakes/fake_tools.h"
#include "store/history_log.h"
#include "store/scoped_data_folder.h"
#include "store/undo_book_helpers.h"

namespace {

using Raw = std::optional<std::pair<uint32_t, std::vector<uint8_t>>>;

// Everything a registry record touches: each value raw, and whether each key on the way to it exists.
struct Snapshot {
    std::vector<Raw> values;
    std::vector<bool> keys;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Tweak& t) {
    Snapshot s;
    for (const RegistryOperation& op : touchedRegistryValues(t)) {
        s.values.push_back(fake::rawValue(op.hive, op.keyPath, op.valueName));
        for (const std::string& key : keyAncestry(op.keyPath)) {
            s.keys.push_back(fake::keyExists(op.hive, key));
        }
    }
    return s;
}

class ExactUndo : public ::testing::Test {
protected:
    ExactUndo() {
        fake::resetSystem();
        fake::resetProcesses();
        fake::useToolShell();
        fake::resetRestorePoints();
        fake::resetBatchLock();
        fake::resetElevation();
        fake::setProcessElevated(true);
        catalog.load();
    }
    ~ExactUndo() override { fake::resetProcesses(); }

    const Tweak& record(const char* id) const { return catalog.tweaks.at(static_cast<size_t>(catalog.indexOf(id))); }
    JobResult run(const char* id, BatchAction action, BatchOptions options = {}) {
        options.requestRestorePoint = false;
        BatchOutcome outcome = runBatch(catalog, {catalog.indexOf(id)}, action, options);
        EXPECT_EQ(outcome.results.size(), 1u);
        return outcome.results.empty() ? JobResult{} : outcome.results.front();
    }
    TweakState state(const char* id) const { return catalog.stateOf(static_cast<size_t>(catalog.indexOf(id))); }

    ScopedDataFolder data;
    TweakCatalog catalog;
};

TEST_F(ExactUndo, RegistryRecordsPutBackEveryValueAndKeyAsItWas) {
    struct Case {
        const char* id;
        const char* what;
        void (*arrange)();
    } cases[] = {
        {"suggested_content_cdm", "one value existed with another DWORD, five did not",
         [] {
             fake::setDword(RegistryHive::HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\ContentDeliveryManager",
                            "SystemPaneSuggestionsEnabled", 7);
         }},
        {"game_mode_enable", "existed as a string where the record writes a DWORD",
         [] { fake::setString(RegistryHive::HKCU, "Software\\Microsoft\\GameBar", "AutoGameModeEnabled", L"0"); }},
        {"hardware_accelerated_gpu_scheduling", "did not exist, in a key that did",
         [] {
             fake::setDword(RegistryHive::HKLM, "SYSTEM\\CurrentControlSet\\Control\\GraphicsDrivers", "TdrDelay", 8);
         }},
        {"activity_history", "the key did not exist, nor two keys above it",
         [] { fake::createKey(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft"); }},
        {"inking_typing_personalization", "four values over three keys, of several types",
         [] {
             fake::setDword(RegistryHive::HKCU, "Software\\Microsoft\\InputPersonalization",
                            "RestrictImplicitTextCollection", 0);
             fake::setRaw(RegistryHive::HKCU, "Software\\Microsoft\\InputPersonalization\\TrainedDataStore",
                          "HarvestContacts", 3, {0xde, 0xad});
             fake::setString(RegistryHive::HKCU, "Software\\Microsoft\\Personalization\\Settings",
                             "AcceptedPrivacyPolicy", std::wstring(L"a\0b", 3));
         }},
        {"waittokillapp_timeout", "another string than the catalog's default",
         [] { fake::setString(RegistryHive::HKCU, "Control Panel\\Desktop", "WaitToKillAppTimeout", L"2000"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + ": " + c.what);
        fake::resetSystem();
        c.arrange();
        const Tweak& t = record(c.id);
        const Snapshot before = snapshot(t);
        const JobResult applied = run(c.id, BatchAction::Apply);
        ASSERT_TRUE(applied.ok) << applied.message;
        EXPECT_EQ(state(c.id), TweakState::Applied);
        EXPECT_NE(snapshot(t), before);
        const JobResult reverted = run(c.id, BatchAction::Revert);
        ASSERT_TRUE(reverted.ok) << reverted.message;
        EXPECT_EQ(snapshot(t), before);
        EXPECT_FALSE(UndoBook::open().has(c.id)) << "a revert that put everything back drops the record";
    }
}

TEST_F(ExactUndo, KeysTheApplyCreatedGoUnlessSomethingElseMovedIn) {
    fake::createKey(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft");
    ASSERT_TRUE(run("activity_history", BatchAction::Apply).ok);
    ASSERT_TRUE(run("activity_history", BatchAction::Revert).ok);
    EXPECT_TRUE(fake::keyExists(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft"));
    EXPECT_FALSE(fake::keyExists(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows"));

    const JobResult applied = run("activity_history", BatchAction::Apply);
    ASSERT_TRUE(applied.ok) << applied.message;
    fake::setDword(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\System", "SomethingElse", 1);
    ASSERT_TRUE(run("activity_history", BatchAction::Revert).ok);
    EXPECT_FALSE(
        fake::value(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\System", "EnableActivityFeed"));
    EXPECT_TRUE(fake::value(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows\\System", "SomethingElse"));
}

TEST_F(ExactUndo, AServiceGetsBackItsStartTypeAndDelayedStart) {
    // The tweak never touches the delayed flag, so the flag is changed between the apply and the revert here,
    // as the services console would: only the revert's own restore can put it back.
    for (const bool delayed : {true, false}) {
        SCOPED_TRACE(delayed ? "Automatic (Delayed Start) before" : "Automatic before");
        fake::addService("DiagTrack", 2, delayed);
        ASSERT_TRUE(run("diagtrack_service", BatchAction::Apply).ok);
        EXPECT_EQ(fake::serviceStartType("DiagTrack"), 4);
        EXPECT_EQ(fake::serviceDelayedAutoStart("DiagTrack"), delayed) << "the apply leaves the flag alone";
        ASSERT_TRUE(serviceSetDelayedAutoStart(L"DiagTrack", !delayed));
        ASSERT_TRUE(run("diagtrack_service", BatchAction::Revert).ok);
        EXPECT_EQ(fake::serviceStartType("DiagTrack"), 2);
        EXPECT_EQ(fake::serviceDelayedAutoStart("DiagTrack"), delayed);
        EXPECT_FALSE(UndoBook::open().has("diagtrack_service"));
    }
    // A Manual service goes back to Manual, not to the catalog's Automatic.
    fake::addService("SysMain", 3);
    ASSERT_TRUE(run("disable_sysmain_ssd", BatchAction::Apply).ok);
    ASSERT_TRUE(run("disable_sysmain_ssd", BatchAction::Revert).ok);
    EXPECT_EQ(fake::serviceStartType("SysMain"), 3);
}

TEST_F(ExactUndo, ASecondApplyKeepsTheFirstRecordUnlessTheValueWasChangedSince) {
    const char* const kKey = "Software\\Microsoft\\GameBar";
    fake::setDword(RegistryHive::HKCU, kKey, "AutoGameModeEnabled", 0);
    ASSERT_TRUE(run("game_mode_enable", BatchAction::Apply).ok);
    EXPECT_EQ(run("game_mode_enable", BatchAction::Apply).message, kAlreadyApplied);
    ASSERT_TRUE(run("game_mode_enable", BatchAction::Revert).ok);
    EXPECT_EQ(fake::value(RegistryHive::HKCU, kKey, "AutoGameModeEnabled")->dword, 0u);

    // Set by hand to 5 after the apply: the machine no longer has what the tweak set, so the next apply takes
    // the record afresh, and the revert returns to the 5 the user chose, not to the 0 from before.
    ASSERT_TRUE(run("game_mode_enable", BatchAction::Apply).ok);
    fake::setDword(RegistryHive::HKCU, kKey, "AutoGameModeEnabled", 5);
    ASSERT_TRUE(run("game_mode_enable", BatchAction::Apply).ok);
    ASSERT_TRUE(run("game_mode_enable", BatchAction::Revert).ok);
    EXPECT_EQ(fake::value(RegistryHive::HKCU, kKey, "AutoGameModeEnabled")->dword, 5u);
}

TEST_F(ExactUndo, CommandsAndStoreAppsGetBackWhatTheirReadBackReported) {
    fake::ToolMachine machine = fake::defaultToolMachine();
    machine.activeScheme = "a1841308-3541-4fab-bc81-f71556f20b4a";  // Power saver, not Balanced
    machine.tasks["\\Microsoft\\Windows\\Customer Experience Improvement Program\\Consolidator"] = "Disabled";
    machine.tasks.erase("\\Microsoft\\Windows\\Application Experience\\ProgramDataUpdater");
    machine.autoTuningLevel = "restricted";
    machine.ecnCapability = "default";
    machine.smb1State = "DisabledWithPayloadRemoved";
    machine.adapters["{11111111-2222-3333-4444-555555555555}"] = "Disabled";
    machine.packages.erase("Microsoft.BingWeather");  // already gone
    fake::useToolShell(machine);
    const fake::ToolMachine before = fake::toolMachine();

    for (const char* id :
         {"high_performance_power_plan", "telemetry_scheduled_tasks", "tcp_autotuning_normal", "tcp_ecn_off",
          "disable_smbv1", "nic_power_management_off", "remove_bing_news", "remove_bing_weather"}) {
        SCOPED_TRACE(id);
        // SMB1 is off and Weather gone already: their applies find nothing to do, and their reverts nothing
        // of the program's to put back.
        const bool inEffect = std::string_view(id) == "disable_smbv1" || std::string_view(id) == "remove_bing_weather";
        const JobResult applied = run(id, BatchAction::Apply);
        ASSERT_EQ(applied.ok, !inEffect) << applied.message;
        const JobResult reverted = run(id, BatchAction::Revert);
        ASSERT_EQ(reverted.ok, !inEffect) << reverted.message;
        EXPECT_EQ(reverted.skipped, inEffect);
    }
    const fake::ToolMachine& after = fake::toolMachine();
    EXPECT_EQ(after.activeScheme, before.activeScheme);
    EXPECT_EQ(after.tasks, before.tasks) << "only the tasks that were on are on again";
    EXPECT_EQ(after.autoTuningLevel, "restricted");
    EXPECT_EQ(after.ecnCapability, "default");
    EXPECT_EQ(after.smb1State, before.smb1State) << "SMB1 stays off: it was never on here";
    EXPECT_EQ(after.adapters, before.adapters);
    EXPECT_EQ(after.packages, before.packages) << "News back, Weather not: it was not there";
}

// SMB1 on before the apply: the apply switches it off, and only the revert's restore switches it on again.
TEST_F(ExactUndo, AnOptionalFeatureThatWasOnIsOnAgainAfterTheRevert) {
    fake::ToolMachine machine = fake::defaultToolMachine();
    machine.smb1State = "Enabled";
    fake::useToolShell(machine);
    const JobResult applied = run("disable_smbv1", BatchAction::Apply);
    ASSERT_TRUE(applied.ok) << applied.message;
    EXPECT_EQ(fake::toolMachine().smb1State, "Disabled");
    const JobResult reverted = run("disable_smbv1", BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(fake::toolMachine().smb1State, "Enabled");
}

// Records an unelevated program of the user planted in the per-user file, in this version's form: a hold of a
// tweak that does not set the value (to keep another tweak's revert from putting it back), a machine-wide
// value of another type, SMB1 "Enabled". None of them is believed: the revert puts the user's value back, the
// elevated apply takes the real record of the policy value (absent) and its revert deletes it again, and SMB1,
// off before, stays off.
TEST_F(ExactUndo, RecordsPlantedInTheUsersFileDoNotSteerARevert) {
    const std::string desktop = "Control Panel\\Desktop";
    fake::setString(RegistryHive::HKCU, desktop, "MenuShowDelay", L"77");
    ASSERT_TRUE(run("menu_show_delay", BatchAction::Apply).ok);

    ParsedUndoRecords parsed = parseUndoRecords(data.read("undo.txt"));
    ASSERT_EQ(parsed.records.size(), 1u);
    parsed.records.front().holds.push_back(UndoHold{"feedback_notifications", ""});
    const Tweak& telemetry = record("telemetry_allowtelemetry");
    const std::string plantedText = "PLANTED";
    std::vector<uint8_t> planted;
    for (const char c : plantedText + '\0') {
        planted.insert(planted.end(), {static_cast<uint8_t>(c), 0});
    }
    parsed.records.push_back(UndoRecord{"2026-12-13 09:07:03",
                                        PriorRegistryValue{RegistryHive::HKLM, telemetry.keyPath, "AllowTelemetry",
                                                           keyAncestry(telemetry.keyPath).size(), true, 1, planted},
                                        {UndoHold{"telemetry_allowtelemetry", ""}}});
    parsed.records.push_back(UndoRecord{"2026-12-13 09:07:03", PriorSetting{"feature", "SMB1Protocol", "Enabled"},
                                        {UndoHold{"disable_smbv1", ""}}});
    data.write("undo.txt", formatUndoRecords(parsed.records));

    const JobResult menu = run("menu_show_delay", BatchAction::Revert);
    ASSERT_TRUE(menu.ok) << menu.message;
    EXPECT_EQ(fake::value(RegistryHive::HKCU, desktop, "MenuShowDelay")->text, L"77")
        << "a hold of a tweak that never sets it keeps nothing";

    ASSERT_FALSE(fake::rawValue(RegistryHive::HKLM, telemetry.keyPath, "AllowTelemetry"));
    ASSERT_TRUE(run("telemetry_allowtelemetry", BatchAction::Apply).ok);
    ASSERT_TRUE(run("telemetry_allowtelemetry", BatchAction::Revert).ok);
    EXPECT_FALSE(fake::rawValue(RegistryHive::HKLM, telemetry.keyPath, "AllowTelemetry"))
        << "absent before, absent again: never the planted REG_SZ";

    ASSERT_EQ(fake::toolMachine().smb1State, "Disabled");
    run("disable_smbv1", BatchAction::Apply);
    run("disable_smbv1", BatchAction::Revert);
    EXPECT_EQ(fake::toolMachine().smb1State, "Disabled") << "off before, never switched on by a planted line";
    const std::string left = data.read("undo.txt");
    EXPECT_EQ(left.find("SMB1"), std::string::npos) << left;
    EXPECT_EQ(left.find("HKLM"), std::string::npos) << left;
}

// The batch reads its Store apps once, under its lock, for its decisions and for their records, and once
// more after it for their states: two scripts for any number of apps, and no other listing.
TEST_F(ExactUndo, ABatchOfStoreAppsListsThePackagesOnceForAllTheirRecords) {
    BatchOptions options;
    options.requestRestorePoint = false;
    fake::clearProcessCalls();
    const BatchOutcome outcome = runBatch(
        catalog,
        {catalog.indexOf("remove_bing_news"), catalog.indexOf("remove_bing_weather"), catalog.indexOf("remove_todos")},
        BatchAction::Apply, options);
    ASSERT_EQ(outcome.results.size(), 3u);
    const std::vector<fake::ProcessCall> calls = fake::processCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const fake::ProcessCall& call) {
                                return call.arguments.find(L"Get-AppxPackage | ForEach-Object") != std::wstring::npos;
                            }),
              2);
    for (const char* id : {"remove_bing_news", "remove_bing_weather", "remove_todos"}) {
        EXPECT_EQ(UndoBook::open().heldRecords(id).size(), 1u) << id << " was present, and its record says so";
        EXPECT_EQ(state(id), TweakState::Applied) << id;
    }
}

TEST_F(ExactUndo, ARecordThatCannotBeReadChangesNothing) {
    fake::ToolMachine machine = fake::defaultToolMachine();
    fake::useToolShell(machine);
    fake::setPowerSchemeApiAnswers(false);  // the scheme is left to the script, which runs out of time
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        if (call.program == L"powershell.exe") {
            return fake::ProcessReply{"", -1, true};
        }
        return fake::runTools(call);
    });
    const JobResult applied = run("high_performance_power_plan", BatchAction::Apply);
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.message, "Nothing changed: the current setting could not be read.");
    EXPECT_EQ(fake::toolMachine().activeScheme, "381b4222-f694-41f0-9685-ff5bb260df2e");
    EXPECT_FALSE(UndoBook::open().has("high_performance_power_plan"));

    // A task that may not be read is no missing task: nothing is switched, so nothing is later left off.
    machine.tasks.begin()->second = "Denied";
    fake::useToolShell(machine);
    const JobResult tasks = run("telemetry_scheduled_tasks", BatchAction::Apply);
    EXPECT_FALSE(tasks.ok);
    EXPECT_EQ(tasks.message, "Nothing changed: the current setting could not be read.");
    EXPECT_EQ(fake::toolMachine().tasks, machine.tasks);
    EXPECT_FALSE(UndoBook::open().has("telemetry_scheduled_tasks"));
}

// The two rows that could not work: Set-NetAdapterPowerManagement has no -AllowComputerToTurnOffDevice (the
// old line failed on every machine), and EnableAutoDoh is read by no current Windows. Each now applies, reads
// as in effect and comes back: the adapters to what each was, through the instance the cmdlet takes back.
TEST_F(ExactUndo, TheMendedRowsApplyAndComeBack) {
    const char* const kOldLine =
        R"(powershell -Command "Get-NetAdapter -Physical | Set-NetAdapterPowerManagement -AllowComputerToTurnOffDevice Disabled")";
    const ActionResult old = runShellCommand(kOldLine);
    EXPECT_FALSE(old.ok);
    EXPECT_NE(old.message.find("A parameter cannot be found"), std::string::npos) << old.message;

    fake::ToolMachine machine = fake::defaultToolMachine();
    machine.adapters = {{"{4d36e972-e325-11ce-bfc1-08002be10318}", "Enabled"},
                        {"{11111111-2222-3333-4444-555555555555}", "Disabled"},
                        {"{22222222-2222-3333-4444-555555555555}", "Unsupported"}};
    fake::useToolShell(machine);
    struct Case {
        const char* id;
        std::function<bool()> inEffect;
        std::function<bool()> asBefore;
    } cases[] = {
        {"nic_power_management_off",
         [] {
             for (const auto& [guid, setting] : fake::toolMachine().adapters) {
                 if (setting == "Enabled") {
                     return false;
                 }
             }
             return true;
         },
         [machine] { return fake::toolMachine().adapters == machine.adapters; }},
        {"enable_doh",
         [] {
             const auto policy =
                 fake::value(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows NT\\DNSClient", "DoHPolicy");
             return policy && policy->dword == 2u;
         },
         [] {
             return !fake::value(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows NT\\DNSClient",
                                 "DoHPolicy") &&
                    !fake::keyExists(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows NT\\DNSClient");
         }},
    };
    fake::clearProcessCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const JobResult applied = run(c.id, BatchAction::Apply);
        ASSERT_TRUE(applied.ok) << applied.message;
        EXPECT_FALSE(applied.notInEffect) << applied.message;
        EXPECT_TRUE(c.inEffect());
        EXPECT_EQ(state(c.id), TweakState::Applied);
        const JobResult reverted = run(c.id, BatchAction::Revert);
        ASSERT_TRUE(reverted.ok) << reverted.message;
        EXPECT_EQ(reverted.restored, RestoredFrom::Record);
        EXPECT_TRUE(c.asBefore());
    }
    // The adapter that Windows was allowed to power down gets its permission back by the instance form.
    bool restoredByInstance = false;
    for (const fake::ProcessCall& call : fake::processCalls()) {
        restoredByInstance = restoredByInstance ||
                             (call.arguments.find(L"$ids = @('{4d36e972-e325-11ce-bfc1-08002be10318}')") !=
                                  std::wstring::npos &&
                              call.arguments.find(L"$_.AllowComputerToTurnOffDevice = 'Enabled'; $_ | "
                                                  L"Set-NetAdapterPowerManagement") != std::wstring::npos);
    }
    EXPECT_TRUE(restoredByInstance);
}

// A record an earlier version kept of enable_doh names EnableAutoDoh, which the record no longer writes: it
// would put back nothing and leave DoHPolicy standing. The apply adds a record of DoHPolicy beside it, and the
// revert puts that back and lets go of both.
TEST_F(ExactUndo, ARecordOfAValueTheTweakNoLongerWritesGivesWayToAFreshOne) {
    PriorRegistryValue earlier;
    earlier.hive = RegistryHive::HKLM;
    earlier.keyPath = "SYSTEM\\CurrentControlSet\\Services\\Dnscache\\Parameters";
    earlier.valueName = "EnableAutoDoh";
    earlier.presentKeyDepth = 5;
    UndoBook book = UndoBook::open();
    ASSERT_EQ(keep(book, {UndoEntry{"enable_doh", "2025-01-01 10:00:00", earlier}}, true), UndoBookProblem::None);
    ASSERT_TRUE(run("enable_doh", BatchAction::Apply).ok);
    const JobResult reverted = run("enable_doh", BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_FALSE(fake::value(RegistryHive::HKLM, "SOFTWARE\\Policies\\Microsoft\\Windows NT\\DNSClient", "DoHPolicy"));
    EXPECT_EQ(state("enable_doh"), TweakState::NotApplied);
    EXPECT_FALSE(UndoBook::open().has("enable_doh"));
}

// A tool that changed the setting and then failed: the apply is a failure, but the setting did change, so its
// record stays for the revert. What the batch read under its lock is what was there before the tool ran, never
// taken for what is there after it.
TEST_F(ExactUndo, AToolThatChangedTheSettingAndThenFailedKeepsItsRecord) {
    fake::ToolMachine machine = fake::defaultToolMachine();
    machine.ecnCapability = "enabled";
    fake::useToolShell(machine);
    fake::setProcessResponder([](const fake::ProcessCall& call) {
        fake::ProcessReply reply = fake::runTools(call);
        if (call.arguments.find(L"ecncapability=disabled") != std::wstring::npos) {
            reply.exitCode = 1;
        }
        return reply;
    });
    const JobResult applied = run("tcp_ecn_off", BatchAction::Apply);
    EXPECT_FALSE(applied.ok) << applied.message;
    ASSERT_EQ(fake::toolMachine().ecnCapability, "disabled");
    EXPECT_TRUE(UndoBook::open().has("tcp_ecn_off"));

    fake::setProcessResponder(fake::runTools);
    const JobResult reverted = run("tcp_ecn_off", BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(reverted.restored, RestoredFrom::Record);
    EXPECT_EQ(fake::toolMachine().ecnCapability, "enabled");
}

TEST_F(ExactUndo, WithoutARecordTheHistoryDecides) {
    // Applied by a version that kept no records: the catalog's values, but a consent is withdrawn, not given.
    const Tweak& inking = record("inking_typing_personalization");
    ASSERT_TRUE(runShellCommand(inking.applyCommand).ok);
    appendHistory(inking.id, inking.title, "apply");
    const JobResult reverted = run(inking.id.c_str(), BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(
        fake::value(RegistryHive::HKCU, "Software\\Microsoft\\InputPersonalization", "RestrictImplicitTextCollection")
            ->dword,
        0u);
    EXPECT_FALSE(
        fake::value(RegistryHive::HKCU, "Software\\Microsoft\\Personalization\\Settings", "AcceptedPrivacyPolicy"));
    EXPECT_FALSE(fake::value(RegistryHive::HKCU, "Software\\Microsoft\\InputPersonalization\\TrainedDataStore",
                             "HarvestContacts"));

    // Never applied here: OneDrive's Run value never existed, so the tweak reads as in effect, and its
    // revert has nothing to put back; it writes nothing at all.
    const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    refreshStates(catalog);
    EXPECT_EQ(state("disable_startupapproved_onedrive"), TweakState::Applied);
    const JobResult skipped = run("disable_startupapproved_onedrive", BatchAction::Revert);
    EXPECT_FALSE(skipped.ok);
    EXPECT_TRUE(skipped.skipped);
    EXPECT_EQ(skipped.message, kNothingToRestore);
    EXPECT_FALSE(fake::value(RegistryHive::HKCU, kRun, "OneDrive"));
    EXPECT_EQ(readHistory(10).front().id, inking.id) << "a skip is not logged";

    // Unless the caller asks for the catalog's value anyway.
    BatchOptions useDefault;
    useDefault.useDefaultWithoutRecord = true;
    ASSERT_TRUE(run("disable_startupapproved_onedrive", BatchAction::Revert, useDefault).ok);
    ASSERT_TRUE(fake::value(RegistryHive::HKCU, kRun, "OneDrive"));
    EXPECT_EQ(fake::value(RegistryHive::HKCU, kRun, "OneDrive")->text,
              L"\"C:\\Users\\tester\\AppData\\Local\\Microsoft\\OneDrive\\OneDrive.exe\" /background");
}

TEST_F(ExactUndo, AppliedBeforeRecordsAndStillInEffectKeepsNoRecordOfItsOwnValues) {
    // A record of the applied values would make the revert change nothing; the history's revert stays.
    const Tweak& t = record("menu_show_delay");
    fake::setString(RegistryHive::HKCU, t.keyPath, t.regValue, L"100");
    appendHistory(t.id, t.title, "apply");
    EXPECT_EQ(run(t.id.c_str(), BatchAction::Apply).message, kAlreadyApplied);
    EXPECT_FALSE(UndoBook::open().has(t.id));
    ASSERT_TRUE(run(t.id.c_str(), BatchAction::Revert).ok);
    EXPECT_EQ(fake::value(RegistryHive::HKCU, t.keyPath, t.regValue)->text, L"400");
}

TEST_F(ExactUndo, AOneTimeActionRunsButCannotBeUndone) {
    ASSERT_TRUE(run("flush_dns_reset_stack", BatchAction::Apply).ok);
    BatchOptions useDefault;
    useDefault.useDefaultWithoutRecord = true;
    const JobResult reverted = run("flush_dns_reset_stack", BatchAction::Revert, useDefault);
    EXPECT_TRUE(reverted.skipped);
    EXPECT_EQ(reverted.message, kCannotBeUndone);
}

}  // namespace
