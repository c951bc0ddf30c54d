// Scriptable stand-in for the clock and srclient.dll on the native build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/restore_point.h"

namespace fake {

// The host clock, System Restore answering "unavailable" (client present, request refused with status 0,
// as under Wine), no requests recorded.
void resetRestorePoints();
// A fixed FILETIME value in place of the host clock; 0 goes back to the host clock.
void setFileTime(uint64_t now);
void setRestorePointReply(SystemRestoreReply reply);
// The descriptions of every request, in order.
std::vector<std::wstring> restorePointRequests();

}  // namespace fake
