// Turning System Restore on. Kept apart from the restore-point request because it is the one part that
// needs the command runner.
#include "engine/command_runner.h"
#include "engine/restore_point.h"

const wchar_t kTurnOnSystemRestoreScript[] =
    L"$ErrorActionPreference='Stop'; try { $sys = $env:SystemDrive + '\\'; $pol = "
    L"'HKLM:\\SOFTWARE\\Policies\\Microsoft\\Windows NT\\SystemRestore'; if (Test-Path $pol) { "
    L"Remove-ItemProperty -Path $pol -Name 'DisableSR','DisableConfig' -ErrorAction SilentlyContinue } "
    L"Enable-ComputerRestore -Drive $sys; $p = 'HKLM:\\SOFTWARE\\Microsoft\\Windows "
    L"NT\\CurrentVersion\\SystemRestore'; "
    L"New-Item -Path $p -Force | Out-Null; New-ItemProperty -Path $p -Name 'SystemRestorePointCreationFrequency' "
    L"-Value 0 -PropertyType DWord -Force | Out-Null; Set-Service -Name 'VSS' -StartupType Manual -ErrorAction "
    L"SilentlyContinue; exit 0 } catch { Write-Output $_.Exception.Message; exit 1 }";

bool turnOnSystemRestore(const std::atomic<int>* stop) {
    std::string output;  // the script's error text is not shown to the user
    return runPowerShell(kTurnOnSystemRestoreScript, output, kCommandTimeLimit, stop) == 0;
}
