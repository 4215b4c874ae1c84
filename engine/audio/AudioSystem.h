#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/CurrentSystem.h"
#include "engine/core/FrameSystem.h"

namespace engine {

class Engine;

// Hooks the audio backend into the frame loop: at the start of each frame it moves the voices on
// by the clock time since the last frame and frees those that have ended. Sounds follow real
// time, not scaled game time: a time scale of 0 pauses the game, not the music playing over it.
// Audio sources reach the running system through Current().
class AudioSystem final : public FrameSystem {
public:
    // The null backend when headless; otherwise the sound device, or the null backend (with one
    // logged warning) when the machine has none, and then clips are made without samples.
    static std::unique_ptr<AudioBackend> CreateBackend(bool headless);

    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of the running engine, or null when there is none.
    static AudioSystem* Current() { return CurrentSystem<AudioSystem>::Get(); }

    AudioBackend& Backend() { return *backend_; }

    void PollEvents() override;

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    double lastClock_;
    CurrentSystem<AudioSystem> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
