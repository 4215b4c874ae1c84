#pragma once

#include <memory>
#include <vector>

#include "engine/core/CurrentSystem.h"
#include "engine/core/FrameSystem.h"
#include "engine/tween/Tween.h"

namespace engine {

// Advances every tween once per frame, after Update and the coroutines.
class TweenSystem final : public FrameSystem {
public:
    explicit TweenSystem(Engine& engine) : FrameSystem(engine) {}

    // The system of the running engine; tweens made without one never move.
    static TweenSystem* Current() { return CurrentSystem<TweenSystem>::Get(); }

    std::shared_ptr<Tween> Add(std::shared_ptr<Tween> tween);
    // Kills every tween of `target` where it stands (or completing it).
    void KillTweensOf(const Object* target, bool complete = false);
    std::size_t ActiveCount() const;

    void AfterUpdate() override;

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
    CurrentSystem<TweenSystem> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
