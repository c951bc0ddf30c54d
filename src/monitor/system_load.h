// The two readings behind the CPU and memory load (system_load_win32.cpp; tests/fakes/ on the native build).
#pragma once

#include <cstdint>

// Idle, kernel and user time of all processors, in 100-nanosecond units since start-up. The kernel time
// includes the idle time.
struct CpuTimes {
    uint64_t idle = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;
};

// False when the system would not tell; the caller keeps its last reading then.
bool readCpuTimes(CpuTimes& times);
// Physical memory in use, in percent (0 to 100).
bool readMemoryLoad(float& percent);
