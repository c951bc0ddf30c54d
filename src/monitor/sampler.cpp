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
    sampler.cpuPercentShown = approach(sampler.cpuPercentShown, sampler.cpuPercent, kReadingEaseRate);
    sampler.memoryPercentShown = approach(sampler.memoryPercentShown, sampler.memoryPercent, kReadingEaseRate);

    // Frame time, not wall time: frames that are not drawn (a covered window) pause the sampler.
    sampler.clock += std::clamp(ImGui::GetIO().DeltaTime, 0.0f, kLongestFrame);
    if (sampler.clock < kSamplePeriod) {
        return;
    }
    sampler.clock = 0.0f;

    CpuTimes now;
    if (readCpuTimes(now)) {
        const uint64_t total =
            (now.kernel + now.user) - (sampler.previousCpuTimes.kernel + sampler.previousCpuTimes.user);
        // No earlier reading (the first sample), or no time passed: the last value stands.
        if (sampler.previousCpuTimes.kernel != 0 && total != 0) {
            const uint64_t idle = now.idle - sampler.previousCpuTimes.idle;
            // Counters that disagree (idle ahead of kernel plus user) read as an idle machine, never as a
            // load of billions of percent.
            const uint64_t busy = idle < total ? total - idle : 0;
            sampler.cpuPercent = static_cast<float>(busy) * 100.0f / static_cast<float>(total);
        }
        sampler.previousCpuTimes = now;
    }
    readMemoryLoad(sampler.memoryPercent);  // keeps the last value when it fails

    sampler.cpuHistory[sampler.cursor] = sampler.cpuPercent;
    sampler.memoryHistory[sampler.cursor] = sampler.memoryPercent;
    sampler.cursor = (sampler.cursor + 1) % kHistoryLength;
}
