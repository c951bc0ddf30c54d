// Real catalog records applied, detected, reverted and detected again against Wine's registry and service
// manager, through the real cmd.exe and reg.exe that their command lines name.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/wide_text.h"
#include "engine/apply.h"
#include "engine/detect.h"
#include "engine/system_access.h"

namespace {

const TweakCatalog& catalog() {
    static TweakCatalog c = [] {
        TweakCatalog loaded;
        loaded.load();
        return loaded;
    }();
    return c;
}

const Tweak& record(const char* id) {
    const int index = catalog().indexOf(id);
    EXPECT_GE(index, 0) << id;
    return catalog().tweaks.at(static_cast<size_t>(index));
}

bool dwordIs(RegistryHive hive, const std::string& key, const std::string& name, uint32_t expected) {
    uint32_t live = 0;
    return regReadDword(hive, toWide(key), toWide(name), live) && live == expected;
}

bool absent(RegistryHive hive, const std::string& key, const std::string& name) {
    uint32_t d = 0;
    std::wstring s;
    return !regReadDword(hive, toWide(key), toWide(name), d) && !regReadString(hive, toWide(key), toWide(name), s);
}

void applyDetectRevertDetect(const Tweak& t) {
    SCOPED_TRACE(t.id);
    // Start from the default state. Not through revertTweak: reg delete of a value that is not there fails.
    ASSERT_TRUE(t.kind != TweakKind::Registry || writeRegistryData(t, t.defaultData));
    ASSERT_TRUE(t.kind != TweakKind::Service || revertTweak(t).ok);
    EXPECT_EQ(detectState(t), TweakState::NotApplied);
    const ActionResult applied = applyTweak(t);
    EXPECT_TRUE(applied.ok) << applied.message;
    EXPECT_EQ(detectState(t), TweakState::Applied);
    const ActionResult reverted = revertTweak(t);
    EXPECT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(detectState(t), TweakState::NotApplied);
}

TEST(ApplyOnWine, RegistryRecordsOfEveryShape) {
    // An HKCU DWORD, HKLM DWORDs whose default deletes the value, a REG_SZ holding "=" and ";", and the DWORD
    // 0xFFFFFFFF written from its decimal text.
    for (const char* id : {"tailored_experiences", "telemetry_allowtelemetry", "disable_llmnr",
                           "vrr_optimizations_for_windowed", "network_throttling_off", "menu_show_delay"}) {
        applyDetectRevertDetect(record(id));
    }
    const Tweak& telemetry = record("telemetry_allowtelemetry");
    EXPECT_TRUE(absent(telemetry.hive, telemetry.keyPath, telemetry.regValue)) << "revert deletes the value";
    const Tweak& throttling = record("network_throttling_off");
    EXPECT_TRUE(dwordIs(throttling.hive, throttling.keyPath, throttling.regValue, 10));
    ASSERT_TRUE(applyTweak(throttling).ok);
    EXPECT_TRUE(dwordIs(throttling.hive, throttling.keyPath, throttling.regValue, 0xFFFFFFFFu));
    ASSERT_TRUE(revertTweak(throttling).ok);
}

TEST(ApplyOnWine, CommandThatWritesSeveralValues) {
    const Tweak& t = record("activity_history");
    applyDetectRevertDetect(t);
    ASSERT_TRUE(applyTweak(t).ok);
    for (const char* name : {"EnableActivityFeed", "PublishUserActivities", "UploadUserActivities"}) {
        EXPECT_TRUE(dwordIs(t.hive, t.keyPath, name, 0)) << name;
    }
    ASSERT_TRUE(revertTweak(t).ok);
    for (const char* name : {"EnableActivityFeed", "PublishUserActivities", "UploadUserActivities"}) {
        EXPECT_TRUE(absent(t.hive, t.keyPath, name)) << name;
    }
}

TEST(ApplyOnWine, OneDriveRunValueDeletedAndRestoredWithExpandedPath) {
    const Tweak& t = record("disable_startupapproved_onedrive");
    const ActionResult reverted = revertTweak(t);
    ASSERT_TRUE(reverted.ok) << reverted.message;
    std::wstring restored;
    ASSERT_TRUE(regReadString(t.hive, toWide(t.keyPath), toWide(t.regValue), restored));
    // cmd.exe expands %LocalAppData% and the inner quotes reach the value.
    EXPECT_EQ(restored.find(L"%"), std::wstring::npos);
    EXPECT_EQ(restored.front(), L'"');
    EXPECT_NE(restored.find(L"\\Microsoft\\OneDrive\\OneDrive.exe\" /background"), std::wstring::npos);
    EXPECT_EQ(detectState(t), TweakState::NotApplied);
    ASSERT_TRUE(applyTweak(t).ok);
    EXPECT_EQ(detectState(t), TweakState::Applied);
}

TEST(ApplyOnWine, ServiceRecordChangesTheRealStartType) {
    // The test prefix carries a DiagTrack service, so the catalog's own record runs unchanged.
    const Tweak& t = record("diagtrack_service");
    applyDetectRevertDetect(t);
    EXPECT_EQ(serviceQueryStartType(L"DiagTrack"), 2);

    // The same record aimed at the tests' own fixture service, and the word forms of the data.
    Tweak fixture = record("sysmain_manual");
    fixture.serviceName = "QelFixtureSvc";
    applyDetectRevertDetect(fixture);
    EXPECT_EQ(serviceQueryStartType(L"QelFixtureSvc"), 2);
    ASSERT_TRUE(applyTweak(fixture).ok);
    EXPECT_EQ(serviceQueryStartType(L"QelFixtureSvc"), 3);
}

TEST(ApplyOnWine, MissingServiceAndFailingCommandsReportFailure) {
    Tweak missing = record("disable_mapsbroker");
    missing.serviceName = "QelNoSuchService";
    // Not on this machine: the batch skips it with this reason rather than fail it at every apply.
    EXPECT_EQ(detectState(missing), TweakState::NotApplicable);
    EXPECT_EQ(notApplicableReason(missing), "Not on this machine: the service QelNoSuchService does not exist here.");
    const ActionResult r = applyTweak(missing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Could not change service (need admin?).");

    // schtasks has none of the catalog's tasks under Wine: the command's failure is the result.
    const ActionResult tasks = applyTweak(record("telemetry_scheduled_tasks"));
    EXPECT_FALSE(tasks.ok);
    EXPECT_FALSE(tasks.message.empty());
    EXPECT_EQ(detectState(record("telemetry_scheduled_tasks")), TweakState::Unknown);
}

// A reg.bat and a reg.cmd in the current directory, as a download folder might hold them, are never what runs:
// the children start in the system directory and with the current directory out of cmd.exe's search.
TEST(ApplyOnWine, ToolsPlantedInTheCurrentDirectoryNeverRun) {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"qel-planted-tools";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring marker = folder + L"\\ran.txt";
    DeleteFileW(marker.c_str());
    for (const wchar_t* name : {L"reg.bat", L"reg.cmd"}) {
        const std::string script = "@echo planted>\"" + std::string(marker.begin(), marker.end()) + "\"\r\n";
        HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
        CloseHandle(file);
    }
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));

    const Tweak& t = record("menu_show_delay");
    ASSERT_TRUE(writeRegistryData(t, t.defaultData));
    const ActionResult applied = applyTweak(t);
    const TweakState afterApply = detectState(t);
    const ActionResult reverted = revertTweak(t);
    const TweakState afterRevert = detectState(t);
    SetCurrentDirectoryW(previous);

    EXPECT_TRUE(applied.ok) << applied.message;
    EXPECT_EQ(afterApply, TweakState::Applied);
    EXPECT_TRUE(reverted.ok) << reverted.message;
    EXPECT_EQ(afterRevert, TweakState::NotApplied);
    EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES) << "a planted reg script ran";
}

}  // namespace
