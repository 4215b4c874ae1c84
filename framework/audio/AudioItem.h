#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "framework/core/Timer.h"

namespace Brix_Framework {

// One pooled sound player, next to the engine's audio source on the same object. Music loops
// until stopped; an effect ends by a real-time timer of the clip's length, which calls the
// caller's completion first and then returns the player to the pool.
class AudioItem : public engine::Component {
    WRT_COMPONENT(AudioItem)
public:
    using Action = engine::Delegate<void()>;

    engine::Ref<engine::AudioSource> m_AudioSource;
    std::string AudioName;
    float volum = 1;
    std::shared_ptr<Timer> audioTimer;

    bool IsPlaying() const;

    void Play(std::shared_ptr<engine::AudioClip> _clip, bool isLoop, float _volum = 1,
              Action action = nullptr);
    // The player's own factor times the global music or effect factor, by the loop flag.
    void SetVolum();
    void SetPlayedCallback(Action action);
    void PlayComplete(Action action);
    // The timer pauses with the source, so the completion stays at the clip's end.
    void Pause();
    void Continue();
    void Stop();
    // Leaves the playing lists, drops the timer without its completion and returns to the pool.
    void Dispose();

protected:
    void Awake() override;

private:
    float ClipLength() const;
};

}  // namespace Brix_Framework
