/*
 * Builds tweens out of two closures, one that notes the start value when the delay is over and one
 * that writes the value for each eased progress, and hands them to the current TweenSystem, which
 * advances them every frame. The closures share the start value or the path through a shared_ptr
 * and look their transform up again at each call, as it may be destroyed meanwhile.
 */
#include "engine/tween/Tweens.h"

#include <optional>

#include "engine/tween/detail/CatmullRomPath.h"

namespace engine {

namespace {
// Without a current system the tween is returned unregistered, so callers can still chain settings
// on it.
std::shared_ptr<Tween> Register(std::shared_ptr<Tween> tween) {
    return TweenSystem::Current() ? TweenSystem::Current()->Add(std::move(tween)) : tween;
}

// A tween of a transform property from its value when the tween begins to `to`.
template <class Get, class Set>
std::shared_ptr<Tween> DoTransformVector(Transform* target, const Vector3& to, float duration,
                                         Get get, Set set) {
    // On the heap because both closures need the same value: the first fills it in, the second
    // reads it. From 2 to 6, progress 0.5 gives 4, and an overshooting 1.1 gives 6.4.
    auto from = std::make_shared<Vector3>(0.0f);
    Ref<Transform> ref = target;
    return Register(std::make_shared<Tween>(
        Ref<Object>(target), duration,
        [ref, from, get] {
            if (Transform* t = ref.Get()) {
                *from = get(*t);
            }
        },
        [ref, from, to, set](float progress) {
            if (Transform* t = ref.Get()) {
                set(*t, *from + (to - *from) * progress);
            }
        }));
}
}  // namespace

std::shared_ptr<Tween> DoValue(Object* owner, float from, float to, float duration,
                               std::function<void(float)> apply) {
    // Needs no begin step, since the caller gives the start value. `apply` must not be empty, as
    // it is called unchecked.
    return Register(std::make_shared<Tween>(
        Ref<Object>(owner), duration, nullptr,
        [from, to, apply = std::move(apply)](float t) { apply(from + (to - from) * t); }));
}

std::shared_ptr<Tween> DoDelay(Object* owner, float seconds, std::function<void()> done) {
    // With no duration, the first Advance past the delay reaches progress 1 and calls `done` in
    // that same frame.
    auto tween = std::make_shared<Tween>(Ref<Object>(owner), 0.0f, nullptr, nullptr);
    tween->SetDelay(seconds)->OnComplete(std::move(done));
    return Register(tween);
}

std::shared_ptr<Tween> DoScale(Transform* target, const Vector3& to, float duration) {
    return DoTransformVector(
        target, to, duration, [](const Transform& t) { return t.LocalScale(); },
        [](Transform& t, const Vector3& v) { t.SetLocalScale(v); });
}

std::shared_ptr<Tween> DoScale(Transform* target, float to, float duration) {
    return DoScale(target, Vector3(to), duration);
}

std::shared_ptr<Tween> DoLocalMove(Transform* target, const Vector3& to, float duration) {
    return DoTransformVector(
        target, to, duration, [](const Transform& t) { return t.LocalPosition(); },
        [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); });
}

namespace {
// How a transform turns so that a path's `forwardAxis` points along the path. What the options
// fix is worked out once per path, not at every frame of it.
class PathFacing {
public:
    // Both axes must be non-zero, since they are normalized here.
    explicit PathFacing(const PathOptions& options)
        : toForward_(glm::normalize(options.forwardAxis), math::Forward()),
          up_(options.upAxis),
          unitUp_(glm::normalize(options.upAxis)) {}

    // The rotation that faces `direction` (in the parent's space); none where there is no
    // direction to face.
    std::optional<Quaternion> Facing(const Vector3& direction) const {
        if (glm::length(direction) < 1e-6f) {
            return std::nullopt;
        }
        Vector3 up = up_;
        // Nearly parallel vectors have a cross product close to zero, which gives no usable right
        // axis, so another up is picked. `direction` is expected at unit length: this test and the
        // matrix below use it as it is.
        if (std::abs(glm::dot(unitUp_, direction)) > 0.999f) {
            up = std::abs(direction.x) < 0.9f ? math::Right() : math::Up();
        }
        const Vector3 right = glm::normalize(glm::cross(up, direction));
        const Vector3 trueUp = glm::cross(direction, right);
        const Quaternion look = glm::quat_cast(glm::mat3(right, trueUp, direction));
        // Applied right to left: the forward axis is first turned to math::Forward(), then along
        // the path.
        return look * toForward_;
    }

private:
    Quaternion toForward_;
    Vector3 up_;
    Vector3 unitUp_;
};

// The path's points after the target's own place, where it starts.
std::vector<Vector3> FromHere(const Transform& target, const std::vector<Vector3>& points) {
    std::vector<Vector3> full;
    full.reserve(points.size() + 1);
    full.push_back(target.LocalPosition());
    full.insert(full.end(), points.begin(), points.end());
    return full;
}
}  // namespace

std::shared_ptr<Tween> DoLocalPath(Transform* target, std::vector<Vector3> points,
                                   float durationOrSpeed, const PathOptions& options) {
    auto path = std::make_shared<CatmullRomPath>();
    Ref<Transform> ref = target;
    float duration = options.speedBased ? 0.0f : durationOrSpeed;
    // Length 12 at speed 3 takes 4 seconds. This curve starts where the target is now, not where
    // it is after a delay; clearing the points keeps the begin step from building it again. When
    // the condition fails for a speed-based path, the duration stays 0 and the first step past the
    // delay goes straight to the end.
    if (options.speedBased && target && !points.empty() && durationOrSpeed > 0) {
        // The length decides the duration, so the curve is measured up front.
        *path = CatmullRomPath(FromHere(*target, points), options.resolution);
        duration = path->Length() / durationOrSpeed;
        points.clear();
    }
    auto tween = std::make_shared<Tween>(
        Ref<Object>(target), duration,
        [ref, path, points = std::move(points), resolution = options.resolution] {
            Transform* t = ref.Get();
            if (t && !points.empty()) {
                *path = CatmullRomPath(FromHere(*t, points), resolution);
            }
        },
        [ref, path,
         facing = options.lookAlongPath ? std::optional<PathFacing>(options)
                                        : std::nullopt](float progress) {
            Transform* t = ref.Get();
            if (!t || path->IsEmpty()) {
                return;
            }
            if (!facing) {
                t->SetLocalPosition(path->PointAt(progress));
                return;
            }
            const CatmullRomPath::Placement placement = path->PlacementAt(progress);
            // Where the path gives no direction, the transform keeps the rotation it had.
            if (const std::optional<Quaternion> turned = facing->Facing(placement.direction)) {
                t->SetLocalPositionAndRotation(placement.point, *turned);
            } else {
                t->SetLocalPosition(placement.point);
            }
        });
    // Replaces the tween's default OutQuad; a caller can still set another ease on the returned
    // handle.
    tween->SetEase(Ease::Linear);
    return Register(tween);
}

// Tweens are matched by target address, so a null `target` matches those made without an owner.
void KillTweens(const Object* target, bool complete) {
    if (TweenSystem::Current()) {
        TweenSystem::Current()->KillTweensOf(target, complete);
    }
}

}  // namespace engine
