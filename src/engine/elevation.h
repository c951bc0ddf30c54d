// Administrator rights: tested once at start-up, and never asked for in place. An action that needs rights
// the process lacks starts an elevated copy of this executable through the shell's "runas" verb instead.
#pragma once

#include <string>

// The process token says elevated. A token that cannot be opened or queried counts as not elevated.
bool isProcessElevated();

// Starts this executable again with the "runas" verb and the given arguments, in the executable's own
// folder, without waiting for it. True when the shell started the copy; false when the user declined the
// prompt or the start failed.
bool relaunchElevated(const std::wstring& arguments = {});

// The full path of the running executable, however long the folder it lives in; empty when unavailable.
std::wstring executablePath();
