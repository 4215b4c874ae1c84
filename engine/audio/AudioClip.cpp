#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>

#include "engine/audio/detail/AudioDecoders.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

std::string ClipName(std::string_view nameOrPath) {
    return std::filesystem::path(nameOrPath).stem().string();
}

std::string NormalisedExtension(std::string_view extension) {
    if (extension.starts_with('.')) {
        extension.remove_prefix(1);
    }
    std::string lower(extension);
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<audio_decoders::Pcm> DecodeByExtension(std::span<const std::uint8_t> bytes,
                                                     const std::string& extension, bool keep,
                                                     std::string& error) {
    if (extension == "wav") {
        return audio_decoders::DecodeWav(bytes, keep, error);
    }
    if (extension == "ogg") {
        return audio_decoders::DecodeOgg(bytes, keep, error);
    }
    if (extension == "mp3") {
        return audio_decoders::DecodeMp3(bytes, keep, error);
    }
    error = "unsupported audio type \"." + extension + "\"";
    return std::nullopt;
}

// Set while the run starts, read by decoders on worker threads.
std::atomic<bool> samplesKept = true;

}  // namespace

AudioClip::AudioClip(std::string_view name, int channels, int frequency,
                     std::vector<std::int16_t> interleavedSamples)
    : AudioClip(name, channels, frequency, static_cast<std::int64_t>(interleavedSamples.size()),
                std::move(interleavedSamples)) {}

AudioClip::AudioClip(std::string_view name, int channels, int frequency,
                     std::int64_t interleavedCount, std::vector<std::int16_t>&& interleavedSamples)
    : Asset(ClipName(name)),
      channels_(std::max(channels, 1)),
      frequency_(std::max(frequency, 1)),
      samples_(interleavedCount / channels_),
      data_(std::move(interleavedSamples)) {
    // A cut-off file can end inside a frame; half a frame would shift every channel on replay.
    data_.resize(samplesKept ? static_cast<std::size_t>(samples_ * channels_) : 0);
    data_.shrink_to_fit();
}

void AudioClip::KeepSamples(bool keep) {
    samplesKept = keep;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name,
                                             std::span<const std::uint8_t> bytes,
                                             std::string_view extension) {
    std::string error;
    std::optional<audio_decoders::Pcm> pcm;
    if (bytes.empty()) {
        error = "the file is empty";
    } else {
        pcm = DecodeByExtension(bytes, NormalisedExtension(extension), samplesKept, error);
    }
    if (pcm && (pcm->channels <= 0 || pcm->frequency <= 0 || pcm->count == 0)) {
        error = "the file holds no sound";
        pcm.reset();
    }
    if (!pcm) {
        Debug::LogError("Audio clip \"" + ClipName(name) + "\" could not be decoded: " + error);
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(name, pcm->channels, pcm->frequency, pcm->count, std::move(pcm->samples)));
}

}  // namespace engine
