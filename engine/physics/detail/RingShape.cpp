#include "engine/physics/detail/RingShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/Records.h"

namespace engine {

namespace {

constexpr btScalar kTwoPi = btScalar(6.283185307179586);
// How far from an exact ring the balls may lie, as a share of the circle's radius: float
// rounding of a ring placed by sines and cosines and turned into its body's frame.
constexpr btScalar kTolerance = btScalar(1e-3);

btVector3 Centroid(const std::vector<RingShape::Sphere>& spheres) {
    btVector3 sum(0, 0, 0);
    for (const RingShape::Sphere& sphere : spheres) {
        sum += sphere.centre;
    }
    return sum / static_cast<btScalar>(spheres.size());
}

bool OneSurface(const std::vector<RingShape::Sphere>& spheres) {
    const RingShape::Sphere& first = spheres.front();
    return std::all_of(spheres.begin(), spheres.end(), [&](const RingShape::Sphere& sphere) {
        return std::abs(sphere.radius - first.radius) <= kTolerance * first.radius &&
               sphere.collider->component->Material() == first.collider->component->Material();
    });
}

// The axis of the plane through `centre` and the balls: across the first ball and the one
// most nearly at right angles to it.
btVector3 PlaneAxis(const std::vector<RingShape::Sphere>& spheres, const btVector3& centre) {
    const btVector3 first = spheres.front().centre - centre;
    btVector3 best(0, 0, 0);
    for (const RingShape::Sphere& sphere : spheres) {
        const btVector3 across = first.cross(sphere.centre - centre);
        if (across.length2() > best.length2()) {
            best = across;
        }
    }
    return best;
}

}  // namespace

std::unique_ptr<RingShape> RingShape::Recognise(const std::vector<Sphere>& spheres) {
    if (static_cast<int>(spheres.size()) < kMinSpheres || !OneSurface(spheres)) {
        return nullptr;
    }
    const btVector3 centre = Centroid(spheres);
    const btScalar mid = (spheres.front().centre - centre).length();
    const btVector3 axis = PlaneAxis(spheres, centre);
    if (mid <= 0 || axis.length2() <= (kTolerance * mid * mid) * (kTolerance * mid * mid)) {
        return nullptr;
    }
    const btVector3 w = axis.normalized();
    const btVector3 u = (spheres.front().centre - centre) / mid;
    const btVector3 v = w.cross(u);
    const btScalar tolerance = kTolerance * mid;

    std::vector<std::pair<btScalar, Sphere>> around;
    for (const Sphere& sphere : spheres) {
        const btVector3 offset = sphere.centre - centre;
        if (std::abs(offset.length() - mid) > tolerance || std::abs(offset.dot(w)) > tolerance) {
            return nullptr;
        }
        btScalar angle = std::atan2(offset.dot(v), offset.dot(u));
        if (angle < -kTolerance) {
            angle += kTwoPi;
        }
        around.emplace_back(angle, sphere);
    }
    std::sort(around.begin(), around.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const btScalar step = kTwoPi / static_cast<btScalar>(spheres.size());
    std::vector<Sphere> ordered;
    for (std::size_t i = 0; i < around.size(); ++i) {
        if (std::abs(around[i].first - static_cast<btScalar>(i) * step) > kTolerance) {
            return nullptr;
        }
        ordered.push_back(around[i].second);
    }
    return std::unique_ptr<RingShape>(new RingShape(centre, u, v, std::move(ordered)));
}

RingShape::RingShape(const btVector3& centre, const btVector3& u, const btVector3& v,
                     std::vector<Sphere> spheres)
    : centre_(centre),
      u_(u),
      v_(v),
      w_(u.cross(v)),
      mid_((spheres.front().centre - centre).length()),
      radius_(spheres.front().radius),
      step_(kTwoPi / static_cast<btScalar>(spheres.size())),
      spheres_(std::move(spheres)) {
    // Half the angle between two balls, and more than the error of AngleOf.
    const btScalar offNearest = step_ / 2 + btScalar(1e-4);
    for (int k = 0; k <= Count() / 2; ++k) {
        const btScalar least = std::max(btScalar(0), static_cast<btScalar>(k) * step_ - offNearest);
        nearestCosine_.push_back(std::cos(least));
    }
    for (int i = 0; i < Count(); ++i) {
        const btScalar angle = static_cast<btScalar>(i) * step_;
        directions_.push_back({std::cos(angle), std::sin(angle)});
    }
    m_shapeType = kShapeType;
    m_collisionMargin = 0;
}

RingShape::Span RingShape::SpanOf(btScalar reach) const {
    const btScalar limit = reach + radius_;
    int half = Count();
    // Rounding of the root and the difference stays far inside this share of the distances.
    constexpr btScalar kWider = btScalar(1e-3);
    if (limit < mid_) {
        // A ball an angle a away along the circle is at least mid * sin(a) from the point.
        half = static_cast<int>(std::ceil(std::asin(limit / mid_) / step_));
    }
    // Close to the axis only where the hole is wide enough for the margin to tell.
    btScalar inner2 = -1;
    if (mid_ - limit > kWider * mid_) {
        inner2 = (mid_ - limit) * (mid_ - limit) * (1 - kWider);
    }
    const btScalar outer2 = (mid_ + limit) * (mid_ + limit) * (1 + kWider);
    return {limit, limit * limit, half, inner2, outer2};
}

btScalar RingShape::AngleOf(btScalar x, btScalar y) {
    constexpr btScalar kQuarter = btScalar(1.5707963267948966);
    const btScalar ax = std::abs(x);
    const btScalar ay = std::abs(y);
    if (ax == 0 && ay == 0) {
        return 0;
    }
    // atan on [0, 1] to within 1e-5 radians, the larger of the two below.
    const btScalar t = std::min(ax, ay) / std::max(ax, ay);
    const btScalar t2 = t * t;
    btScalar angle =
        t * (btScalar(0.99997726) +
             t2 * (btScalar(-0.33262347) +
                   t2 * (btScalar(0.19354346) +
                         t2 * (btScalar(-0.11643287) +
                               t2 * (btScalar(0.05265332) + t2 * btScalar(-0.01172120))))));
    if (ay > ax) {
        angle = kQuarter - angle;
    }
    if (x < 0) {
        angle = 2 * kQuarter - angle;
    }
    return y < 0 ? -angle : angle;
}

void RingShape::getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const {
    // The torus's exact bounds: along a world axis the circle reaches mid * sin(angle to its
    // axis), and the balls their radius beyond it.
    const btVector3 axis = pose.getBasis() * w_;
    const btVector3 centre = pose * centre_;
    btVector3 reach;
    for (int i = 0; i < 3; ++i) {
        reach[i] = mid_ * std::sqrt(std::max(btScalar(0), 1 - axis[i] * axis[i])) + radius_;
    }
    aabbMin = centre - reach;
    aabbMax = centre + reach;
}

void RingShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
    // Each ball an equal share: its own 2/5 m r^2 and its distance from each axis.
    const btScalar share = mass / static_cast<btScalar>(spheres_.size());
    inertia.setZero();
    for (const Sphere& sphere : spheres_) {
        const btVector3& c = sphere.centre;
        const btScalar own = btScalar(0.4) * radius_ * radius_;
        inertia += share * btVector3(own + c.y() * c.y() + c.z() * c.z(),
                                     own + c.x() * c.x() + c.z() * c.z(),
                                     own + c.x() * c.x() + c.y() * c.y());
    }
}

}  // namespace engine
