// Native stand-in for system_load_win32.cpp: the readings a test scripts. The sampler runs on the UI thread
// only, so no lock.
#include "fakes/fake_system_load.h"

namespace {

struct Script {
    std::optional<CpuTimes> cpu;
    std::optional<float> memory;
    int cpuReads = 0;
};

Script& script() {
    static Script instance;
    return instance;
}

}  // namespace

namespace fake {

void resetSystemLoad() {
    script() = Script{};
}
void setCpuTimes(std::optional<CpuTimes> times) {
    script().cpu = times;
}
void setMemoryLoad(std::optional<float> percent) {
    script().memory = percent;
}
int cpuTimeReads() {
    return script().cpuReads;
}

}  // namespace fake

bool readCpuTimes(CpuTimes& times) {
    ++script().cpuReads;
    if (!script().cpu) {
        return false;
    }
    times = *script().cpu;
    return true;
}

bool readMemoryLoad(float& percent) {
    if (!script().memory) {
        return false;
    }
    percent = *script().memory;
    return true;
}
