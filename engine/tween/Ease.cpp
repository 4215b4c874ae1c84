/*
 * Turns linear progress into eased progress by running the matching tweeny curve from 0 to 1, so
 * the result serves directly as the fraction of the way between two values. It keeps no state.
 * Tween reaches it through Eased, which answers linear tweens itself, and a tween's last step
 * passes exactly 1 without coming here.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cstdint>  // bookworm's tweeny uses fixed-width types without including this

#include <tweeny/easing.h>

namespace engine {

float EaseValue(Ease ease, float t) {
    // Only the input is limited: the back and elastic curves still return values below 0 or above
    // 1 on the way.
    t = std::clamp(t, 0.0f, 1.0f);
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(t, 0.0f, 1.0f);
        // At t = 0.5 this gives 0.25, where OutQuad gives 0.75.
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo:
            return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo:
            return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack:
            return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic:
            return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic:
            return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::InBounce:
            return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce:
            return E::bounceInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by a value that is none of the enumerators, which then moves linearly.
    return t;
}

}  // namespace engine
