// The CPU and memory sampler, once per frame on the UI thread. A real reading is taken every quarter second
// of frame time into two rings of 160 samples (40 seconds); between readings the large numbers glide.
#include <algorithm>

#include "app/app.h"
#include "monitor/system_load.h"
#include "ui/draw_helpers.h"

namespace {

constexpr float kSamplePeriod = 0.25f;  // seconds of frame time between two readings
constexpr float kLongestFrame = 0.05f;  // a stalled frame counts as this much
constexpr float kReadingEaseRate = 7.0f;

}  // namespace

void App::sampleSystemLoad() {
    // The sampler runs on frame time; without the GUI's context there are no frames to time.
    if (ImGui::GetCurrentContext() == nullptr) {
        return;
    }
    // The large numbers chase the readings of earlier frames; this frame's reading shows from the next.
    cpuPercentShown = approach(cpuPercentShown, cpuPercent, kReadingEaseRate);
    memoryPercentShown = approach(memoryPercentShown, memoryPercent, kReadingEaseRate);

    // Frame time, not wall time: frames that are not drawn (a covered window) pause the sampler.
    sampleClock += std::clamp(ImGui::GetIO().DeltaTime, 0.0f, kLongestFrame);
    if (sampleClock < kSamplePeriod) {
        return;
    }
    sampleClock = 0.0f;

    CpuTimes now;
    if (readCpuTimes(now)) {
        const uint64_t total = (now.kernel + now.user) - (previousCpuTimes.kernel + previousCpuTimes.user);
        // No earlier reading (the first sample), or no time passed: the last value stands.
        if (previousCpuTimes.kernel != 0 && total != 0) {
            const uint64_t idle = now.idle - previousCpuTimes.idle;
            // Counters that disagree (idle ahead of kernel plus user) read as an idle machine, never as a
            // load of billions of percent.
            const uint64_t busy = idle < total ? total - idle : 0;
            cpuPercent = static_cast<float>(busy) * 100.0f / static_cast<float>(total);
        }
        previousCpuTimes = now;
    }
    readMemoryLoad(memoryPercent);  // keeps the last value when it fails

    cpuHistory[sampleCursor] = cpuPercent;
    memoryHistory[sampleCursor] = memoryPercent;
    sampleCursor = (sampleCursor + 1) % kHistoryLength;
}
