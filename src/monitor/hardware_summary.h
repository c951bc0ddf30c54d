// The five texts the dashboard shows about this machine, collected once at start-up.
#pragma once

#include <string>

struct HardwareSummary {
    std::string cpuName = "Unknown";
    std::string gpuName = "Unknown";
    std::string boardName = "Unknown";
    std::string memoryText = "Unknown";
    std::string userName = "User";
};
