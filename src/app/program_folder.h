// Whether anyone but the machine's administrators may change the program's own folder or file. An elevated
// instance starts programs from there (the hardware inventory is its own executable) and reads its assets:
// from a folder the user's unelevated programs (or other accounts) may write, say a downloads folder, what
// it starts and reads could be anything by then.
#pragma once

// True when the executable's folder and the executable itself may be changed by the machine's
// administrators only (folder_security.h), reached without a link on the way; false when not, or when that
// cannot be told.
bool programFolderOnlyAdministratorsMayChange();

// What the dashboard says where the hardware details would be, in an elevated instance that starts nothing
// from its folder.
inline constexpr char kProgramFolderOpen[] = "Not read: others than the administrators can change this program's folder.";
