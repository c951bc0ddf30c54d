// Detection and the direct apply/revert paths, on the in-memory registry and service manager.
#include <gtest/gtest.h>

#include "engine/apply.h"
#include "engine/detect.h"
#include "fakes/fake_shell.h"
#include "fakes/fake_system.h"

namespace {

// Every probe record names the same key and value, so the fake's setters in these tests must use
// "Software\\Qel\\Probe" and "Value" to be seen by detectState.
Tweak registryRecord(ValueType type, std::string enabled, std::string fallback,
                     RegistryHive hive = RegistryHive::HKCU) {
    Tweak t;
    t.id = "probe";
    t.kind = TweakKind::Registry;
    t.hive = hive;
    t.keyPath = "Software\\Qel\\Probe";
    t.regValue = "Value";
    t.valueType = type;
    t.enabledData = std::move(enabled);
    t.defaultData = std::move(fallback);
    return t;
}

// The name defaults to DiagTrack, the service the tests add to the fake manager; any other name
// reaches a service the manager does not have.
Tweak serviceRecord(std::string enabled, std::string fallback, std::string name = "DiagTrack") {
    Tweak t;
    t.id = "svc";
    t.kind = TweakKind::Service;
    t.serviceName = std::move(name);
    t.enabledData = std::move(enabled);
    t.defaultData = std::move(fallback);
    return t;
}

// Resetting the fake system before each test clears stored values, services, broken or locked
// flags and the call counter left by earlier tests.
class Engine : public ::testing::Test {
protected:
    void SetUp() override { fake::resetSystem(); }
};

// The enabled text is read with an automatic base, so "0x26" is hexadecimal 38 and "010" is octal
// 8; the fallback "0" plays no part in detection.
TEST_F(Engine, DwordDetectionComparesNumbersWithAutomaticBase) {
    struct Case {
        const char* enabled;
        uint32_t stored;
        TweakState expected;
    } cases[] = {
        {"4294967295", 0xFFFFFFFFu, TweakState::Applied},
        {"0x26", 38, TweakState::Applied},
        {"010", 8, TweakState::Applied},
        {"0", 0, TweakState::Applied},
        {"1", 0, TweakState::NotApplied},
        {"abc", 0, TweakState::Applied},  // no digits reads as 0
    };
    // Each case overwrites the same probe value, so one reset in SetUp is enough for the whole
    // table.
    for (const Case& c : cases) {
        fake::setDword(RegistryHive::HKCU, "Software\\Qel\\Probe", "Value", c.stored);
        EXPECT_EQ(detectState(registryRecord(ValueType::Dword, c.enabled, "0")), c.expected) << c.enabled;
    }
}

// The steps run in order on one value: missing, then a REG_SZ, then the DWORD, then a failing
// registry, which hides even the stored 0.
TEST_F(Engine, MissingOrMistypedValueIsNotApplied) {
    const Tweak t = registryRecord(ValueType::Dword, "0", "delete value");
    EXPECT_EQ(detectState(t), TweakState::NotApplied) << "missing value, although 0 may be the Windows default";
    fake::setString(RegistryHive::HKCU, t.keyPath, t.regValue, L"0");
    EXPECT_EQ(detectState(t), TweakState::NotApplied) << "a REG_SZ holding 0 is not the DWORD 0";
    fake::setDword(RegistryHive::HKCU, t.keyPath, t.regValue, 0);
    EXPECT_EQ(detectState(t), TweakState::Applied);
    fake::setRegistryBroken(true);
    // A read that fails reports NotApplied, not Unknown.
    EXPECT_EQ(detectState(t), TweakState::NotApplied);
}

TEST_F(Engine, StringDetectionIsExact) {
    const Tweak t = registryRecord(ValueType::String, "SwapEffectUpgradeEnable=1;VRROptimizeEnable=1;", "x");
    // A missing final semicolon, other letter case and a trailing blank each miss, so the
    // comparison neither folds case nor trims.
    for (const wchar_t* stored : {L"SwapEffectUpgradeEnable=1;VRROptimizeEnable=1",
                                  L"swapeffectupgradeenable=1;"
                                  L"vrroptimizeenable=1;",
                                  L"SwapEffectUpgradeEnable=1;VRROptimizeEnable=1; "}) {
        fake::setString(RegistryHive::HKCU, t.keyPath, t.regValue, stored);
        EXPECT_EQ(detectState(t), TweakState::NotApplied);
    }
    fake::setString(RegistryHive::HKCU, t.keyPath, t.regValue, L"SwapEffectUpgradeEnable=1;VRROptimizeEnable=1;");
    EXPECT_EQ(detectState(t), TweakState::Applied);
    // Text past an embedded NUL is not part of the value's text.
    fake::setString(RegistryHive::HKCU, t.keyPath, t.regValue,
                    std::wstring(L"SwapEffectUpgradeEnable=1;VRROptimizeEnable=1;\0junk", 52));
    // The length 52 holds the 46 characters of text, the NUL, "junk" and the literal's closing
    // NUL; only the part before the first NUL is compared.
    EXPECT_EQ(detectState(t), TweakState::Applied);
}

TEST_F(Engine, DeletionMarkerAsTargetIsAppliedExactlyWhenAbsent) {
    // Type 7 is outside the named types, yet a deletion target still depends only on whether the
    // value exists; the reset per pass removes what the last pass stored.
    for (ValueType type : {ValueType::Dword, ValueType::String, static_cast<ValueType>(7)}) {
        fake::resetSystem();
        const Tweak t = registryRecord(type, "delete value", "\"C:\\x.exe\" /background");
        EXPECT_EQ(detectState(t), TweakState::Applied);
        if (type == ValueType::Dword) {
            fake::setDword(RegistryHive::HKCU, t.keyPath, t.regValue, 1);
        } else {
            fake::setString(RegistryHive::HKCU, t.keyPath, t.regValue, L"x");
        }
        EXPECT_EQ(detectState(t), TweakState::NotApplied);
    }
}

// The stored start type is 4, so every spelling of "disabled" matches it, while "autox" and the
// empty text are not forms that give 4.
TEST_F(Engine, ServiceDetectionParsesEveryForm) {
    fake::addService("DiagTrack", 4);
    for (const char* text : {"4", "disabled", "Disabled", "DISABLED"}) {
        EXPECT_EQ(detectState(serviceRecord(text, "2")), TweakState::Applied) << text;
    }
    for (const char* text : {"auto", "Manual", "autox", ""}) {
        EXPECT_EQ(detectState(serviceRecord(text, "2")), TweakState::NotApplied) << text;
    }
    // A service the manager says is not there is not applicable here; one it cannot answer for is unknown.
    EXPECT_EQ(detectState(serviceRecord("4", "2", "NoSuchService")), TweakState::NotApplicable);
    // The broken flag is cleared again so that nothing after this step in the test sees a failing
    // manager.
    fake::setServiceManagerBroken(true);
    EXPECT_EQ(detectState(serviceRecord("4", "2")), TweakState::Unknown);
    fake::setServiceManagerBroken(false);
}

// Kind 11 is outside the named kinds; a call count of zero shows that Unknown is decided before
// any registry or service query.
TEST_F(Engine, CommandKindsAreUnknownWithoutTouchingTheSystem) {
    for (TweakKind kind :
         {TweakKind::AppRemoval, TweakKind::Command, TweakKind::TaskCommand, static_cast<TweakKind>(11)}) {
        Tweak t = registryRecord(ValueType::Dword, "1", "0");
        t.kind = kind;
        EXPECT_EQ(detectState(t), TweakState::Unknown);
    }
    EXPECT_EQ(fake::systemCallCount(), 0);
}

// Apply writes "abc" as the DWORD 0, and revert with the "delete value" default removes the value
// again.
TEST_F(Engine, DirectRegistryApplyAndRevert) {
    Tweak t = registryRecord(ValueType::Dword, "abc", "delete value");
    ActionResult r = applyTweak(t);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Applied.");
    ASSERT_TRUE(fake::value(RegistryHive::HKCU, t.keyPath, t.regValue));
    EXPECT_EQ(fake::value(RegistryHive::HKCU, t.keyPath, t.regValue)->dword, 0u) << "no digits writes 0";
    r = revertTweak(t);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Reverted.");
    EXPECT_FALSE(fake::value(RegistryHive::HKCU, t.keyPath, t.regValue));

    // Deleting under a key that does not exist is still "Applied."
    Tweak gone = registryRecord(ValueType::String, "delete value", "x");
    gone.keyPath = "Software\\Qel\\Never\\Created";
    r = applyTweak(gone);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Applied.");

    // A String record stores "100" as text, not as a number, and detection then compares that same
    // text.
    Tweak text = registryRecord(ValueType::String, "100", "400");
    EXPECT_TRUE(applyTweak(text).ok);
    EXPECT_EQ(fake::value(RegistryHive::HKCU, text.keyPath, text.regValue)->text, L"100");
    EXPECT_EQ(detectState(text), TweakState::Applied);
}

TEST_F(Engine, RefusedRegistryWriteReportsAccessDenied) {
    fake::setMachineHiveReadOnly(true);
    const Tweak t = registryRecord(ValueType::Dword, "1", "0", RegistryHive::HKLM);
    // Both calls run before the loop, so apply and revert each hit the read-only machine hive and
    // share one message.
    for (const ActionResult& r : {applyTweak(t), revertTweak(t)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "Access denied (need admin?).");
    }
}

TEST_F(Engine, ServiceApplyStopsOnlyWhenDisabling) {
    struct Case {
        const char* enabled;
        int32_t startType;
        int stops;
    } cases[] = {{"disabled", 4, 1}, {"Disabled", 4, 1}, {"4", 4, 1}, {"Manual", 3, 0}, {"demand", 3, 0}};
    for (const Case& c : cases) {
        // Each case starts from a fresh service with start type 2, so stop counts do not add up
        // across cases.
        fake::resetSystem();
        fake::addService("DiagTrack", 2);
        const ActionResult r = applyTweak(serviceRecord(c.enabled, "2"));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.message, "Applied.");
        EXPECT_EQ(fake::serviceStartType("DiagTrack"), c.startType) << c.enabled;
        EXPECT_EQ(fake::serviceStopRequests("DiagTrack"), c.stops) << c.enabled;
    }
}

TEST_F(Engine, ServiceRevertRestoresStartTypeAndNeverStopsOrStarts) {
    fake::addService("DiagTrack", 4);
    // Revert writes the default "2" over the disabled type 4 without asking the service to stop.
    const ActionResult r = revertTweak(serviceRecord("4", "2"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Reverted.");
    EXPECT_EQ(fake::serviceStartType("DiagTrack"), 2);
    EXPECT_EQ(fake::serviceStopRequests("DiagTrack"), 0);
}

TEST_F(Engine, RefusedOrMissingServiceReportsCouldNotChange) {
    fake::addService("DiagTrack", 2);
    // While the services are locked the apply fails before any stop is requested, though its
    // target is disabling.
    fake::setServicesLocked(true);
    EXPECT_EQ(applyTweak(serviceRecord("4", "2")).message, "Could not change service (need admin?).");
    EXPECT_EQ(fake::serviceStopRequests("DiagTrack"), 0);
    fake::setServicesLocked(false);
    // Revert on a service the manager lacks fails with the same message as a refused change.
    const ActionResult missing = revertTweak(serviceRecord("4", "2", "NoSuchService"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "Could not change service (need admin?).");
}

}  // namespace

namespace {

// Every registry record of the catalog, applied and reverted through its own command lines on the
// in-memory registry: detection must follow the one value the record names.
TEST(CatalogOnStandIns, EveryRegistryRecordAppliesAndRevertsThroughItsCommands) {
    fake::resetSystem();
    fake::resetProcesses();
    // The reg shell sends the records' command lines to the in-memory registry; processes are
    // reset at the end so later tests do not inherit it.
    fake::useRegShell();
    TweakCatalog catalog;
    catalog.load();
    int checked = 0;
    for (const Tweak& t : catalog.tweaks) {
        if (t.kind != TweakKind::Registry) {
            continue;
        }
        SCOPED_TRACE(t.id);
        // From the default state: reg delete, like the real one, fails on a value that is not there (#72).
        ASSERT_TRUE(writeRegistryData(t, t.defaultData));
        const ActionResult applied = applyTweak(t);
        EXPECT_TRUE(applied.ok) << applied.message;
        EXPECT_EQ(detectState(t), TweakState::Applied);
        const ActionResult reverted = revertTweak(t);
        EXPECT_TRUE(reverted.ok) << reverted.message;
        // #26 reverts to 0 although its stored default is 1; every other record leaves its target state.
        EXPECT_EQ(detectState(t), TweakState::NotApplied);
        ++checked;
    }
    // Without this check a catalog with no registry records would pass with nothing tested.
    EXPECT_GT(checked, 0);
    fake::resetProcesses();
}

TEST(CatalogOnStandIns, UnelevatedMachineRecordFailsWithTheToolsMessage) {
    fake::resetSystem();
    fake::resetProcesses();
    fake::useRegShell();
    // With the machine hive read-only, the catalog record's command line fails, and the result
    // carries the tool's own error text instead of the direct path's "Access denied (need
    // admin?).".
    fake::setMachineHiveReadOnly(true);
    TweakCatalog catalog;
    catalog.load();
    const Tweak& t = catalog.tweaks[static_cast<size_t>(catalog.indexOf("telemetry_allowtelemetry"))];
    const ActionResult r = applyTweak(t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "ERROR: Access is denied.");
    // The failed apply leaves the value as it was, so detection still reports NotApplied.
    EXPECT_EQ(detectState(t), TweakState::NotApplied);
    fake::resetProcesses();
}

}  // namespace
