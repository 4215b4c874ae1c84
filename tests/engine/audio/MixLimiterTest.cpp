// The mix's last stage: loud sums are held under the ceiling, quiet ones only get the make-up
// gain, and the gain comes back once the loud part has passed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/audio/MixLimiter.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr float kCeiling = 0.85f;

MixLimiter MakeLimiter() {
    return MixLimiter({.makeUpGain = 2, .ceiling = kCeiling, .releaseSeconds = 0.1f,
                       .sampleRate = kRate, .channels = 2});
}

// A stereo sine of the given peak (share of full scale), both channels alike.
std::vector<std::int16_t> Sine(float peak, double seconds) {
    std::vector<std::int16_t> samples;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        const double value = peak * 32767 * std::sin(2 * std::numbers::pi * 440 * i / kRate);
        samples.push_back(static_cast<std::int16_t>(std::lround(value)));
        samples.push_back(static_cast<std::int16_t>(std::lround(value)));
    }
    return samples;
}

float Peak(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
    int peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return static_cast<float>(peak) / 32768.0f;
}

TEST(MixLimiterTest, LoudSumsStayUnderTheCeilingAndQuietOnesOnlyGetTheMakeUpGain) {
    struct Case {
        float inputPeak, expectedPeak;
    };
    // Mixed 6 dB down: an input at 0.3 is a sum at 0.6 once restored, well under the ceiling;
    // an input at full scale would be twice full scale.
    for (const Case c : {Case{0.3f, 0.6f}, Case{0.5f, kCeiling}, Case{1.0f, kCeiling}}) {
        MixLimiter limiter = MakeLimiter();
        std::vector<std::int16_t> samples = Sine(c.inputPeak, 0.2);
        limiter.Process(samples);
        EXPECT_LE(Peak(samples), kCeiling + 1e-4f) << c.inputPeak;
        EXPECT_NEAR(Peak(samples), c.expectedPeak, 0.01f) << c.inputPeak;
    }
}

TEST(MixLimiterTest, TheGainRecoversAfterTheLoudPartWithinAFewReleaseTimes) {
    MixLimiter limiter = MakeLimiter();
    std::vector<std::int16_t> loud = Sine(1.0f, 0.1);
    limiter.Process(loud);
    EXPECT_LT(limiter.Reduction(), 0.5f);

    std::vector<std::int16_t> quiet = Sine(0.2f, 0.6);
    limiter.Process(quiet);
    EXPECT_GT(limiter.Reduction(), 0.95f);
    // The quiet tail comes out at the make-up level again.
    EXPECT_NEAR(Peak(quiet, quiet.size() / 2), 0.4f, 0.02f);
}

}  // namespace
}  // namespace engine
