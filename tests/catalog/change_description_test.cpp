// The one-line change descriptions: catalog records of every kind, and hand-made records for the cases the
// catalog itself doesn't hold (unknown start types, other deletion markers, hives outside the catalog).
#include <gtest/gtest.h>

#include "catalog/loaded_catalog.h"

namespace {

TEST(ChangeDescription, CatalogRecordsOfEveryKind) {
    // Registry lines read hive\key\value, then "  =  ", the data, the type and [revert: ...].
    // Service lines show the default start type first. App removals name the package, and commands
    // show their apply line.
    const std::pair<size_t, const char*> cases[] = {
        {0,
         R"(HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection\AllowTelemetry  =  0  (REG_DWORD)   [revert: delete value])"},
        {1, "service DiagTrack:  start  Automatic -> Disabled"},
        {2, "service dmwappushservice:  start  Manual -> Disabled"},
        {64, "service dmwappushservice:  start  Manual -> Disabled"},
        {65, "service SysMain:  start  Automatic -> Manual"},
        {15, R"(HKCU\Control Panel\Desktop\MenuShowDelay  =  100  (REG_SZ)   [revert: 400])"},
        {37,
         R"(HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\NetworkThrottlingIndex  =  4294967295  (REG_DWORD)   [revert: 10])"},
        {34,
         R"(HKCU\Software\Microsoft\DirectX\UserGpuPreferences\DirectXUserGlobalSettings  =  SwapEffectUpgradeEnable=1;VRROptimizeEnable=1;  (REG_SZ)   [revert: SwapEffectUpgradeEnable=1;VRROptimizeEnable=0;])"},
        // #26 shows its stored default although its revert command writes 0.
        {26, R"(HKCU\Software\Microsoft\GameBar\AutoGameModeEnabled  =  1  (REG_DWORD)   [revert: 1])"},
        {72,
         R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Run\OneDrive  =  delete value  (REG_SZ)   [revert: "C:\Users\<user>\AppData\Local\Microsoft\OneDrive\OneDrive.exe" /background])"},
        {48, "Remove UWP app:  Microsoft.BingNews   [revert: reinstall]"},
        {62, "Remove UWP app:  MicrosoftCorporationII.MicrosoftFamily   [revert: reinstall]"},
        {25, "powercfg /setactive 8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c"},
        {47, "ipconfig /flushdns & netsh winsock reset & netsh int ip reset"},
    };
    for (const auto& [index, expected] : cases) {
        EXPECT_EQ(describeChange(recordAt(index)), expected) << "#" << index;
    }
    // The task-command record shows its apply line verbatim, nothing of the revert.
    EXPECT_EQ(describeChange(recordAt(10)), recordAt(10).applyCommand);
}

// The key path and value name are fixed, so only the hive, type and data texts vary between cases.
Tweak registryRecord(RegistryHive hive, ValueType type, std::string enabled, std::string fallback) {
    Tweak t;
    t.kind = TweakKind::Registry;
    t.hive = hive;
    t.keyPath = R"(Software\Qel\Test)";
    t.regValue = "Value";
    t.valueType = type;
    t.enabledData = std::move(enabled);
    t.defaultData = std::move(fallback);
    return t;
}

TEST(ChangeDescription, RegistryHivesTypesAndDeletionMarkers) {
    using enum RegistryHive;
    using enum ValueType;
    const std::pair<Tweak, const char*> cases[] = {
        {registryRecord(HKLM, Dword, "1", "delete"),
         R"(HKLM\Software\Qel\Test\Value  =  1  (REG_DWORD)   [revert: delete value])"},
        {registryRecord(HKLM, Dword, "1", ""),
         R"(HKLM\Software\Qel\Test\Value  =  1  (REG_DWORD)   [revert: delete value])"},
        // Deletion markers are exact: another letter case is shown as stored.
        {registryRecord(HKLM, Dword, "1", "Delete Value"),
         R"(HKLM\Software\Qel\Test\Value  =  1  (REG_DWORD)   [revert: Delete Value])"},
        {registryRecord(HKCU, Dword, "", "0x10"), R"(HKCU\Software\Qel\Test\Value  =    (REG_DWORD)   [revert: 0x10])"},
        {registryRecord(HKCR, String, "a b", "c"), R"(HKCR\Software\Qel\Test\Value  =  a b  (REG_SZ)   [revert: c])"},
        {registryRecord(HKU, String, "x", "y"), R"(HKU\Software\Qel\Test\Value  =  x  (REG_SZ)   [revert: y])"},
        // Out-of-range hives are described as HKLM; any type other than 0 is REG_SZ.
        {registryRecord(static_cast<RegistryHive>(7), Dword, "1", "2"),
         R"(HKLM\Software\Qel\Test\Value  =  1  (REG_DWORD)   [revert: 2])"},
        {registryRecord(static_cast<RegistryHive>(-1), Dword, "1", "2"),
         R"(HKLM\Software\Qel\Test\Value  =  1  (REG_DWORD)   [revert: 2])"},
        {registryRecord(HKCU, static_cast<ValueType>(5), "1", "2"),
         R"(HKCU\Software\Qel\Test\Value  =  1  (REG_SZ)   [revert: 2])"},
    };
    for (const auto& [t, expected] : cases) {
        EXPECT_EQ(describeChange(t), expected);
    }
}

// Only the service name and the two start-type texts are set; the command lines stay empty.
Tweak serviceRecord(std::string enabled, std::string fallback) {
    Tweak t;
    t.kind = TweakKind::Service;
    t.serviceName = "QelFixtureSvc";
    t.enabledData = std::move(enabled);
    t.defaultData = std::move(fallback);
    return t;
}

TEST(ChangeDescription, ServiceStartTypesDefaultFirst) {
    const std::pair<Tweak, const char*> cases[] = {
        {serviceRecord("0", "1"), "service QelFixtureSvc:  start  System -> Boot"},
        {serviceRecord("demand", "automatic"), "service QelFixtureSvc:  start  Automatic -> Manual"},
        // A number above 4 has no name.
        {serviceRecord("5", "2"), "service QelFixtureSvc:  start  Automatic -> ?"},
        {serviceRecord("4", "4294967300"), "service QelFixtureSvc:  start  ? -> Disabled"},
        // A word outside the vocabulary, and the empty text, read as Manual.
        {serviceRecord("turned-off", "auto"), "service QelFixtureSvc:  start  Automatic -> Manual"},
        {serviceRecord("DISABLED", ""), "service QelFixtureSvc:  start  Manual -> Disabled"},
    };
    for (const auto& [t, expected] : cases) {
        EXPECT_EQ(describeChange(t), expected);
    }
}

TEST(ChangeDescription, CommandKindsAndUnknownKindsShowTheApplyLine) {
    Tweak t;
    t.applyCommand = "netsh int tcp set global ecncapability=disabled";
    t.revertCommand = "netsh int tcp set global ecncapability=enabled";
    // Command, TaskCommand and the out-of-range kind 9 all show the apply line, never the revert
    // line.
    for (TweakKind kind : {TweakKind::Command, TweakKind::TaskCommand, static_cast<TweakKind>(9)}) {
        t.kind = kind;
        EXPECT_EQ(describeChange(t), t.applyCommand);
    }
    t.kind = TweakKind::Command;
    t.applyCommand.clear();
    // An empty apply line gives empty text.
    EXPECT_EQ(describeChange(t), "");
}

TEST(ChangeDescription, AppRemovalNamesThePackageOnly) {
    Tweak t;
    t.kind = TweakKind::AppRemoval;
    t.packageName = "Contoso.App";
    // The apply command is ignored; only the package name appears.
    t.applyCommand = "anything";
    EXPECT_EQ(describeChange(t), "Remove UWP app:  Contoso.App   [revert: reinstall]");
}

}  // namespace
