// Scriptable stand-in for the CPU times and the memory load on the native build. After a reset neither can
// be read, so the sampler keeps its zeros.
#pragma once

#include <optional>

#include "monitor/system_load.h"

namespace fake {

void resetSystemLoad();
// What the next reads give; nullopt makes the read fail.
void setCpuTimes(std::optional<CpuTimes> times);
void setMemoryLoad(std::optional<float> percent);
int cpuTimeReads();

}  // namespace fake
