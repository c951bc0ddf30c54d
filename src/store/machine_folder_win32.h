// The Windows half of the machine-wide folder's trust (machine_folder.h): which owner of the folder an
// elevated process may take its records from. Apart from the file system, so that a test under Wine, where
// every file has one owner, can put any owner to it.
#pragma once

#include <windows.h>

#include "store/machine_folder.h"

// True for the owners that only an administrator or the system can give a folder: the Administrators group,
// SYSTEM and TrustedInstaller (the service that owns Windows' own files). False for every other owner, the
// account that runs the program included: a standard user can own a folder in ProgramData, and an elevated
// process runs as an account that a standard program of the same user also runs as. The owner is the first
// half of the folder's trust; the access list (folder_security.h) is the other.
bool trustedFolderOwner(PSID owner);
// What inspectFolderTrust makes of a folder of that owner that carries the access list the program gives the
// folder: Trusted for the owners above and, under Wine only, for the prefix's one user, whom Wine gives every
// file whatever owner was asked for; Foreign for anyone else.
FolderTrust folderTrustOfOwner(PSID owner);
