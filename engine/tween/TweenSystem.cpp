#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

std::shared_ptr<Tween> TweenSystem::Add(std::shared_ptr<Tween> tween) {
    tweens_.push_back(tween);
    return tween;
}

void TweenSystem::KillTweensOf(const Object* target, bool complete) {
    // A copy: completing a tween may start others.
    const auto tweens = tweens_;
    for (const auto& tween : tweens) {
        if (tween->Target() == target) {
            tween->Kill(complete);
        }
    }
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const auto& tween) { return tween->IsActive(); }));
}

void TweenSystem::AfterUpdate() {
    // Tweens made during the pass start moving next frame. None leaves the list before the pass
    // is over, so each one advanced is held there while it runs.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        tweens_[i]->Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
    }
    std::erase_if(tweens_, [](const auto& tween) { return !tween->IsActive(); });
}

}  // namespace engine
