#include "engine/tween/detail/CatmullRomPath.h"

#include <algorithm>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vector3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
    if (IsEmpty()) {
        return;
    }
    const std::size_t segments = points_.size() - 1;
    segments_.reserve(segments);
    sampleDistances_.reserve(segments * static_cast<std::size_t>(resolution_) + 1);
    sampleDistances_.push_back(0);
    Vector3 previous = points_.front();
    for (std::size_t s = 0; s < segments; ++s) {
        const Cubic& cubic = segments_.emplace_back(CubicOf(ControlsOf(s)));
        for (int i = 1; i <= resolution_; ++i) {
            const Vector3 next =
                Evaluate(cubic, static_cast<float>(i) / static_cast<float>(resolution_));
            length_ += glm::length(next - previous);
            sampleDistances_.push_back(length_);
            previous = next;
        }
    }
}

CatmullRomPath::Controls CatmullRomPath::ControlsOf(std::size_t segment) const {
    // The ends are extended by mirroring, so the curve starts and ends on the first and last point.
    const std::size_t last = points_.size() - 1;
    const Vector3& p1 = points_[segment];
    const Vector3& p2 = points_[segment + 1];
    const Vector3 p0 = segment == 0 ? p1 + (p1 - p2) : points_[segment - 1];
    const Vector3 p3 = segment + 1 == last ? p2 + (p2 - p1) : points_[segment + 2];
    return {p0, p1, p2, p3};
}

CatmullRomPath::Cubic CatmullRomPath::CubicOf(const Controls& controls) {
    const auto& [p0, p1, p2, p3] = controls;
    return {2.0f * p1, -p0 + p2, 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3,
            -p0 + 3.0f * p1 - 3.0f * p2 + p3};
}

Vector3 CatmullRomPath::Evaluate(const Cubic& cubic, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (cubic.c0 + cubic.c1 * t + cubic.c2 * t2 + cubic.c3 * t3);
}

Vector3 CatmullRomPath::Derivative(const Cubic& cubic, float t) {
    return 0.5f * (cubic.c1 + cubic.c2 * (2.0f * t) + cubic.c3 * (3.0f * t * t));
}

std::size_t CatmullRomPath::FirstSampleReaching(float distance) const {
    std::size_t sample = lastSample_;
    if (sample > 0 && sampleDistances_[sample - 1] >= distance) {
        // Behind the last one found: searched for from the start.
        sample = static_cast<std::size_t>(
            std::lower_bound(sampleDistances_.begin(), sampleDistances_.end(), distance) -
            sampleDistances_.begin());
    }
    // Every sample before `sample` falls short of `distance`.
    while (sample < sampleDistances_.size() && sampleDistances_[sample] < distance) {
        ++sample;
    }
    lastSample_ = sample;
    return sample;
}

void CatmullRomPath::Locate(float distance, std::size_t& segment, float& t) const {
    distance = std::clamp(distance, 0.0f, length_);
    const std::size_t sample =
        std::clamp<std::size_t>(FirstSampleReaching(distance), 1, sampleDistances_.size() - 1);
    const float from = sampleDistances_[sample - 1];
    const float to = sampleDistances_[sample];
    const float within = to > from ? (distance - from) / (to - from) : 0.0f;
    const std::size_t index = sample - 1;  // sample steps before this one
    const auto perSegment = static_cast<std::size_t>(resolution_);
    segment = std::min(index / perSegment, points_.size() - 2);
    const float step = 1.0f / static_cast<float>(resolution_);
    t = (static_cast<float>(index - segment * perSegment) + within) * step;
}

Vector3 CatmullRomPath::PointAt(float fraction) const {
    if (points_.empty()) {
        return Vector3(0);
    }
    if (IsEmpty()) {
        return points_.front();
    }
    std::size_t segment;
    float t;
    Locate(fraction * length_, segment, t);
    return Evaluate(segments_[segment], t);
}

CatmullRomPath::Placement CatmullRomPath::PlacementAt(float fraction) const {
    if (IsEmpty()) {
        return {PointAt(fraction), Vector3(0)};
    }
    std::size_t segment;
    float t;
    Locate(fraction * length_, segment, t);
    const Cubic& cubic = segments_[segment];
    const Vector3 velocity = Derivative(cubic, t);
    const float speed = glm::length(velocity);
    return {Evaluate(cubic, t), speed > 0 ? velocity / speed : Vector3(0)};
}

}  // namespace engine
