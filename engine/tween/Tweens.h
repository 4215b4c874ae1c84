#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// Anything with a colour whose alpha can fade: images, texts, sprite renderers.
template <class G>
concept Colored = std::derived_from<G, Object> && requires(G& g, Color c) {
    { g.GetColor() } -> std::convertible_to<Color>;
    g.SetColor(c);
};

// A tween of a float owned by `owner`, from `from` to `to`, through `apply`.
std::shared_ptr<Tween> DoValue(Object* owner, float from, float to, float duration,
                               std::function<void(float)> apply);
// Waits `seconds` (scaled) then calls `done`; dies with `owner`.
std::shared_ptr<Tween> DoDelay(Object* owner, float seconds, std::function<void()> done);

std::shared_ptr<Tween> DoScale(Transform* target, const Vector3& to, float duration);
std::shared_ptr<Tween> DoScale(Transform* target, float to, float duration);
std::shared_ptr<Tween> DoLocalMove(Transform* target, const Vector3& to, float duration);

struct PathOptions {
    // Speed-based: `durationOrSpeed` is units per second; otherwise seconds for the whole path.
    bool speedBased = false;
    int resolution = 10;
    // Turn the target so that `forwardAxis` points along the path while it moves.
    bool lookAlongPath = false;
    Vector3 forwardAxis{0, 0, 1};
    Vector3 upAxis{0, 1, 0};
};

// Moves the local position along a Catmull-Rom curve that starts at the current position and
// runs through `points`. A path without points completes at once.
std::shared_ptr<Tween> DoLocalPath(Transform* target, std::vector<Vector3> points,
                                   float durationOrSpeed, const PathOptions& options = {});

template <Colored G>
std::shared_ptr<Tween> DoFade(G* target, float toAlpha, float duration) {
    auto from = std::make_shared<float>(0.0f);
    Ref<G> ref = target;
    auto tween = std::make_shared<Tween>(
        Ref<Object>(target), duration,
        [ref, from] {
            if (G* g = ref.Get()) {
                *from = g->GetColor().a;
            }
        },
        [ref, from, toAlpha](float t) {
            if (G* g = ref.Get()) {
                Color c = g->GetColor();
                c.a = *from + (toAlpha - *from) * t;
                g->SetColor(c);
            }
        });
    return TweenSystem::Current() ? TweenSystem::Current()->Add(tween) : tween;
}

// Kills the tweens of `target` where they stand (DOKill), or completes them.
void KillTweens(const Object* target, bool complete = false);

}  // namespace engine
