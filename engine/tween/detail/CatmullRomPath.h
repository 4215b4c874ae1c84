#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A centripetal-free (uniform) Catmull-Rom curve through a list of points, sampled `resolution`
// times per segment to measure its length and to move along it at an even speed.
class CatmullRomPath {
public:
    CatmullRomPath() = default;
    CatmullRomPath(std::vector<Vector3> points, int resolution);

    bool IsEmpty() const { return points_.size() < 2; }
    float Length() const { return length_; }
    // The point at `fraction` (0..1) of the path's length.
    Vector3 PointAt(float fraction) const;
    struct Placement {
        Vector3 point;
        // The direction of travel, unit length (zero for an empty path, and where the curve
        // stops on a point it doubles back from).
        Vector3 direction;
    };
    // The point at `fraction` and the direction of travel there, found in one search.
    Placement PlacementAt(float fraction) const;

private:
    struct Controls {
        Vector3 p0, p1, p2, p3;
    };
    // A segment's curve as a cubic in its local parameter: twice the point is
    // c0 + c1 t + c2 t^2 + c3 t^3.
    struct Cubic {
        Vector3 c0, c1, c2, c3;
    };
    // The four points that shape `segment`, the path's ends mirrored outwards.
    Controls ControlsOf(std::size_t segment) const;
    static Cubic CubicOf(const Controls& controls);
    static Vector3 Evaluate(const Cubic& cubic, float t);
    // The curve's velocity in a segment with respect to its local parameter.
    static Vector3 Derivative(const Cubic& cubic, float t);
    // Segment and local parameter at a distance along the path.
    void Locate(float distance, std::size_t& segment, float& t) const;
    // The first sample at least `distance` along the path.
    std::size_t FirstSampleReaching(float distance) const;

    std::vector<Vector3> points_;
    std::vector<Cubic> segments_;
    int resolution_ = 10;
    std::vector<float> sampleDistances_;  // cumulative length at each sample
    float length_ = 0;
    // The sample found last: a tween moves along the path a little each frame, so the next one
    // asked for is this one or a few after it.
    mutable std::size_t lastSample_ = 0;
};

}  // namespace engine
