// Scriptable stand-in for the machine-wide folder's security on the native build. The folder lives on the
// host file system under the folder named by the environment variable ProgramData, or else under
// LOCALAPPDATA\ProgramData, so a test with a data folder of its own has a ProgramData of its own too. What
// Windows would say of its owner is the test's to choose, since a test cannot hand a folder to another account.
#pragma once

namespace fake {

// A folder that exists is owned by Administrators again, and no creation is counted.
void resetMachineFolder();
// A folder that exists reads as owned by another account (true) or by Administrators (false).
void setMachineFolderForeign(bool foreign);
// How many times the program created a protected folder.
int protectedFolderCreations();

}  // namespace fake
