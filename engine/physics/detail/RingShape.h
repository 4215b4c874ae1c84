#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

#include <cmath>
#include <memory>
#include <vector>

namespace engine {

struct ColliderRecord;

// The solid of a body whose colliders are equal spheres spaced evenly around a circle (a ring
// as the game builds it out of 30 balls). Bullet would take it as a compound and test every
// ball on its own, against every ball of another ring too; the ring's own collision path
// (RingCollision) knows where the balls are and tests only the few that can touch, into one
// contact set per pair. The balls stay exact: the ring collides as its spheres do.
//
// Held in the body's own frame (centre of mass, principal axes). Rays and other queries that
// Bullet would make of a concave shape are answered by the physics world, sphere by sphere.
class RingShape final : public btConcaveShape {
public:
    static constexpr int kShapeType = CUSTOM_CONCAVE_SHAPE_TYPE;
    // Fewer balls than this are left to the compound: they hardly form a ring.
    static constexpr int kMinSpheres = 6;

    struct Sphere {
        btVector3 centre;
        btScalar radius;
        ColliderRecord* collider;
    };

    // The ring the spheres form, or null when they are not equal spheres of one surface spaced
    // evenly around one circle.
    static std::unique_ptr<RingShape> Recognise(const std::vector<Sphere>& spheres);

    static const RingShape* Of(const btCollisionShape& shape) {
        return shape.getShapeType() == kShapeType ? static_cast<const RingShape*>(&shape) : nullptr;
    }

    int Count() const { return static_cast<int>(spheres_.size()); }
    btScalar Radius() const { return radius_; }
    const btVector3& Centre(int i) const { return spheres_[static_cast<std::size_t>(i)].centre; }
    ColliderRecord* ColliderOf(int i) const {
        return spheres_[static_cast<std::size_t>(i)].collider;
    }

    // How far a search around the circle reaches: a ball within `limit` of a point lies at most
    // `half` places either side of the ball nearest to the point. Worked out once for a reach
    // and used for every point searched with it.
    struct Span {
        btScalar limit;
        btScalar limit2;
        int half;
        // Squared distances from the axis within which a point may lie near the circle, a
        // little wider than exact so that what they turn away is surely out of reach.
        btScalar inner2;
        btScalar outer2;
    };
    Span SpanOf(btScalar reach) const;

    // Calls `visit(i)` for every ball that comes within the span's reach of `point` (in the
    // shape's frame), and for no other: those off the circle's nearby arc are skipped without
    // being looked at.
    template <class Visit>
    void ForEachNear(const btVector3& point, const Span& span, Visit&& visit) const {
        int nearest = kUnknown;
        ForEachNear(point, span, nearest, visit);
    }
    // The same, for a run of points along a path (the balls of another ring in order): the
    // ball nearest the last point searched, or kUnknown, is where the search for the nearest
    // ball to this one starts, and comes back as the ball nearest this one if it was sought.
    static constexpr int kUnknown = -1;
    template <class Visit>
    void ForEachNear(const btVector3& point, const Span& span, int& nearest, Visit&& visit) const {
        const btVector3 offset = point - centre_;
        const btScalar x = offset.dot(u_);
        const btScalar y = offset.dot(v_);
        const btScalar z = offset.dot(w_);
        const btScalar fromAxis2 = x * x + y * y;
        // Most points far off are turned away before the root is taken.
        if (z * z > span.limit2 || fromAxis2 > span.outer2 || fromAxis2 < span.inner2) {
            return;
        }
        const btScalar fromAxis = std::sqrt(fromAxis2);
        const btScalar offCircle = fromAxis - mid_;
        if (!(offCircle * offCircle + z * z <= span.limit2)) {
            return;  // out of reach, or not a point at all
        }
        const int count = Count();
        const auto visitIfNear = [&](int i) {
            if ((spheres_[static_cast<std::size_t>(i)].centre - point).length2() <= span.limit2) {
                visit(i);
            }
        };
        if (2 * span.half + 1 >= count) {
            for (int i = 0; i < count; ++i) {
                visitIfNear(i);
            }
            return;
        }
        const int half = HalfWithin(span, fromAxis2, fromAxis, z * z);
        nearest = NearestFrom(nearest, x, y);
        int i = nearest - half;
        while (i < 0) {
            i += count;
        }
        for (int k = -half; k <= half; ++k, ++i) {
            visitIfNear(i < count ? i : i - count);
        }
    }

    void getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const override;
    void setLocalScaling(const btVector3& scaling) override { scaling_ = scaling; }
    const btVector3& getLocalScaling() const override { return scaling_; }
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
    const char* getName() const override { return "Ring"; }
    // Never called: every pair with a ring has the ring's own algorithm.
    void processAllTriangles(btTriangleCallback*, const btVector3&,
                             const btVector3&) const override {}

private:
    // The ball whose angle around the circle is nearest that of (x, y), looked for from
    // `start` by stepping towards the point while that brings a ball nearer, for as long as
    // stepping is cheaper than working out the angle.
    int NearestFrom(int start, btScalar x, btScalar y) const {
        constexpr int kMostSteps = 3;
        const int count = Count();
        if (start != kUnknown) {
            const auto along = [&](int i) {
                const Direction& d = directions_[static_cast<std::size_t>(i)];
                return x * d.cos + y * d.sin;
            };
            const int forward = start + 1 < count ? start + 1 : 0;
            const int backward = start > 0 ? start - 1 : count - 1;
            const btScalar here = along(start);
            const int way = along(forward) > here ? 1 : along(backward) > here ? -1 : 0;
            int ball = start;
            btScalar best = here;
            for (int steps = 0; steps <= kMostSteps; ++steps) {
                int next = ball + way;
                next = next < 0 ? count - 1 : next >= count ? 0 : next;
                const btScalar there = along(next);
                if (way == 0 || !(there > best)) {
                    return ball;
                }
                ball = next;
                best = there;
            }
        }
        const int ball = Nearest(AngleOf(x, y) / step_) % count;
        return ball < 0 ? ball + count : ball;
    }

    // How many places either side of its nearest ball a point's search must look, at most the
    // span's: a ball an angle a around the circle from a point lies
    // sqrt(fromAxis^2 + mid^2 + z^2 - 2 fromAxis mid cos(a)) from it, so a point well above
    // or beside the circle reaches fewer balls than one on it. Looks a little wider than exact.
    int HalfWithin(const Span& span, btScalar fromAxis2, btScalar fromAxis, btScalar z2) const {
        // Close to the axis the bound says little and its rounding grows.
        if (fromAxis < kNarrowFrom * mid_) {
            return span.half;
        }
        const btScalar least =
            (fromAxis2 + mid_ * mid_ + z2 - span.limit2) / (2 * fromAxis * mid_) - kCosineSlack;
        int half = span.half;
        while (half > 0 && nearestCosine_[static_cast<std::size_t>(half)] < least) {
            --half;
        }
        return half;
    }
    static constexpr btScalar kNarrowFrom = btScalar(0.25);
    static constexpr btScalar kCosineSlack = btScalar(1e-3);

    // The angle of (x, y) from u towards v, to within 1e-5 radians: the search needs only the
    // nearest ball, and any error under half the angle between two balls finds it.
    static btScalar AngleOf(btScalar x, btScalar y);
    // std::lround for the few places around a circle, without the library call.
    static int Nearest(btScalar place) {
        int whole = static_cast<int>(place);
        const btScalar rest = place - static_cast<btScalar>(whole);
        if (rest >= btScalar(0.5)) {
            ++whole;
        } else if (rest <= btScalar(-0.5)) {
            --whole;
        }
        return whole;
    }

    RingShape(const btVector3& centre, const btVector3& u, const btVector3& v,
              std::vector<Sphere> spheres);

    btVector3 centre_;
    // The circle's plane is spanned by u and v; w is its axis.
    btVector3 u_;
    btVector3 v_;
    btVector3 w_;
    btScalar mid_;
    btScalar radius_;
    btScalar step_;
    // In order around the circle from u towards v: ball i sits at angle i * step.
    std::vector<Sphere> spheres_;
    // For k places around from a point's nearest ball, the cosine of the least angle between
    // the point and that ball, the search's own angle error included.
    std::vector<btScalar> nearestCosine_;
    // Where each ball lies around the circle, as the cosine and sine of its angle.
    struct Direction {
        btScalar cos;
        btScalar sin;
    };
    std::vector<Direction> directions_;
    btVector3 scaling_{1, 1, 1};
};

}  // namespace engine
