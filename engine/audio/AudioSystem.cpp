#include "engine/audio/AudioSystem.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

std::unique_ptr<AudioBackend> AudioSystem::CreateBackend(bool headless) {
    if (headless) {
        return std::make_unique<NullAudioBackend>();
    }
    std::string error;
    if (std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::Open(error)) {
        return device;
    }
    Debug::LogWarning("No sound device (" + error + "); sounds play silently.");
    // Nothing will play them: clips from now on keep their length and format, not their samples.
    AudioClip::KeepSamples(false);
    return std::make_unique<NullAudioBackend>();
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : FrameSystem(engine),
      engine_(engine),
      backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      lastClock_(engine.GetClock().Now()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::PollEvents() {
    const double now = engine_.GetClock().Now();
    backend_->Advance(now - lastClock_);
    lastClock_ = now;
}

}  // namespace engine
