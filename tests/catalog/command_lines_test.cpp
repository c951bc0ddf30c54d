// The exact command lines of records covering every kind and every special case: derived reg add / reg
// delete lines, records with their own lines, quoted value names and SZ data, the service lines, the
// app-removal lines with their three special messages, and the command records.
#include <gtest/gtest.h>

#include "catalog/loaded_catalog.h"

namespace {

// One expected pair of lines for a record looked up by its position in the loaded catalog, not by
// its id. Reordering the catalog's records therefore changes which record each entry checks.
struct ExpectedLines {
    // The index goes to recordAt, which uses tweaks.at(). An index past the end of the catalog
    // throws std::out_of_range and fails the test rather than reading another record.
    size_t index;
    // Both texts are compared with the record's strings as whole strings, so any extra blank,
    // missing quote or different separator fails the comparison.
    const char* apply;
    const char* revert;
};

// Raw strings keep every backslash literal, so the escaped inner quotes of #48 to #58 and #72 are
// the exact characters the record must hold. Apply and revert separators differ between records:
// #1 joins its sc steps with &&, so the stop runs only after sc config succeeds, while #21 uses &,
// which runs the second step regardless. #15 and #23 revert by writing other data rather than
// deleting. #47 reverts with only the flush.
const ExpectedLines kExpected[] = {
    {0, R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /t REG_DWORD /d 0 /f)",
     R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /f)"},
    {1, R"(sc config DiagTrack start= disabled && sc stop DiagTrack)",
     R"(sc config DiagTrack start= auto && sc start DiagTrack)"},
    {10,
     R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\Microsoft Compatibility Appraiser" /DISABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\ProgramDataUpdater" /DISABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\Consolidator" /DISABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\KernelCeipTask" /DISABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\UsbCeip" /DISABLE)",
     R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\Microsoft Compatibility Appraiser" /ENABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Application Experience\ProgramDataUpdater" /ENABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\Consolidator" /ENABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\KernelCeipTask" /ENABLE & )"
     R"(schtasks /Change /TN "\Microsoft\Windows\Customer Experience Improvement Program\UsbCeip" /ENABLE)"},
    {15, R"(reg add "HKCU\Control Panel\Desktop" /v MenuShowDelay /t REG_SZ /d 100 /f)",
     R"(reg add "HKCU\Control Panel\Desktop" /v MenuShowDelay /t REG_SZ /d 400 /f)"},
    {21, R"(sc config DiagTrack start= disabled & sc stop DiagTrack)",
     R"(sc config DiagTrack start= auto & sc start DiagTrack)"},
    {23, R"(reg add "HKLM\SYSTEM\CurrentControlSet\Services\Ndu" /v Start /t REG_DWORD /d 4 /f)",
     R"(reg add "HKLM\SYSTEM\CurrentControlSet\Services\Ndu" /v Start /t REG_DWORD /d 2 /f)"},
    {29,
     R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Priority" /t REG_DWORD /d 6 /f & )"
     R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Scheduling Category" /t REG_SZ /d High /f)",
     R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Priority" /t REG_DWORD /d 2 /f & )"
     R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile\Tasks\Games" /v "Scheduling Category" /t REG_SZ /d High /f)"},
    {34,
     R"(reg add "HKCU\Software\Microsoft\DirectX\UserGpuPreferences" /v DirectXUserGlobalSettings /t REG_SZ /d "SwapEffectUpgradeEnable=1;VRROptimizeEnable=1;" /f)",
     R"(reg add "HKCU\Software\Microsoft\DirectX\UserGpuPreferences" /v DirectXUserGlobalSettings /t REG_SZ /d "SwapEffectUpgradeEnable=1;VRROptimizeEnable=0;" /f)"},
    {37,
     R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile" /v NetworkThrottlingIndex /t REG_DWORD /d 4294967295 /f)",
     R"(reg add "HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Multimedia\SystemProfile" /v NetworkThrottlingIndex /t REG_DWORD /d 10 /f)"},
    // Set-NetAdapterPowerManagement has no parameter for the property: each adapter's instance is changed and
    // handed back to it.
    {41,
     R"(powershell -Command "Get-NetAdapter -Physical | Get-NetAdapterPowerManagement | Where-Object { $_.AllowComputerToTurnOffDevice -ne 'Unsupported' } | ForEach-Object { $_.AllowComputerToTurnOffDevice = 'Disabled'; $_ | Set-NetAdapterPowerManagement }")",
     R"(powershell -Command "Get-NetAdapter -Physical | Get-NetAdapterPowerManagement | Where-Object { $_.AllowComputerToTurnOffDevice -ne 'Unsupported' } | ForEach-Object { $_.AllowComputerToTurnOffDevice = 'Enabled'; $_ | Set-NetAdapterPowerManagement }")"},
    // The DNS Client's DoH policy: 2 allows DoH with the servers that offer it.
    {42, R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows NT\DNSClient" /v DoHPolicy /t REG_DWORD /d 2 /f)",
     R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows NT\DNSClient" /v DoHPolicy /f)"},
    {47, R"(ipconfig /flushdns & netsh winsock reset & netsh int ip reset)", R"(ipconfig /flushdns)"},
    {48, R"(powershell -NoProfile -Command "Get-AppxPackage -Name 'Microsoft.BingNews' | Remove-AppxPackage")",
     R"(powershell -NoProfile -Command "$p = Get-AppxPackage -AllUsers -Name 'Microsoft.BingNews'; if ($p -and $p.InstallLocation) { $p | ForEach-Object { Add-AppxPackage -DisableDevelopmentMode -Register \"$($_.InstallLocation)\AppXManifest.xml\" } } else { Write-Output 'Package not staged. Reinstall from the Microsoft Store.' }")"},
    {54,
     R"(powershell -NoProfile -Command "Get-AppxPackage -Name 'Microsoft.MixedReality.Portal' | Remove-AppxPackage")",
     R"(powershell -NoProfile -Command "$p = Get-AppxPackage -AllUsers -Name 'Microsoft.MixedReality.Portal'; if ($p -and $p.InstallLocation) { $p | ForEach-Object { Add-AppxPackage -DisableDevelopmentMode -Register \"$($_.InstallLocation)\AppXManifest.xml\" } } else { Write-Output 'Package not staged and no longer available; this removal is effectively one-way on modern Windows.' }")"},
    {57, R"(powershell -NoProfile -Command "Get-AppxPackage -Name 'Microsoft.SkypeApp' | Remove-AppxPackage")",
     R"(powershell -NoProfile -Command "$p = Get-AppxPackage -AllUsers -Name 'Microsoft.SkypeApp'; if ($p -and $p.InstallLocation) { $p | ForEach-Object { Add-AppxPackage -DisableDevelopmentMode -Register \"$($_.InstallLocation)\AppXManifest.xml\" } } else { Write-Output 'Package not staged; Skype was retired in May 2025 and is delisted from the Store, so reinstall is not available.' }")"},
    {58, R"(powershell -NoProfile -Command "Get-AppxPackage -Name 'Microsoft.ZuneMusic' | Remove-AppxPackage")",
     R"(powershell -NoProfile -Command "$p = Get-AppxPackage -AllUsers -Name 'Microsoft.ZuneMusic'; if ($p -and $p.InstallLocation) { $p | ForEach-Object { Add-AppxPackage -DisableDevelopmentMode -Register \"$($_.InstallLocation)\AppXManifest.xml\" } } else { Write-Output 'Package not staged. Reinstall Media Player from the Microsoft Store.' }")"},
    {72, R"(reg delete "HKCU\Software\Microsoft\Windows\CurrentVersion\Run" /v OneDrive /f)",
     R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Run" /v OneDrive /t REG_SZ /d "\"%LocalAppData%\Microsoft\OneDrive\OneDrive.exe\" /background" /f)"},
};

// EXPECT rather than ASSERT lets every remaining entry still report after a mismatch. The message
// carries the index and the record's id, so a failure shows which record drifted.
TEST(CommandLines, MatchByteForByte) {
    for (const ExpectedLines& e : kExpected) {
        // The reference points into the catalog's function-local static and stays valid for the
        // whole test run.
        const Tweak& t = recordAt(e.index);
        EXPECT_EQ(t.applyCommand, e.apply) << "apply of #" << e.index << " " << t.id;
        EXPECT_EQ(t.revertCommand, e.revert) << "revert of #" << e.index << " " << t.id;
    }
}

// Records 25 and 31 are compared with each other as well as with the literal text. This keeps the
// two identical even if both were edited together.
TEST(CommandLines, PowerPlanRecordsShareTheirLinesAndAutoTuningRevertsToItself) {
    EXPECT_EQ(recordAt(25).applyCommand, recordAt(31).applyCommand);
    EXPECT_EQ(recordAt(25).revertCommand, recordAt(31).revertCommand);
    EXPECT_EQ(recordAt(25).applyCommand, "powercfg /setactive 8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c");
    EXPECT_EQ(recordAt(25).revertCommand, "powercfg /setactive 381b4222-f694-41f0-9685-ff5bb260df2e");
    EXPECT_EQ(recordAt(39).applyCommand, "netsh int tcp set global autotuninglevel=normal");
    // The revert line of #39 is its apply line, so reverting runs the same netsh command again
    // instead of restoring an earlier level.
    EXPECT_EQ(recordAt(39).revertCommand, recordAt(39).applyCommand);
}

// The records checked here are spread across the catalog, so the data-word mapping is covered both
// for apply and for revert lines.
TEST(CommandLines, ServiceLinesFollowTheDataWords) {
    // "Manual" and "3" become sc's "demand"; "Auto" and "2" become "auto".
    EXPECT_EQ(recordAt(2).revertCommand, "sc config dmwappushservice start= demand && sc start dmwappushservice");
    EXPECT_EQ(recordAt(63).applyCommand, "sc config DiagTrack start= disabled && sc stop DiagTrack");
    EXPECT_EQ(recordAt(65).applyCommand, "sc config SysMain start= demand && sc stop SysMain");
    // #22 joins its sc steps with a single &, so cmd.exe runs the stop even when sc config fails.
    // #63 and #65 use &&, which skips the stop when the config step fails.
    EXPECT_EQ(recordAt(22).applyCommand, "sc config SysMain start= disabled & sc stop SysMain");
    EXPECT_EQ(recordAt(66).revertCommand, "sc config WSearch start= auto && sc start WSearch");
}

// Records 48 through 62, fifteen in all, are treated as app removals. Each one's apply line must
// come from its package name, and only #54, #57 and #58 carry their own not-staged messages.
TEST(CommandLines, OtherAppRemovalsUseTheCommonNotStagedMessage) {
    for (size_t i = 48; i <= 62; ++i) {
        const Tweak& t = recordAt(i);
        // The search result is compared with !special, which checks both directions. Common
        // records must contain the shared message, and the three special records must not.
        const bool special = i == 54 || i == 57 || i == 58;
        EXPECT_EQ(
            t.revertCommand.find("'Package not staged. Reinstall from the Microsoft Store.'") != std::string::npos,
            !special)
            << t.id;
        // Rebuilding the apply line from packageName ties the field to the command. A record whose
        // package name disagrees with the name in its apply line fails here.
        EXPECT_EQ(t.applyCommand, "powershell -NoProfile -Command \"Get-AppxPackage -Name '" + t.packageName +
                                      "' | Remove-AppxPackage\"")
            << t.id;
    }
}

}  // namespace
