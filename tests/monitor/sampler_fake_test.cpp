// The CPU and memory sampler on scripted system readings: a sample every quarter second of frame time, the
// two 160-slot rings, the CPU load from the difference of two readings, and the eased large numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "app/app.h"
#include "fakes/fake_system_load.h"

namespace {

class Sampler : public ::testing::Test {
protected:
    Sampler() {
        context_ = ImGui::CreateContext();
        fake::resetSystemLoad();
    }
    ~Sampler() override { ImGui::DestroyContext(context_); }

    // One frame of `dt` seconds; true when it took a sample.
    bool frame(float dt = 1.0f / 60.0f) {
        ImGui::GetIO().DeltaTime = dt;
        const int before = fake::cpuTimeReads();
        app.sampleSystemLoad();
        return fake::cpuTimeReads() != before;
    }
    // Frames of 1/60 s up to and including the next one that samples.
    void nextSample() {
        for (int i = 0; i < 100 && !frame(); ++i) {
        }
    }

    ImGuiContext* context_;
    App app;
};

TEST_F(Sampler, TakesASampleEveryQuarterSecondOfFrameTime) {
    struct Case {
        float frameTime;
        int framesPerSample;
    };
    // At 10 frames per second a frame counts only 50 ms, so sampling slows down with the frames.
    for (const Case c : {Case{1.0f / 60.0f, 15}, Case{0.1f, 5}, Case{0.05f, 5}}) {
        SCOPED_TRACE(c.frameTime);
        app.sampler.clock = 0.0f;
        for (int sample = 0; sample < 3; ++sample) {
            for (int f = 1; f < c.framesPerSample; ++f) {
                EXPECT_FALSE(frame(c.frameTime)) << "frame " << f;
            }
            EXPECT_TRUE(frame(c.frameTime));
            EXPECT_EQ(app.sampler.clock, 0.0f);
        }
    }
    EXPECT_EQ(app.sampler.cursor, 9);
}

TEST_F(Sampler, RingsWrapAfter160SamplesOverwritingTheOldestFirst) {
    for (int k = 1; k <= 161; ++k) {
        fake::setMemoryLoad(static_cast<float>(k));
        nextSample();
        if (k == 160) {
            EXPECT_EQ(app.sampler.cursor, 0);
            EXPECT_EQ(app.sampler.memoryHistory[159], 160.0f);
            EXPECT_EQ(app.sampler.memoryHistory[0], 1.0f);
        }
    }
    EXPECT_EQ(app.sampler.cursor, 1);
    EXPECT_EQ(app.sampler.memoryHistory[0], 161.0f);  // the oldest sample went first
    EXPECT_EQ(app.sampler.memoryHistory[1], 2.0f);
    EXPECT_EQ(app.sampler.memoryPercent, 161.0f);
}

TEST_F(Sampler, CpuLoadIsTheBusyShareOfTheTimeBetweenTwoReadings) {
    fake::setCpuTimes(CpuTimes{5000, 9000, 1000});
    nextSample();
    EXPECT_EQ(app.sampler.cpuPercent, 0.0f);  // nothing to compare the first reading with
    EXPECT_EQ(app.sampler.cpuHistory[0], 0.0f);

    // 1000 units passed (kernel 600, user 400), 250 of them idle.
    fake::setCpuTimes(CpuTimes{5250, 9600, 1400});
    nextSample();
    EXPECT_FLOAT_EQ(app.sampler.cpuPercent, 75.0f);
    EXPECT_FLOAT_EQ(app.sampler.cpuHistory[1], 75.0f);

    // No time passed: the last value stands.
    nextSample();
    EXPECT_FLOAT_EQ(app.sampler.cpuHistory[2], 75.0f);

    // A failed reading keeps the value and the previous times.
    fake::setCpuTimes(std::nullopt);
    nextSample();
    EXPECT_FLOAT_EQ(app.sampler.cpuHistory[3], 75.0f);
    fake::setCpuTimes(CpuTimes{5250, 10600, 1400});  // 1000 more, none idle
    nextSample();
    EXPECT_FLOAT_EQ(app.sampler.cpuPercent, 100.0f);

    // Counters that claim more idle time than passed read as idle, not as billions of percent.
    fake::setCpuTimes(CpuTimes{9250, 11600, 1400});
    nextSample();
    EXPECT_FLOAT_EQ(app.sampler.cpuPercent, 0.0f);
}

TEST_F(Sampler, AFailedMemoryReadingKeepsTheLastValue) {
    fake::setMemoryLoad(42.0f);
    nextSample();
    fake::setMemoryLoad(std::nullopt);
    nextSample();
    EXPECT_EQ(app.sampler.memoryHistory[0], 42.0f);
    EXPECT_EQ(app.sampler.memoryHistory[1], 42.0f);
}

TEST_F(Sampler, TheLargeNumbersEaseTowardsTheReadingsOfEarlierFrames) {
    fake::setMemoryLoad(80.0f);
    nextSample();
    // The sampling frame eased towards the reading from before it.
    EXPECT_EQ(app.sampler.memoryPercentShown, 0.0f);
    frame();
    const float step = 1.0f - std::exp(-7.0f * 6.0f / 60.0f);
    EXPECT_NEAR(app.sampler.memoryPercentShown, 80.0f * step, 1e-3f);
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    EXPECT_NEAR(app.sampler.memoryPercentShown, 80.0f, 0.01f);
}

// Off the frames (the window in the background, minimised, or asleep), the frame loop counts wall-clock time:
// a reading comes every quarter second however seldom the loop wakes, each missed period gets its slot, and
// the frames drawn meanwhile add nothing.
TEST_F(Sampler, OffTheFramesTheReadingsKeepToTheWallClock) {
    app.sampler.pacedByFrames = false;
    fake::setMemoryLoad(30.0f);
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(frame(0.05f)) << "a frame drawn off the frames' pace counted its time";
    }
    EXPECT_FLOAT_EQ(app.secondsToNextReading(), 0.25f);

    struct Case {
        float seconds;  // wall-clock time since the last step
        int slots;      // slots written by the step
        float clockAfter;
    };
    // Woken a little late every time: the lateness carries over, so no period is lost. A long pause fills
    // every period it covered, a pause longer than the histories fills them once over.
    for (const Case c : {Case{0.1f, 0, 0.1f}, Case{0.16f, 1, 0.01f}, Case{0.26f, 1, 0.02f}, Case{0.26f, 1, 0.03f},
                         Case{0.23f, 1, 0.01f}, Case{10.0f, 40, 0.01f}, Case{1000.0f, 160, 0.01f}}) {
        SCOPED_TRACE(c.seconds);
        const int cursorBefore = app.sampler.cursor;
        EXPECT_EQ(app.catchUpSampler(c.seconds), c.slots);
        EXPECT_NEAR(app.sampler.clock, c.clockAfter, 1e-3f);
        EXPECT_EQ(app.sampler.cursor, (cursorBefore + c.slots) % kHistoryLength);
        EXPECT_NEAR(app.secondsToNextReading(), 0.25f - c.clockAfter, 1e-3f);
    }
    // Nothing glides between readings nobody sees being taken: the numbers show the last one.
    EXPECT_EQ(app.sampler.memoryPercentShown, 30.0f);
    EXPECT_EQ(app.catchUpSampler(-5.0f), 0);  // a clock that went back counts nothing
}

// The load over a pause fills the pause: after 2 s minimised at 80 % busy, the eight slots of those two
// seconds all read 80 %, and the slots before them are untouched.
TEST_F(Sampler, APauseIsFilledWithTheLoadOverItNotLeftAsAGap) {
    app.sampler.pacedByFrames = false;
    fake::setCpuTimes(CpuTimes{1000, 2000, 1000});
    app.catchUpSampler(0.25f);
    fake::setCpuTimes(CpuTimes{1000, 2000, 1000});
    app.catchUpSampler(0.25f);  // no time passed on the counters: 0 % stands
    const int before = app.sampler.cursor;
    // 2 s later: 10000 units passed, 2000 of them idle.
    fake::setCpuTimes(CpuTimes{3000, 7000, 6000});
    EXPECT_EQ(app.catchUpSampler(2.0f), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(app.sampler.cpuHistory[(before + i) % kHistoryLength], 80.0f) << i;
    }
    EXPECT_FLOAT_EQ(app.sampler.cpuHistory[before - 1], 0.0f);
    EXPECT_FLOAT_EQ(app.sampler.cpuPercentShown, 80.0f);
    EXPECT_EQ(fake::cpuTimeReads(), 3);  // one reading for the whole pause
}

}  // namespace
