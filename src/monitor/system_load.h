// The two readings behind the CPU and memory load (system_load_win32.cpp; tests/fakes/ on the native build).
#pragma once

#include "app/machine_readings.h"

// False when the system would not tell; the caller keeps its last reading then.
bool readCpuTimes(CpuTimes& times);
// Physical memory in use, in percent (0 to 100).
bool readMemoryLoad(float& percent);
