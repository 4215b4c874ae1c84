#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

AudioBackend* AudioSource::Backend() {
    AudioSystem* system = AudioSystem::Current();
    return system ? &system->Backend() : nullptr;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip != clip_) {
        Stop();
        clip_ = std::move(clip);
    }
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioBackend* backend = Backend()) {
        backend->SetLoop(voice_, loop);
    }
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioBackend* backend = Backend()) {
        backend->SetVolume(voice_, volume_);
    }
}

void AudioSource::Play() {
    AudioBackend* backend = Backend();
    const std::string& owner = GetGameObject() ? GetGameObject()->Name() : Name();
    if (!backend) {
        Debug::LogWarning("AudioSource on \"" + owner + "\": no audio system is running.");
        return;
    }
    if (!clip_) {
        Debug::LogWarning("AudioSource on \"" + owner + "\" has no clip to play.");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + owner + "\" cannot play while it is inactive.");
        return;
    }
    backend->Stop(voice_);
    voice_ = backend->Play(clip_, std::clamp(volume_, 0.0f, 1.0f), loop_);
}

void AudioSource::Pause() {
    if (AudioBackend* backend = Backend()) {
        backend->Pause(voice_);
    }
}

void AudioSource::UnPause() {
    if (AudioBackend* backend = Backend()) {
        backend->Resume(voice_);
    }
}

void AudioSource::Stop() {
    if (AudioBackend* backend = Backend()) {
        backend->Stop(voice_);
    }
    voice_ = {};
}

bool AudioSource::IsPlaying() const {
    AudioBackend* backend = Backend();
    return backend && backend->IsPlaying(voice_);
}

float AudioSource::Time() const {
    AudioBackend* backend = Backend();
    return backend ? static_cast<float>(backend->Position(voice_)) : 0.0f;
}

void AudioSource::Visit(FieldVisitor& visitor) {
    visitor.Field("clip", clip_);
    visitor.Field("loop", loop_);
    visitor.Field("volume", volume_);
    visitor.Field("playOnAwake", playOnAwake_);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
