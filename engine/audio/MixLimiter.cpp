#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

constexpr float kFullScale = 32768.0f;

}  // namespace

MixLimiter::MixLimiter(const Settings& settings)
    : makeUpGain_(settings.makeUpGain),
      ceiling_(settings.ceiling),
      // The share of the way back to full gain made per frame: about 63 % in the release time.
      recovery_(1.0f - std::exp(-1.0f / std::max(settings.releaseSeconds *
                                                      static_cast<float>(settings.sampleRate),
                                                  1.0f))),
      channels_(static_cast<std::size_t>(std::max(settings.channels, 1))) {}

void MixLimiter::Process(std::span<std::int16_t> samples) {
    const std::size_t frameSize = channels_;
    for (std::size_t frame = 0; frame + frameSize <= samples.size(); frame += frameSize) {
        const std::span<std::int16_t> values = samples.subspan(frame, frameSize);
        int loudest = 0;
        for (const std::int16_t value : values) {
            loudest = std::max(loudest, std::abs(static_cast<int>(value)));
        }
        const float peak = static_cast<float>(loudest) / kFullScale * makeUpGain_;
        const float allowed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        reduction_ = allowed < reduction_ ? allowed : reduction_ + (allowed - reduction_) * recovery_;
        const float gain = makeUpGain_ * reduction_;
        for (std::int16_t& value : values) {
            const float scaled = std::round(static_cast<float>(value) * gain);
            value = static_cast<std::int16_t>(std::clamp(scaled, -kFullScale, kFullScale - 1));
        }
    }
}

}  // namespace engine
