#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::audio_decoders {

// What a decoder hands back: interleaved signed 16-bit samples, or only their count.
struct Pcm {
    int channels = 0;
    int frequency = 0;
    std::vector<std::int16_t> samples;  // empty when only counted
    std::int64_t count = 0;             // samples decoded, every channel's together

    // Takes decoded samples: keeps them, or only counts them when `keep` is false.
    void Take(const std::int16_t* decoded, std::size_t number, bool keep);
};

// Each decoder returns the sound, or nothing with the reason in `error`. With `keep` false the
// whole stream is still decoded, so the count is exact and a damaged file fails alike, but the
// samples are counted, not kept.
std::optional<Pcm> DecodeWav(std::span<const std::uint8_t> bytes, bool keep, std::string& error);
std::optional<Pcm> DecodeOgg(std::span<const std::uint8_t> bytes, bool keep, std::string& error);
std::optional<Pcm> DecodeMp3(std::span<const std::uint8_t> bytes, bool keep, std::string& error);

}  // namespace engine::audio_decoders
