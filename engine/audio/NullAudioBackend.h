#pragma once

#include "engine/audio/detail/VoiceTableBackend.h"

namespace engine {

// Plays nothing, but keeps time as if it did: a voice "plays" until its clip's length of real
// (unscaled) time has passed, as a sound on a device would, whatever the time scale. Headless
// runs and tests use it, and so does a machine without a sound device.
class NullAudioBackend final : public VoiceTableBackend {
public:
    NullAudioBackend();

    std::string_view Name() const override { return "null"; }

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;

    void Advance(double seconds) override;
};

}  // namespace engine
