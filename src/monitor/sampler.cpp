// The CPU and memory sampler, on the UI thread. A real reading is taken every quarter second into two rings
// of 160 samples (40 seconds). While the window is drawn frame after frame, the time between readings is
// frame time and the large numbers glide between them; while it is not (in the background, minimised, or
// asleep for want of change), the frame loop keeps the pace on the wall clock instead.
#include <algorithm>
#include <cmath>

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

    // Frame time, not wall time, while frames set the pace; a stalled frame counts as kLongestFrame.
    if (!sampler.pacedByFrames) {
        return;
    }
    sampler.clock += std::clamp(ImGui::GetIO().DeltaTime, 0.0f, kLongestFrame);
    if (sampler.clock < kSamplePeriod) {
        return;
    }
    sampler.clock = 0.0f;
    takeReading(1);
}

int App::catchUpSampler(float seconds) {
    sampler.clock += seconds > 0.0f ? seconds : 0.0f;  // never back, and a NaN counts nothing
    if (sampler.clock < kSamplePeriod) {
        return 0;
    }
    // Every period that passed gets a slot, so the histories keep to the wall clock. One reading serves
    // them all: the CPU's is the load over the whole time since the last, the truest value each missed slot
    // can have. The remainder carries over, so the readings keep their pace.
    const float periods = std::floor(sampler.clock / kSamplePeriod);
    const int slots = periods >= static_cast<float>(kHistoryLength) ? kHistoryLength : static_cast<int>(periods);
    sampler.clock = std::fmod(sampler.clock, kSamplePeriod);
    takeReading(slots);
    // Nothing glides between readings taken off the frames: the numbers show the reading.
    sampler.cpuPercentShown = sampler.cpuPercent;
    sampler.memoryPercentShown = sampler.memoryPercent;
    return slots;
}

float App::secondsToNextReading() const {
    return std::max(kSamplePeriod - sampler.clock, 0.0f);
}

void App::takeReading(int slots) {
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

    for (int i = 0; i < slots; ++i) {
        sampler.cpuHistory[sampler.cursor] = sampler.cpuPercent;
        sampler.memoryHistory[sampler.cursor] = sampler.memoryPercent;
        sampler.cursor = (sampler.cursor + 1) % kHistoryLength;
    }
}
