// Scriptable stand-in for where and as whom qel runs, on the native build.
#pragma once

#include "cli/run.h"

namespace fake {

// PC01 (pc01.lab.example), LAB\pupil with a SID; elevated as the elevation stand-in says.
void resetRunIdentity();
// The names readRunIdentity gives; `elevated` is always the elevation stand-in's.
void setRunIdentity(const RunIdentity& identity);

}  // namespace fake
