#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. A finger that lifted stays listed for the frame it ended in.
struct Touch {
    int fingerId = 0;
    // Pixels from the bottom-left of the drawable.
    Vector2 position{0, 0};
    // Movement since the previous frame, pixels.
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
