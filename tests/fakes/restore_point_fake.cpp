/*
 * Stands in for the file-time clock and the System Restore request: tests fix the time, script the
 * reply and read back each description asked for, all under one lock.
 */
#include <chrono>
#include <mutex>

#include "fakes/fake_com.h"
#include "fakes/fake_restore_point.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochInFileTimeSeconds = 11644473600ull;

std::mutex lock;
// Zero means not fixed, so currentFileTime reads the system clock; a test therefore cannot fix the
// time at 0.
uint64_t fixedTime = 0;
SystemRestoreReply scriptedReply{true, false, 0};
std::vector<std::wstring> requests;

}  // namespace

namespace fake {

void resetRestorePoints() {
    std::lock_guard<std::mutex> guard(lock);
    fixedTime = 0;
    scriptedReply = SystemRestoreReply{true, false, 0};
    requests.clear();
}

void setFileTime(uint64_t now) {
    std::lock_guard<std::mutex> guard(lock);
    fixedTime = now;
}

void setRestorePointReply(SystemRestoreReply reply) {
    std::lock_guard<std::mutex> guard(lock);
    scriptedReply = reply;
}

std::vector<std::wstring> restorePointRequests() {
    std::lock_guard<std::mutex> guard(lock);
    return requests;
}

}  // namespace fake

uint64_t currentFileTime() {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (fixedTime != 0) {
            return fixedTime;
        }
    }
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 give file-time ticks; at the Unix epoch ticks is 0 and the result
    // is 116444736000000000, the offset alone.
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnixEpoch).count() / 100;
    return kUnixEpochInFileTimeSeconds * 10000000ull + static_cast<uint64_t>(ticks);
}

SystemRestoreReply requestSystemRestorePoint(const std::wstring& description) {
    fake::recordComEvent("restore point requested");
    std::lock_guard<std::mutex> guard(lock);
    requests.push_back(description);
    return scriptedReply;
}
