// A ring's search for the balls near a point finds exactly those a ball-by-ball search finds:
// the quick tests that turn a point away before the exact one must never turn away a point
// that a ball reaches, whether near the axis, just outside the circle or above its plane; and
// a search started from the last point's nearest ball finds what a fresh one does.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/RingShape.h"

namespace engine::testing {
namespace {

constexpr int kSearchedBalls = 30;
constexpr float kSearchedMid = 0.8f;
constexpr float kSearchedBallRadius = 0.22f;
constexpr float kDistanceRounding = 1e-5f;

struct SearchCase {
    const char* name;
    // How far beyond a ball's surface the search reaches.
    float reach;
};

const SearchCase kSearches[] = {
    {"a_thin_reach", 0.01f},
    {"ring_against_ring", kSearchedBallRadius + 0.02f},
    {"wider_than_the_hole_is_narrow", 0.5f},
    {"a_box_around_the_ring", 1.2f},
};

class RingShapeSearch : public ::testing::TestWithParam<SearchCase> {
protected:
    void SetUp() override {
        GameObject* object = GameObject::Create("ring");
        // Tilted and off the origin, so that the search works in the ring's own plane.
        const btMatrix3x3 tilt(btQuaternion(btVector3(1, 2, 0.5f).normalized(), 0.7f));
        std::vector<RingShape::Sphere> spheres;
        for (int i = 0; i < kSearchedBalls; ++i) {
            auto* collider = object->AddComponent<SphereCollider>();
            records_.push_back(std::make_unique<ColliderRecord>());
            records_.back()->component = collider;
            const float angle = 6.2831853f * static_cast<float>(i) / kSearchedBalls;
            const btVector3 local(kSearchedMid * std::cos(angle), kSearchedMid * std::sin(angle),
                                  0);
            spheres.push_back({centre_ + tilt * local, kSearchedBallRadius, records_.back().get()});
        }
        ring_ = RingShape::Recognise(spheres);
        ASSERT_NE(ring_, nullptr);
        u_ = tilt * btVector3(1, 0, 0);
        v_ = tilt * btVector3(0, 1, 0);
        w_ = tilt * btVector3(0, 0, 1);
    }

    // Points in the ring's plane and above it, from the axis out past the reach of the
    // outermost balls, along the balls and between them; denser where the quick tests draw
    // their lines (the reach in from and out from the circle).
    std::vector<btVector3> Points(float limit) const {
        std::vector<float> radii;
        for (float r = 0; r <= kSearchedMid + limit + 0.1f; r += 0.013f) {
            radii.push_back(r);
        }
        for (const float edge : {kSearchedMid - limit, kSearchedMid + limit}) {
            for (float d = -0.004f; d <= 0.004f; d += 0.0005f) {
                radii.push_back(edge + d);
            }
        }
        std::vector<btVector3> points;
        for (const float r : radii) {
            for (int k = 0; k < 4 * kSearchedBalls; ++k) {
                const float angle = 6.2831853f * static_cast<float>(k) / (4 * kSearchedBalls);
                for (const float z : {0.0f, 0.5f * limit, limit - 0.002f, limit + 0.002f}) {
                    points.push_back(centre_ + u_ * (r * std::cos(angle)) +
                                     v_ * (r * std::sin(angle)) + w_ * z);
                }
            }
        }
        return points;
    }

    Engine engine_{{.simulatedClock = true, .frameStep = 0.02}};
    btVector3 centre_{0.3f, -1.1f, 2.0f};
    btVector3 u_;
    btVector3 v_;
    btVector3 w_;
    std::vector<std::unique_ptr<ColliderRecord>> records_;
    std::unique_ptr<RingShape> ring_;
};

TEST_P(RingShapeSearch, FindsTheBallsABallByBallSearchFinds) {
    const RingShape::Span span = ring_->SpanOf(GetParam().reach);
    int missed = 0;
    int extra = 0;
    int found = 0;
    for (const btVector3& point : Points(span.limit)) {
        // A ball as far as the reach, to within float rounding, may go either way: the balls
        // lie on the circle only that closely.
        std::set<int> expected;
        std::set<int> either;
        for (int i = 0; i < ring_->Count(); ++i) {
            const btScalar distance = (ring_->Centre(i) - point).length();
            if (std::abs(distance - span.limit) < kDistanceRounding) {
                either.insert(i);
            } else if (distance < span.limit) {
                expected.insert(i);
            }
        }
        std::set<int> visited;
        ring_->ForEachNear(point, span, [&](int i) {
            if (either.count(i) == 0) {
                visited.insert(i);
            }
        });
        for (const int i : expected) {
            missed += visited.count(i) == 0 ? 1 : 0;
        }
        for (const int i : visited) {
            extra += expected.count(i) == 0 ? 1 : 0;
        }
        found += static_cast<int>(expected.size());
    }
    EXPECT_GT(found, 0) << "the points should come within reach of some balls";
    EXPECT_EQ(missed, 0) << "balls within reach that the search passed over";
    EXPECT_EQ(extra, 0) << "balls out of reach that the search visited";
}

// Searching a run of points, each from the ball nearest the last (as a ring's balls are
// searched for on another ring), finds the same balls in the same order as searching each
// point afresh: from near its last point or from far off, at any height.
TEST_P(RingShapeSearch, FromTheLastPointsNearestBallFindsWhatAFreshSearchFinds) {
    const RingShape::Span span = ring_->SpanOf(GetParam().reach);
    int nearest = RingShape::kUnknown;
    int differing = 0;
    for (const btVector3& point : Points(span.limit)) {
        std::vector<int> fresh;
        ring_->ForEachNear(point, span, [&](int i) { fresh.push_back(i); });
        std::vector<int> carried;
        ring_->ForEachNear(point, span, nearest, [&](int i) { carried.push_back(i); });
        differing += fresh == carried ? 0 : 1;
    }
    EXPECT_EQ(differing, 0) << "points whose search went otherwise from the last point's ball";
}

INSTANTIATE_TEST_SUITE_P(Reaches, RingShapeSearch, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::testing
