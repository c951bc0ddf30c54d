// The Windows half of folder_security.h: real security descriptors described for the decision, and the
// decision asked of an open handle.
#pragma once

#include <windows.h>

#include <string>

#include "store/folder_security.h"

// What a SID is to the decision. Only the well-known SIDs themselves count as administrators: the account
// that runs the program is Other, elevated or not (a standard program of the same user runs as it too).
SidKind sidKindOf(PSID sid);

// The owner and access list of a descriptor, rights mapped to the specific file rights. `countsAsAdministrators`,
// when not null, is a SID described as Administrators: under Wine every file belongs to the prefix's one user
// and grants it full control whatever was asked, and nothing separates the processes of a prefix, so that user
// stands in for the machine's administrators there (wineFileOwner()).
SecurityDescription describeSecurity(PSECURITY_DESCRIPTOR descriptor, PSID countsAsAdministrators = nullptr);

// The prefix's user when this process runs under Wine, whose files all belong to it; empty on Windows.
std::wstring wineFileOwner();

// The owner and access list of the file or folder open as `object` (with READ_CONTROL), described with Wine's
// own user standing for the administrators under Wine; false when they cannot be read.
bool describeObject(HANDLE object, SecurityDescription& out);

// onlyAdministratorsMayChange for the file or folder open as `object`; false when its descriptor cannot be read.
bool onlyAdministratorsMayChangeObject(HANDLE object);
