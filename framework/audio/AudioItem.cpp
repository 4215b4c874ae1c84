#include "framework/audio/AudioItem.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/GameObjectPool.h"

namespace Brix_Framework {

void AudioItem::Awake() {
    m_AudioSource = GetGameObject()->GetComponent<engine::AudioSource>();
    // The player starts only when asked to; a pooled player coming back must not replay its
    // last clip on its own.
    if (m_AudioSource) {
        m_AudioSource->SetPlayOnAwake(false);
    }
}

bool AudioItem::IsPlaying() const {
    return m_AudioSource && m_AudioSource->IsPlaying();
}

void AudioItem::Play(std::shared_ptr<engine::AudioClip> _clip, bool isLoop, float _volum,
                     Action action) {
    volum = _volum;
    AudioName = _clip ? _clip->Name() : std::string();
    if (m_AudioSource) {
        m_AudioSource->SetClip(std::move(_clip));
        m_AudioSource->SetLoop(isLoop);
        SetVolum();
        m_AudioSource->Play();
    } else {
        engine::Debug::LogError("AudioItem: the player template has no audio source, so " +
                                AudioName + " is silent");
    }
    if (!isLoop) {
        SetPlayedCallback(std::move(action));
    }
}

void AudioItem::SetVolum() {
    if (!m_AudioSource) {
        return;
    }
    const float global = m_AudioSource->Loop() ? AudioManager::bgmVolum : AudioManager::audioVolum;
    m_AudioSource->SetVolume(volum * global);
}

float AudioItem::ClipLength() const {
    return m_AudioSource && m_AudioSource->Clip() ? m_AudioSource->Clip()->Length() : 0.0f;
}

void AudioItem::SetPlayedCallback(Action action) {
    audioTimer = Timer::AddTimer(ClipLength(), AudioName, false, true);
    audioTimer->OnCompleted([self = engine::Ref<AudioItem>(this), action = std::move(action)] {
        if (self) {
            self->PlayComplete(action);
        }
    });
}

void AudioItem::PlayComplete(Action action) {
    action();
    Dispose();
}

void AudioItem::Pause() {
    if (m_AudioSource) {
        m_AudioSource->Pause();
    }
    if (audioTimer) {
        audioTimer->SetIsPause(true);
    }
}

void AudioItem::Continue() {
    if (m_AudioSource) {
        m_AudioSource->UnPause();
    }
    if (audioTimer) {
        audioTimer->SetIsPause(false);
    }
}

void AudioItem::Stop() {
    if (m_AudioSource) {
        m_AudioSource->Stop();
    }
    Dispose();
}

void AudioItem::Dispose() {
    if (AudioManager::HaveInstance()) {
        AudioManager::Instance()->Forget(this);
    }
    if (audioTimer) {
        audioTimer->Stop(false);
        audioTimer.reset();
    }
    if (GameObjectPool::HaveInstance()) {
        GameObjectPool::Instance()->CollectObject(GetGameObject());
    }
}

}  // namespace Brix_Framework
