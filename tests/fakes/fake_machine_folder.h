// Scriptable stand-in for the machine-wide folder's security on the native build. The folder lives on the
// host file system under the folder named by the environment variable ProgramData, or else under
// LOCALAPPDATA\ProgramData, so a test with a data folder of its own has a ProgramData of its own too. What
// Windows would say of its owner and its access list, and of its record file's, is the test's to choose,
// since a test cannot hand a folder to another account; the program's own decision judges what is chosen.
#pragma once

#include "store/folder_security.h"

namespace fake {

// The folder and its record file read as the administrators' own again, and no creation is counted.
void resetMachineFolder();
// A folder that exists reads as owned by another account (true) or by Administrators (false).
void setMachineFolderForeign(bool foreign);
// What the folder, and its record file, read as until the program makes the folder anew.
void setMachineFolderSecurity(const SecurityDescription& folder);
void setMachineRecordFileSecurity(const SecurityDescription& file);
// How many times the program created a protected folder.
int protectedFolderCreations();

// Descriptions as Windows would give them.
// The program's own: owned by Administrators, full control for them and SYSTEM, read for Users.
SecurityDescription protectedSecurity();
// Owned by `owner`, with one more entry that gives `who` the rights `mask` (with `inheritOnly` as said).
SecurityDescription securityGranting(SidKind owner, SidKind who, uint32_t mask, bool inheritOnly = false);

}  // namespace fake
