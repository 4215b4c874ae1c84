#pragma once

namespace engine {

// Where haptic feedback goes: a gamepad's rumble motors, or nowhere (NullHaptics).
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // A light tick, as when a control is pressed.
    virtual void Selection() = 0;
    // A longer, stronger buzz, as when something worked out.
    virtual void Success() = 0;
};

}  // namespace engine
