#pragma once

namespace engine {

// Easing curves for tweens; the shapes are tweeny's.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased fraction for a linear progress `t` in [0, 1]; 0 maps to 0 and 1 to 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
