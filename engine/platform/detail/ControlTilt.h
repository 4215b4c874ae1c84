#pragma once

#include "engine/core/Math.h"

namespace engine {

// The acceleration reading a desktop player steers with the arrow keys or a gamepad stick, in
// place of a device's tilt. The device tips towards the steering at a steady angular speed, so a
// tap nudges and a hold tilts fully; letting go brings it back upright the same way.
class ControlTilt {
public:
    // Sideways tilt at full steering: sin(30 degrees), a reading of x = +-0.5.
    static constexpr float kMaxAngleDegrees = 30.0f;
    // From upright to full tilt (and back) takes this long.
    static constexpr float kRampSeconds = 0.25f;

    // `steer` is -1..1 per axis: +x tips the right side down, +y tips the top away from the
    // player.
    void Update(Vector2 steer, float deltaSeconds) {
        // Upright and not steered (every frame of a game played by tilt): nothing moves.
        if (steer != Vector2{0, 0} || roll_ != 0 || pitch_ != 0) {
            Tip(steer, deltaSeconds);
        }
    }
    // Gravity as the tipped device feels it: (0, -1, 0) upright, unit length always.
    Vector3 Acceleration() const;
    void Reset() { roll_ = pitch_ = 0; }

private:
    void Tip(Vector2 steer, float deltaSeconds);

    float roll_ = 0;   // degrees, + right side down
    float pitch_ = 0;  // degrees, + top away
};

}  // namespace engine
