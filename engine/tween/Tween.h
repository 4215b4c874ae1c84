#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

// One running animation of a value over time. A tween belongs to its target object and dies
// with it silently; it runs on scaled game time unless told otherwise. Made by the functions in
// Tweens.h and driven by the TweenSystem; keep the returned handle to kill it or chain settings:
//   DoFade(image, 0, 0.5f)->SetDelay(2)->OnComplete([] { ... });
class Tween : public std::enable_shared_from_this<Tween> {
public:
    // `begin` runs once when the delay is over (the tween captures its start value there);
    // `apply` gets the eased progress, 0..1 (beyond for overshooting curves).
    Tween(Ref<Object> target, float duration, std::function<void()> begin,
          std::function<void(float)> apply);

    Tween* SetEase(Ease ease);
    Tween* SetDelay(float seconds);
    Tween* SetIgnoreTimeScale(bool ignore);
    Tween* OnComplete(std::function<void()> callback);

    // Stops where it stands; with `complete` it jumps to the end and calls the completion first.
    void Kill(bool complete = false);

    bool IsActive() const { return !finished_; }
    float Duration() const { return duration_; }
    Object* Target() const { return target_.Get(); }

    // One frame; false once the tween is over (completed, killed, or its target gone).
    bool Advance(float scaledDelta, float unscaledDelta);

private:
    void Finish();
    float Eased(float progress) const;

    Ref<Object> target_;
    bool hadTarget_;
    float duration_;
    float delay_ = 0;
    float waited_ = 0;
    float elapsed_ = 0;
    bool begun_ = false;
    bool finished_ = false;
    bool ignoreTimeScale_ = false;
    Ease ease_ = Ease::OutQuad;
    std::function<void()> begin_;
    std::function<void(float)> apply_;
    std::function<void()> completed_;
};

}  // namespace engine
