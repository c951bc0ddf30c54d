// Scriptable stand-in for the elevation check and the "runas" relaunch on the native build.
#pragma once

#include <string>

namespace fake {

// Not elevated, and every relaunch declined; no relaunch counted.
void resetElevation();
void setProcessElevated(bool elevated);
// What relaunchElevated answers: true as if the shell started the elevated copy.
void setRelaunchAccepted(bool accepted);
int relaunchCount();
// The arguments of the last relaunch.
std::wstring lastRelaunchArguments();

}  // namespace fake
