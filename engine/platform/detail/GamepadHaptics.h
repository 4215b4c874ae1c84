#pragma once

#include "engine/platform/HapticsBackend.h"
#include "engine/platform/detail/Gamepads.h"

namespace engine {

// Feedback through the gamepads' rumble motors: a short light tick for a selection, a longer
// strong buzz for a success.
class GamepadHaptics final : public HapticsBackend {
public:
    explicit GamepadHaptics(Gamepads& gamepads) : gamepads_(gamepads) {}

    void Selection() override { gamepads_.Rumble(0.2f, 0.5f, 40); }
    void Success() override { gamepads_.Rumble(0.7f, 0.9f, 220); }

private:
    Gamepads& gamepads_;
};

}  // namespace engine
