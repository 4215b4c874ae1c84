#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/MixLimiter.h"
#include "engine/audio/detail/StreamedVoices.h"
#include "engine/audio/detail/VoiceTableBackend.h"

struct Mix_Chunk;

namespace engine {
namespace detail {
struct MixerLibrary;
}

// Plays through the sound device with SDL_mixer: one mixer channel per voice, each with its own
// volume; the channel count grows when every channel is busy. A short clip in another format
// than the device's is converted on its first play and the copy kept while the clip lives; a long
// one (music) is converted a piece at a time as it plays, through the mixer's music hook. The
// voices are mixed with headroom and the mix goes through a limiter, so its peaks stay below
// -1 dBFS.
class SdlMixerBackend final : public VoiceTableBackend {
public:
    // Null, with the reason in `error`, when no sound device can be opened (SDL_mixer is then not
    // even loaded) or SDL_mixer is not installed.
    static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view Name() const override { return "SDL_mixer"; }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;

    void Advance(double seconds) override;

private:
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<unsigned char> samples;  // converted for the device; the chunk points here
        Mix_Chunk* chunk = nullptr;
    };

    SdlMixerBackend(const detail::MixerLibrary& mix, const MixLimiter::Settings& limiting,
                    const detail::StreamedVoices::DeviceFormat& device);
    bool StartChannel(std::size_t channel, const std::shared_ptr<const AudioClip>& clip, int volume,
                      bool loop);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    Mix_Chunk* ConvertClip(const AudioClip& clip, CachedChunk& entry);
    void ForgetDeadClips();
    std::size_t TakeChannel();
    void AdvanceChannel(std::size_t channel, double seconds);

    const detail::MixerLibrary& mix_;
    MixLimiter limiter_;
    detail::StreamedVoices streams_;
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
};

}  // namespace engine
