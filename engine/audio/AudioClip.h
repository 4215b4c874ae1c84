#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A decoded sound: interleaved signed 16-bit samples at the file's own rate and channel count.
// Clips are decoded whole, so the length is exact (an effect's end-of-clip timer relies on it),
// and decoding needs no sound device, so the asset loader may decode on a worker thread.
class AudioClip final : public Asset {
public:
    // Whether clips made from now on hold their samples (the default). A run whose sound goes
    // nowhere turns it off: its clips keep their length and format but no samples.
    static void KeepSamples(bool keep);

    // `name` may be the clip's name or its path: the folder and the extension are dropped.
    AudioClip(std::string_view name, int channels, int frequency,
              std::vector<std::int16_t> interleavedSamples);

    // Decodes ".wav", ".ogg" or ".mp3" data (the extension with or without its dot, any case).
    // A file that cannot be decoded gives null and one logged error naming the clip. Without
    // samples kept the file is decoded all the same (the length is exact, a damaged file fails
    // alike) but no sample is held, not even while decoding. Safe to call from any thread.
    static std::shared_ptr<AudioClip> Decode(const std::string& name,
                                             std::span<const std::uint8_t> bytes,
                                             std::string_view extension);

    // Seconds of sound.
    float Length() const { return static_cast<float>(LengthSeconds()); }
    double LengthSeconds() const { return static_cast<double>(samples_) / frequency_; }
    int Channels() const { return channels_; }
    // Sample frames per second.
    int Frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    std::int64_t Samples() const { return samples_; }
    // Empty when the clip was made without its samples.
    std::span<const std::int16_t> Data() const { return data_; }

private:
    // `interleavedCount` samples of every channel together, of which `interleavedSamples` holds
    // all or (without samples) none. Taken by reference, so that a caller may count and move
    // the same vector in one call.
    AudioClip(std::string_view name, int channels, int frequency, std::int64_t interleavedCount,
              std::vector<std::int16_t>&& interleavedSamples);

    int channels_;
    int frequency_;
    std::int64_t samples_;
    std::vector<std::int16_t> data_;
};

}  // namespace engine
