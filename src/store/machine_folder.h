// The machine-wide data folder, %ProgramData%\QelRuzideruz, which holds the undo records of machine-wide
// changes. An elevated process restores registry values and services from what it reads there, so the folder
// is trusted only when it is a real folder owned by the Administrators group, the system or TrustedInstaller
// (trustedFolderOwner, machine_folder_win32.h): any account may create folders in ProgramData, and one
// created by a standard user first would let that user choose what an administrator's revert writes. Only an
// elevated process creates it, with an explicit protected DACL.
// machine_folder_win32.cpp asks Windows; the native build scripts the answers (tests/fakes/).
#pragma once

#include <string>

enum class FolderTrust {
    Missing,     // nothing there yet
    Trusted,     // a folder owned by Administrators, SYSTEM or TrustedInstaller
    Foreign,     // a folder owned by anyone else
    NotAFolder,  // a file, a link or another reparse point
    Unreadable   // its owner could not be read
};

// %ProgramData% as Windows knows it (SHGetKnownFolderPath), without a trailing backslash; empty when unknown.
std::wstring programDataFolder();
// Looks at the folder itself, never through a link to somewhere else.
FolderTrust inspectFolderTrust(const std::wstring& path);
// Creates the folder owned by Administrators, with full control for Administrators and SYSTEM and read and
// execute for Users, nothing inherited from above. False when it could not be made so.
bool createProtectedFolder(const std::wstring& path);

struct MachineFolder {
    std::wstring path;  // %ProgramData%\QelRuzideruz
    FolderTrust trust = FolderTrust::Missing;
    bool usable() const { return trust == FolderTrust::Trusted; }
};

// The folder and whether it may be used; with `create`, a missing folder is made first (elevated only).
MachineFolder machineDataFolder(bool create);
// The machine-wide undo records in that folder.
std::wstring machineUndoRecordPath(const MachineFolder& folder);
