#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::testing {

// A RIFF/WAVE file in memory: `frames` frames of `channels` samples, `bits` wide, each sample
// byte-filled by `sample(frame, channel)` as little-endian.
template <class SampleAt>
std::vector<std::uint8_t> MakeWav(int frequency, int channels, int bits, int frames,
                                  SampleAt sample) {
    const int bytesPerSample = bits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(frames * channels * bytesPerSample);
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    auto tag = [&out](const char* text) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(text[i]));
        }
    };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // integer PCM
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(frequency), 4);
    put(static_cast<std::uint32_t>(frequency * channels * bytesPerSample), 4);
    put(static_cast<std::uint32_t>(channels * bytesPerSample), 2);
    put(static_cast<std::uint32_t>(bits), 2);
    tag("data");
    put(dataBytes, 4);
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            put(static_cast<std::uint32_t>(sample(frame, channel)), bytesPerSample);
        }
    }
    return out;
}

inline std::vector<std::uint8_t> MakeSilentWav(int frequency, int frames) {
    return MakeWav(frequency, 1, 16, frames, [](int, int) { return 0; });
}

inline std::vector<std::uint8_t> ReadFixture(const std::string& fileName) {
    std::ifstream in(std::string(WRT_SOURCE_DIR) + "/tests/engine/audio/fixtures/" + fileName,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A clip of `seconds` of silence at 1000 frames a second, so lengths are exact in tests.
inline std::shared_ptr<AudioClip> MakeClip(const std::string& name, double seconds) {
    return std::make_shared<AudioClip>(
        name, 1, 1000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0));
}

}  // namespace engine::testing
