// Exact undo against Wine's real registry and service manager, through the real cmd.exe and reg.exe the
// records' lines name: after apply and revert every value a record touches is byte for byte what it was,
// keys the apply created are gone, and a service has its own start type back.
#include <windows.h>

#include <gtest/gtest.h>

#include <tuple>

#include "catalog/command_steps.h"
#include "engine/batch_job.h"
#include "engine/command_runner.h"
#include "engine/detect.h"
#include "engine/live_registry_win32.h"
#include "engine/system_access.h"
#include "engine/undo_capture.h"
#include "engine/undoable.h"
#include "store/history_log.h"
#include "store/machine_folder.h"
#include "store/scoped_data_folder.h"

namespace {

HKEY rootOf(RegistryHive hive) {
    return hive == RegistryHive::HKCU ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// Everything a registry record touches, read straight from the registry: each value raw, each key on the way.
struct Snapshot {
    std::vector<std::optional<std::pair<DWORD, std::vector<BYTE>>>> values;
    std::vector<bool> keys;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Tweak& t) {
    Snapshot s;
    for (const RegistryOperation& op : touchedRegistryValues(t)) {
        s.values.push_back(liveRaw(rootOf(op.hive), op.keyPath, op.valueName));
        for (const std::string& key : keyAncestry(op.keyPath)) {
            s.keys.push_back(liveKeyExists(rootOf(op.hive), key));
        }
    }
    return s;
}

std::vector<BYTE> dword(DWORD value) {
    return std::vector<BYTE>(reinterpret_cast<BYTE*>(&value), reinterpret_cast<BYTE*>(&value) + sizeof value);
}
std::vector<BYTE> text(const std::wstring& value) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    return std::vector<BYTE>(bytes, bytes + (value.size() + 1) * sizeof(wchar_t));
}

class ExactUndoOnWine : public ::testing::Test {
protected:
    ExactUndoOnWine() {
        catalog.load();
        // The prefix is shared by the suites: this test's records start from none.
        DeleteFileW(machineUndoRecordPath(machineDataFolder(false)).c_str());
    }
    ~ExactUndoOnWine() override { DeleteFileW(machineUndoRecordPath(machineDataFolder(false)).c_str()); }

    const Tweak& record(const char* id) const { return catalog.tweaks.at(static_cast<size_t>(catalog.indexOf(id))); }
    JobResult run(const char* id, BatchAction action, bool useDefault = false) {
        BatchOptions options;
        options.requestRestorePoint = false;
        options.useDefaultWithoutRecord = useDefault;
        BatchOutcome outcome = runBatch(catalog, {catalog.indexOf(id)}, action, options);
        return outcome.results.empty() ? JobResult{} : outcome.results.front();
    }
    // Every value the record touches gone.
    void clear(const Tweak& t) {
        for (const RegistryOperation& op : touchedRegistryValues(t)) {
            liveDeleteValue(rootOf(op.hive), op.keyPath, op.valueName);
        }
    }

    ScopedDataFolder data;
    TweakCatalog catalog;
};

TEST_F(ExactUndoOnWine, RegistryRecordsComeBackByteForByte) {
    struct Case {
        const char* id;
        const char* what;
        void (*arrange)();
    } cases[] = {
        {"suggested_content_cdm", "a value existed with another DWORD, five did not",
         [] {
             liveSetRaw(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\ContentDeliveryManager",
                        "SystemPaneSuggestionsEnabled", REG_DWORD, dword(7));
         }},
        {"game_mode_enable", "existed as a string where the line writes a DWORD",
         [] {
             liveSetRaw(HKEY_CURRENT_USER, "Software\\Microsoft\\GameBar", "AutoGameModeEnabled", REG_SZ, text(L"0"));
         }},
        {"hardware_accelerated_gpu_scheduling", "did not exist, in a key that did",
         [] {
             liveSetRaw(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\GraphicsDrivers", "QelProbe",
                        REG_DWORD, dword(8));
         }},
        {"activity_history", "its key did not exist, nor the one above it",
         [] { liveDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Policies\\Microsoft\\Windows"); }},
        {"inking_typing_personalization", "four values over three keys, one binary",
         [] {
             liveSetRaw(HKEY_CURRENT_USER, "Software\\Microsoft\\InputPersonalization",
                        "RestrictImplicitTextCollection", REG_DWORD, dword(0));
             liveSetRaw(HKEY_CURRENT_USER, "Software\\Microsoft\\InputPersonalization\\TrainedDataStore",
                        "HarvestContacts", REG_BINARY, {0xde, 0xad, 0xbe});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + ": " + c.what);
        const Tweak& t = record(c.id);
        clear(t);
        c.arrange();
        const Snapshot before = snapshot(t);
        const JobResult applied = run(c.id, BatchAction::Apply);
        ASSERT_TRUE(applied.ok) << applied.message;
        EXPECT_EQ(detectState(t), TweakState::Applied);
        EXPECT_NE(snapshot(t), before);
        const JobResult reverted = run(c.id, BatchAction::Revert);
        ASSERT_TRUE(reverted.ok) << reverted.message;
        EXPECT_EQ(snapshot(t), before);
        EXPECT_FALSE(UndoBook::open().has(c.id));
    }
    EXPECT_FALSE(liveKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Policies\\Microsoft\\Windows"))
        << "the keys the apply created are gone again";
}

TEST_F(ExactUndoOnWine, AServiceGetsBackItsOwnStartType) {
    ASSERT_TRUE(serviceSetStartType(L"DiagTrack", 3));  // Manual here, where the catalog's default is Automatic
    ASSERT_TRUE(run("diagtrack_service", BatchAction::Apply).ok);
    EXPECT_EQ(serviceQueryStartType(L"DiagTrack"), 4);
    const JobResult reverted = run("diagtrack_service", BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(serviceQueryStartType(L"DiagTrack"), 3);
    serviceSetStartType(L"DiagTrack", 2);
}

TEST_F(ExactUndoOnWine, WithoutARecordTheHistoryDecides) {
    // Never applied in this prefix: no Run entry for a OneDrive that is not installed is ever written.
    const Tweak& oneDrive = record("disable_startupapproved_onedrive");
    liveDeleteValue(HKEY_CURRENT_USER, oneDrive.keyPath, oneDrive.regValue);
    ASSERT_EQ(detectState(oneDrive), TweakState::Applied);
    const JobResult skipped = run(oneDrive.id.c_str(), BatchAction::Revert);
    EXPECT_TRUE(skipped.skipped);
    EXPECT_EQ(skipped.message, kNothingToRestore);
    EXPECT_FALSE(liveRaw(HKEY_CURRENT_USER, oneDrive.keyPath, oneDrive.regValue));
    ASSERT_TRUE(run(oneDrive.id.c_str(), BatchAction::Revert, true).ok) << "unless the default is asked for";
    EXPECT_TRUE(liveRaw(HKEY_CURRENT_USER, oneDrive.keyPath, oneDrive.regValue));
    liveDeleteValue(HKEY_CURRENT_USER, oneDrive.keyPath, oneDrive.regValue);

    // Applied by a version that kept no records: the catalog's values, with the consents withdrawn.
    const Tweak& inking = record("inking_typing_personalization");
    ASSERT_TRUE(runShellCommand(inking.applyCommand).ok);
    appendHistory(inking.id, inking.title, "apply");
    const JobResult reverted = run(inking.id.c_str(), BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(
        liveDword(HKEY_CURRENT_USER, "Software\\Microsoft\\InputPersonalization", "RestrictImplicitInkCollection"), 0u);
    EXPECT_FALSE(liveRaw(HKEY_CURRENT_USER, "Software\\Microsoft\\Personalization\\Settings", "AcceptedPrivacyPolicy"));
    EXPECT_FALSE(
        liveRaw(HKEY_CURRENT_USER, "Software\\Microsoft\\InputPersonalization\\TrainedDataStore", "HarvestContacts"));
}

// An unelevated program of the user can write the per-user record file. A line it planted there for a
// machine-wide value never stands in for the record: the elevated apply takes the real one (the value was
// absent), and the revert deletes the value again instead of writing the planted REG_SZ.
TEST_F(ExactUndoOnWine, APlantedLineInTheUsersFileDoesNotSteerAnElevatedRevert) {
    const Tweak& t = record("telemetry_allowtelemetry");
    clear(t);
    const std::wstring planted = L"PLANTED";
    const std::vector<BYTE> plantedBytes = text(planted);
    std::string hex;
    for (const BYTE b : plantedBytes) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    data.write("undo.txt", "qel-undo 1\nreg\ttelemetry_allowtelemetry\t2026-12-13 09:07:03\tHKLM\t" + t.keyPath +
                               "\tAllowTelemetry\t5\tpresent\t1\t" + hex + "\n");

    const JobResult applied = run(t.id.c_str(), BatchAction::Apply);
    ASSERT_TRUE(applied.ok) << applied.message;
    EXPECT_EQ(liveDword(HKEY_LOCAL_MACHINE, t.keyPath, "AllowTelemetry"), 0u);
    const JobResult reverted = run(t.id.c_str(), BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(reverted.restored, RestoredFrom::Record);
    EXPECT_FALSE(liveRaw(HKEY_LOCAL_MACHINE, t.keyPath, "AllowTelemetry")) << "absent before, absent again";
}

// A machine-wide value that holds another type than the tweak writes could only be believed in that type
// (a planted record could say anything): the apply changes nothing and says why.
TEST_F(ExactUndoOnWine, AMachineWideValueOfAnotherTypeIsLeftAsItIs) {
    const Tweak& t = record("telemetry_allowtelemetry");
    clear(t);
    ASSERT_TRUE(liveSetRaw(HKEY_LOCAL_MACHINE, t.keyPath, "AllowTelemetry", REG_SZ, text(L"3")));
    const Snapshot before = snapshot(t);
    const JobResult applied = run(t.id.c_str(), BatchAction::Apply);
    EXPECT_FALSE(applied.ok);
    EXPECT_NE(applied.message.find("another type"), std::string::npos) << applied.message;
    EXPECT_EQ(snapshot(t), before);
    EXPECT_FALSE(UndoBook::open().has(t.id));
    clear(t);
}

}  // namespace

namespace {

// Tweaks that share a setting, under Wine's real service manager and registry: applied in one batch and one
// by one, reverted one by one and in one batch, the rows saying what stays, and afterwards every setting as it
// was, byte for byte.
// The same in this version's form, and a hold planted beside the real one: a tweak that never sets the value
// "holds" it too, so that the revert of the tweak that does would only let go and leave the value changed.
// The planted hold is dropped as it is read: the revert puts the user's value back, byte for byte.
TEST_F(ExactUndoOnWine, AHoldOfATweakThatNeverSetsTheValueKeepsNothing) {
    const Tweak& t = record("menu_show_delay");
    ASSERT_TRUE(liveSetRaw(HKEY_CURRENT_USER, t.keyPath, "MenuShowDelay", REG_SZ, text(L"77")));
    const Snapshot before = snapshot(t);
    ASSERT_TRUE(run(t.id.c_str(), BatchAction::Apply).ok);

    ParsedUndoRecords parsed = parseUndoRecords(data.read("undo.txt"));
    ASSERT_EQ(parsed.records.size(), 1u);
    parsed.records.front().holds.push_back(UndoHold{"feedback_notifications", ""});
    data.write("undo.txt", formatUndoRecords(parsed.records));

    const JobResult reverted = run(t.id.c_str(), BatchAction::Revert);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(reverted.restored, RestoredFrom::Record);
    EXPECT_EQ(snapshot(t), before) << reverted.message;
    EXPECT_FALSE(UndoBook::open().has("feedback_notifications"));
}

TEST_F(ExactUndoOnWine, TweaksThatShareASettingPutItBackOnlyAfterTheLast) {
    const char* const kGameConfig = "System\\GameConfigStore";
    const char* const kCapture = "Software\\Microsoft\\Windows\\CurrentVersion\\GameDVR";
    const char* const kPolicy = "SOFTWARE\\Policies\\Microsoft\\Windows\\GameDVR";
    const auto machine = [&] {
        ServiceStartConfig diagTrack;
        serviceQueryStartConfig(L"DiagTrack", diagTrack);
        return std::make_tuple(diagTrack.startType, liveRaw(HKEY_CURRENT_USER, kGameConfig, "GameDVR_Enabled"),
                               liveRaw(HKEY_CURRENT_USER, kCapture, "AppCaptureEnabled"),
                               liveRaw(HKEY_LOCAL_MACHINE, kPolicy, "AllowGameDVR"),
                               liveKeyExists(HKEY_LOCAL_MACHINE, kPolicy));
    };
    const auto indices = [&](const std::vector<const char*>& ids) {
        std::vector<int> list;
        for (const char* id : ids) {
            list.push_back(catalog.indexOf(id));
        }
        return list;
    };
    BatchOptions options;
    options.requestRestorePoint = false;
    const std::vector<std::vector<const char*>> groups = {
        {"diagtrack_service", "disable_telemetry_diagtrack", "disable_diagtrack"},
        {"disable_gamedvr", "gamedvr_disable", "xbox_gamebar_disable"},
    };
    for (const std::vector<const char*>& group : groups) {
        for (const bool oneBatchFirst : {true, false}) {
            SCOPED_TRACE(std::string(group.front()) + (oneBatchFirst ? ": applied in one batch" : ": one by one"));
            ASSERT_TRUE(serviceSetStartType(L"DiagTrack", 3));  // Manual: not the catalog's Automatic
            liveSetRaw(HKEY_CURRENT_USER, kGameConfig, "GameDVR_Enabled", REG_DWORD, dword(7));
            liveDeleteValue(HKEY_CURRENT_USER, kCapture, "AppCaptureEnabled");
            liveDeleteTree(HKEY_LOCAL_MACHINE, kPolicy);
            const auto before = machine();

            if (oneBatchFirst) {
                for (const JobResult& r : runBatch(catalog, indices(group), BatchAction::Apply, options).results) {
                    ASSERT_TRUE(r.ok) << r.message;
                }
            } else {
                for (auto it = group.rbegin(); it != group.rend(); ++it) {
                    ASSERT_TRUE(run(*it, BatchAction::Apply).ok) << *it;
                }
            }
            EXPECT_NE(machine(), before);
            if (oneBatchFirst) {
                // One by one, the rows say what stays until the last.
                for (size_t i = 0; i < group.size(); ++i) {
                    const JobResult r = run(group[i], BatchAction::Revert);
                    ASSERT_TRUE(r.ok) << group[i] << ": " << r.message;
                    if (i == 0) {
                        EXPECT_NE(r.message.find(" still sets "), std::string::npos) << r.message;
                    }
                    if (i + 1 == group.size()) {
                        EXPECT_EQ(r.message, kPutBack);
                    }
                }
            } else {
                for (const JobResult& r : runBatch(catalog, indices(group), BatchAction::Revert, options).results) {
                    ASSERT_TRUE(r.ok) << r.message;
                }
            }
            EXPECT_EQ(machine(), before);
            EXPECT_TRUE(UndoBook::open().records().empty());
        }
    }
    serviceSetStartType(L"DiagTrack", 2);
}

}  // namespace
