/*
 * Reads the system's CPU times and memory load through the Win32 API; each function leaves its
 * output untouched when the call fails.
 */
#include <windows.h>

#include "monitor/system_load.h"

namespace {

// Joins the two 32-bit halves into one count, e.g. high 1 and low 5 give 4294967301.
uint64_t toCount(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

bool readCpuTimes(CpuTimes& times) {
    FILETIME idle{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetSystemTimes(&idle, &kernel, &user)) {
        return false;
    }
    times.idle = toCount(idle);
    times.kernel = toCount(kernel);
    times.user = toCount(user);
    return true;
}

bool readMemoryLoad(float& percent) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) {
        return false;
    }
    percent = static_cast<float>(status.dwMemoryLoad);
    return true;
}
