// The machine-wide data folder, %ProgramData%\QelRuzideruz, which holds the undo records of machine-wide
// changes. An elevated process restores registry values and services from what it reads there, so the folder
// is trusted only when nobody but the machine's administrators (Administrators, SYSTEM, TrustedInstaller) may
// write to it, create or delete in it, change its permissions or take it over, and the same holds for the
// record file in it (folder_security.h): any account may create folders in ProgramData, and a folder that a
// standard user made first, or may write, would let that user choose what an administrator's revert writes.
// Only an elevated process creates it, with an explicit protected descriptor; what it finds there instead (a
// file, a link, a folder of someone else's or one too open) it moves aside under a dated name, never deleting
// it, and makes the folder anew. machine_folder_win32.cpp asks Windows; the native build scripts the answers
// (tests/fakes/).
#pragma once

#include <string>

#include "store/folder_security.h"
#include "store/local_time.h"

enum class FolderTrust {
    Missing,     // nothing there yet
    Trusted,     // a folder (and record file) that only the machine's administrators may change
    Foreign,     // a folder (or record file) owned by anyone else
    TooOpen,     // owned by an administrator, but someone else may change the folder or its record file
    NotAFolder,  // a file, a link or another reparse point
    Unreadable   // its security could not be read
};

// %ProgramData% as Windows knows it (SHGetKnownFolderPath), without a trailing backslash; empty when unknown.
std::wstring programDataFolder();
// Looks at the folder itself, and the record file in it when there is one, never through a link.
FolderTrust inspectFolderTrust(const std::wstring& path);
// Creates the folder with kMachineFolderSecurityText, nothing inherited from above. False when it could not be
// made so.
bool createProtectedFolder(const std::wstring& path);
// Gives what stands at `path` (a file, a link itself, a folder with all it holds) the name `newName` in the same
// folder, never replacing anything. False when it could not be moved.
bool renameAside(const std::wstring& path, const std::wstring& newName);

// How the folder's trust follows from its security and that of its record file (none when there is no such
// file yet).
FolderTrust trustFromSecurity(const SecurityDescription& folder, const SecurityDescription* recordFile);

// The name something found in the folder's place is moved to: "QelRuzideruz.moved-20261213-090703", with "-2",
// "-3", ... after it for a second and later try within the same second.
std::wstring movedAsideName(const LocalTime& time, int attempt);

struct MachineFolder {
    std::wstring path;  // %ProgramData%\QelRuzideruz
    FolderTrust trust = FolderTrust::Missing;
    // The name what stood in the folder's place was moved to when it was made anew; empty otherwise.
    std::wstring movedAsideTo;
    bool usable() const { return trust == FolderTrust::Trusted; }
};

// The folder and whether it may be used. With `elevated`, a folder that may not be used is made so: what
// stands there is moved aside and a protected folder made in its place. Without, nothing is changed.
MachineFolder machineDataFolder(bool elevated);
// The machine-wide undo records in that folder.
std::wstring machineUndoRecordPath(const MachineFolder& folder);
// What the results and the history say once when the folder had to be made anew.
std::string movedAsideNotice(const MachineFolder& folder);
