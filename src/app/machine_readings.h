// What the App keeps of the machine for the dashboard: the five texts of the hardware summary, collected once
// at start-up (monitor/hardware.cpp), and the last CPU times the sampler read (monitor/sampler.cpp). Plain
// data, declared here so that the App holds them without reaching up into the monitor room.
#pragma once

#include <cstdint>
#include <string>

struct HardwareSummary {
    std::string cpuName = "Unknown";
    std::string gpuName = "Unknown";
    std::string boardName = "Unknown";
    std::string memoryText = "Unknown";
    std::string userName = "User";
};

// Idle, kernel and user time of all processors, in 100-nanosecond units since start-up. The kernel time
// includes the idle time.
struct CpuTimes {
    uint64_t idle = 0;
    uint64_t kernel = 0;
    uint64_t user = 0;
};
