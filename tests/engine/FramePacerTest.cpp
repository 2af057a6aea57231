#include "engine/platform/FramePacer.h"
#include "engine/platform/FrameTimeHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A loop whose frames take `work` seconds of a fake clock; the pacer's sleeps advance it too.
struct FakeLoop {
    double now = 0.0;
    engine::FramePacer pacer{[this] { return now; }, [this](double s) { now += s; }};
    double Run(int frames, double work, int fps, bool vsync) {
        const double start = now;
        for (int i = 0; i < frames; ++i) {
            now += work;
            pacer.Wait(fps, vsync);
        }
        return (now - start) / frames;
    }
};

TEST(FramePacer, CapsAFastLoopAtTheTargetRate) {
    FakeLoop loop;
    loop.Run(1, 0.001, 60, false);
    EXPECT_NEAR(loop.Run(600, 0.001, 60, false), 1.0 / 60, 1e-9);
    // Vsync that paces the loop (each swap waits a refresh): the pacer never sleeps.
    FakeLoop vsync;
    EXPECT_NEAR(vsync.Run(600, 1.0 / 60, 60, true), 1.0 / 60, 1e-9);
    EXPECT_FALSE(vsync.pacer.VsyncIgnored());
    // Vsync claimed but the swap does not wait: after a few backstop frames the full cap applies.
    FakeLoop claimed;
    claimed.Run(engine::FramePacer::kVsyncTrustFrames + 1, 0.001, 60, true);
    EXPECT_TRUE(claimed.pacer.VsyncIgnored());
    claimed.Run(1, 0.001, 60, true); // the frame that moves onto the new grid
    EXPECT_NEAR(claimed.Run(600, 0.001, 60, true), 1.0 / 60, 1e-9);
    // No cap asked for: never sleeps.
    EXPECT_NEAR(loop.Run(10, 0.001, -1, false), 0.001, 1e-12);
}

TEST(FramePacer, SlowFramesAreNeitherDelayedNorMadeUpFor) {
    FakeLoop loop;
    loop.Run(1, 0.001, 60, false);
    EXPECT_NEAR(loop.Run(100, 0.05, 60, false), 0.05, 1e-9); // slower than the target: no sleep
    // Back to fast frames: the grid restarted, so there is no burst of unslept frames.
    loop.Run(1, 0.001, 60, false);
    EXPECT_NEAR(loop.Run(60, 0.001, 60, false), 1.0 / 60, 1e-9);
}

TEST(FrameTimeHistogram, PercentilesMatchTheSortedSamplesWithinOneBin) {
    std::mt19937 random(5);
    std::lognormal_distribution<double> frameMs(1.5, 0.6);
    engine::FrameTimeHistogram histogram;
    std::vector<double> samples;
    for (int i = 0; i < 100000; ++i) {
        samples.push_back(frameMs(random));
        histogram.Add(samples.back());
    }
    histogram.Add(1e9); // beyond the last bin
    histogram.Add(0.0); // below the first
    samples.push_back(1e9);
    samples.push_back(0.0);
    std::sort(samples.begin(), samples.end());
    for (const double p : {0.0, 0.5, 0.9, 0.99, 1.0}) {
        const double exact = samples[std::min(samples.size() - 1, static_cast<size_t>(p * samples.size()))];
        EXPECT_NEAR(histogram.Percentile(p), exact, std::max(exact * 0.011, 1e-3)) << p;
    }
    EXPECT_EQ(histogram.Count(), 100002);
    EXPECT_EQ(histogram.Max(), 1e9);
    EXPECT_EQ(engine::FrameTimeHistogram().Percentile(0.5), 0.0);
}

} // namespace
