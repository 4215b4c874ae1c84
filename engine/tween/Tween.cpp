#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

Tween::Tween(Ref<Object> target, float duration, std::function<void()> begin,
             std::function<void(float)> apply)
    : target_(std::move(target)),
      hadTarget_(static_cast<bool>(target_)),
      duration_(std::max(0.0f, duration)),
      begin_(std::move(begin)),
      apply_(std::move(apply)) {}

Tween* Tween::SetEase(Ease ease) {
    ease_ = ease;
    return this;
}

Tween* Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return this;
}

Tween* Tween::SetIgnoreTimeScale(bool ignore) {
    ignoreTimeScale_ = ignore;
    return this;
}

Tween* Tween::OnComplete(std::function<void()> callback) {
    completed_ = std::move(callback);
    return this;
}

void Tween::Kill(bool complete) {
    if (finished_) {
        return;
    }
    if (complete && (!hadTarget_ || target_)) {
        if (!begun_ && begin_) {
            begin_();
        }
        begun_ = true;
        if (apply_) {
            apply_(1.0f);
        }
        Finish();
        return;
    }
    finished_ = true;
}

// A linear tween (every path) is its own progress; the curves live out of line.
float Tween::Eased(float progress) const {
    return ease_ == Ease::Linear ? progress : EaseValue(ease_, progress);
}

void Tween::Finish() {
    finished_ = true;
    // Moved out first: the callback may start a new tween on the same target.
    auto completed = std::move(completed_);
    completed_ = nullptr;
    if (completed) {
        completed();
    }
}

bool Tween::Advance(float scaledDelta, float unscaledDelta) {
    if (finished_) {
        return false;
    }
    if (hadTarget_ && !target_) {
        finished_ = true;  // its target was destroyed: nothing left to animate
        return false;
    }
    float delta = ignoreTimeScale_ ? unscaledDelta : scaledDelta;
    if (waited_ < delay_) {
        waited_ += delta;
        if (waited_ < delay_) {
            return true;
        }
        delta = waited_ - delay_;  // the part of the frame past the delay counts
    }
    if (!begun_) {
        begun_ = true;
        if (begin_) {
            begin_();
        }
    }
    elapsed_ = std::min(duration_, elapsed_ + delta);
    if (duration_ - elapsed_ < 1e-5f) {
        elapsed_ = duration_;  // frame deltas never sum exactly; don't leave a sliver undone
    }
    const float progress = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
    if (apply_) {
        apply_(progress >= 1.0f ? 1.0f : Eased(progress));
    }
    if (progress >= 1.0f) {
        Finish();
        return false;
    }
    return true;
}

}  // namespace engine
