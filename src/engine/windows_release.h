// The edition and build of the running Windows, from the values Windows keeps for them in the registry
// (EditionID and CurrentBuildNumber under HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion), which every
// account may read. Read once per process by whoever loads the catalog: they do not change while it runs.
#pragma once

#include "catalog/windows_scope.h"

// Empty and 0 for what could not be read.
WindowsRelease readWindowsRelease();
