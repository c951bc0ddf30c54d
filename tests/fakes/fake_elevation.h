// Scriptable stand-in for the elevation check and the "runas" relaunch on the native build.
#pragma once

namespace fake {

// Not elevated, and every relaunch declined; no relaunch counted.
void resetElevation();
void setProcessElevated(bool elevated);
// What relaunchElevated answers: true as if the shell started the elevated copy.
void setRelaunchAccepted(bool accepted);
int relaunchCount();

}  // namespace fake
