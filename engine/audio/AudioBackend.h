#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// One playing sound of a backend. Ids are never reused within a run, so an id kept after its
// sound ended (or after its backend was replaced) simply reads as not playing.
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;

    bool IsValid() const { return serial != 0; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

// What plays the sounds: the sound device, or nothing at all in simulated time. Audio sources
// talk only to this, so the device can change without touching a component.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;

    // Starts `clip` from its beginning; an invalid id when it cannot be played.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // 0 (silent) to 1 (the clip as recorded).
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;

    // Started, not yet at its end and not paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
    // Seconds into the clip; 0 once the voice has ended.
    virtual double Position(VoiceId voice) const = 0;
    // The voice's own volume; 0 once it has ended.
    virtual float Volume(VoiceId voice) const = 0;
    // Voices that have not ended, paused ones included.
    virtual std::size_t ActiveVoices() const = 0;

    // Called once a frame with the real time elapsed since the last call: moves the voices on
    // and frees those that have ended.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
