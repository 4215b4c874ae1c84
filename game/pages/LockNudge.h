#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

// The answer to a tap on a locked level: its lock icon jumps and a tick sounds, so the player
// sees that the level is closed rather than that the tap went unnoticed. It sits on the lock
// marker, a button over the whole entry that is only shown while the level is locked.
class LockNudge : public engine::Component {
    WRT_COMPONENT(LockNudge)
public:
    static constexpr float kJumpScale = 1.4f;
    static constexpr float kJumpSeconds = 0.12f;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Transform> icon;

    void Visit(engine::FieldVisitor& visitor) override;
    void Nudge();

protected:
    void Start() override;

private:
    std::shared_ptr<engine::Tween> jump_;
};
