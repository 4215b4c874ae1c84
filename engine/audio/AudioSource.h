#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays one clip at a time on the running AudioSystem's backend. Playing again restarts the
// clip; disabling the source or deactivating its object stops it, and with `playOnAwake` it
// starts again when it is enabled.
class AudioSource final : public Component {
    WRT_COMPONENT(AudioSource)
public:
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    float Volume() const { return volume_; }
    // Clamped to 0..1; reaches a playing sound at once.
    void SetVolume(float volume);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // False while paused and once the clip has ended.
    bool IsPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float Time() const;
    // The backend's voice for the sound playing now (invalid when none has been started).
    VoiceId Voice() const { return voice_; }

    void Visit(FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static AudioBackend* Backend();

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool playOnAwake_ = true;
    VoiceId voice_;
};

}  // namespace engine
