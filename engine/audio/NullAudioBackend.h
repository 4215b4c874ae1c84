#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceTable.h"

namespace engine {

// Plays nothing, but keeps time as if it did: a voice "plays" until its clip's length of real
// (unscaled) time has passed, as a sound on a device would, whatever the time scale. Headless
// runs and tests use it, and so does a machine without a sound device.
class NullAudioBackend final : public AudioBackend {
public:
    NullAudioBackend();

    std::string_view Name() const override { return "null"; }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;

    bool IsPlaying(VoiceId voice) const override { return voices_.IsPlaying(voice); }
    bool IsPaused(VoiceId voice) const override { return voices_.IsPaused(voice); }
    double Position(VoiceId voice) const override { return voices_.Position(voice); }
    float Volume(VoiceId voice) const override { return voices_.Volume(voice); }
    std::size_t ActiveVoices() const override { return voices_.ActiveCount(); }

    void Advance(double seconds) override;

private:
    VoiceTable voices_;
};

}  // namespace engine
