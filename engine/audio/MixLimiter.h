#pragma once

#include <cstdint>
#include <span>

namespace engine {

// The last stage of the mix. Voices are mixed with headroom (each well under its own volume, so
// their sum seldom reaches full scale); the limiter brings the level back with a make-up gain
// and, wherever a sample would pass the ceiling, lowers the gain at once and lets it recover
// over the release time. Channels share one gain, so the stereo picture holds.
class MixLimiter {
public:
    struct Settings {
        float makeUpGain = 1;
        float ceiling = 1;  // the largest sample allowed, as a share of full scale
        float releaseSeconds = 0.1f;
        int sampleRate = 44100;
        int channels = 2;
    };
    explicit MixLimiter(const Settings& settings);

    // Interleaved signed 16-bit samples, processed in place.
    void Process(std::span<std::int16_t> samples);

    // The gain reduction now applied on top of the make-up gain: 1 when the limiter is idle.
    float Reduction() const { return reduction_; }

private:
    float makeUpGain_;
    float ceiling_;
    float recovery_;
    std::size_t channels_;
    float reduction_ = 1;
};

}  // namespace engine
