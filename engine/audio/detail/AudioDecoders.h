#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::audio_decoders {

// What a decoder hands back: interleaved signed 16-bit samples.
struct Pcm {
    int channels = 0;
    int frequency = 0;
    std::vector<std::int16_t> samples;
};

// Each decoder returns the sound, or nothing with the reason in `error`.
std::optional<Pcm> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<Pcm> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<Pcm> DecodeMp3(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine::audio_decoders
