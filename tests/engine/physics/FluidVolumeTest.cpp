/*
 * Places boxes of water around bodies and checks how much speed and spin the bodies keep. Gravity
 * is switched off for the whole fixture, so a change in velocity can be put down to drag or
 * levelling. Drag takes the fraction drag * kStep off the velocity each step, which lets expected
 * values be worked out as powers of (1 - drag * kStep). The second suite reuses the same water and
 * adds the turning of a body's chosen axis towards the vertical.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/FluidVolume.h"

namespace engine::testing {
namespace {

class FluidVolumeTest : public PhysicsTest {
protected:
    FluidVolumeTest() { physics.SetGravity({0, 0, 0}); }

    // The size is the box's full edge lengths, not half extents: 4 at x = 10 spans 8 to 12.
    FluidVolume* Water(const Vector3& position, const Vector3& size, float drag,
                       float angularDrag) {
        GameObject* object = GameObject::Create("water");
        object->GetTransform()->SetPosition(position);
        auto* water = object->AddComponent<FluidVolume>();
        water->SetSize(size);
        water->SetDrag(drag);
        water->SetAngularDrag(angularDrag);
        return water;
    }
};

TEST_F(FluidVolumeTest, BodiesInsideLoseTheFractionEachStepOnTopOfTheirOwnDrag) {
    Water({0, 0, 0}, {100, 100, 100}, 5.0f, 10.0f);
    Rigidbody* body = Ball("ball", {0, 0, 0});
    body->SetDrag(1.0f);
    body->SetAngularDrag(0.0f);
    body->SetVelocity({2, 0, 0});
    body->SetAngularVelocity({0, 0, 3});
    Steps(10);
    // The two drags multiply: 0.9 * 0.98 = 0.882 a step, leaving about 0.570 of the speed 2 after
    // ten. Adding them would give 0.88 a step and about 0.557, which the tolerance tells apart.
    // Spin keeps 0.8 a step, about 0.322 of 3.
    const float linearKept = std::pow((1 - 5.0f * kStep) * (1 - 1.0f * kStep), 10.0f);
    const float angularKept = std::pow(1 - 10.0f * kStep, 10.0f);
    EXPECT_NEAR(body->Velocity().x, 2 * linearKept, 1e-3f);
    EXPECT_NEAR(body->AngularVelocity().z, 3 * angularKept, 1e-3f);
}

struct PlacementCase {
    const char* what;
    Vector3 bodyAt;
    bool kinematic;
    bool slowed;
};

// The centre decides, not the shape: at 12.4 the ball reaches back to 11.9 and so into the box,
// yet keeps its spin.
TEST_F(FluidVolumeTest, OnlyMovingBodiesWhoseCentreIsInsideTheBoxAreSlowed) {
    // A box 4 wide around (10, 0, 0); a ball of radius 0.5 overlaps it from x = 12.4 on.
    const PlacementCase cases[] = {
        {"centre inside", {11.9f, 1.9f, 0}, false, true},
        {"overlapping but centre outside", {12.4f, 0, 0}, false, false},
        {"far away", {0, 0, 0}, false, false},
        {"kinematic inside", {10, 0, 0}, true, false},
    };
    Water({10, 0, 0}, {4, 4, 4}, 20.0f, 20.0f);
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody* body = Ball("ball", c.bodyAt);
        body->SetKinematic(c.kinematic);
        // With no angular drag of its own, the body loses spin to the water alone: 1 - 20 * 0.02 =
        // 0.6 after one step.
        body->SetAngularDrag(0.0f);
        // So slow that the ball moves only 0.0002 in the step and stays on the side of the
        // boundary where it was placed.
        body->SetVelocity({0, 0, 0.01f});
        body->SetAngularVelocity({0, 0, 1});
        Steps(1);
        if (c.slowed) {
            EXPECT_NEAR(body->AngularVelocity().z, 1 - 20.0f * kStep, 1e-4f);
        } else if (!c.kinematic) {
            EXPECT_NEAR(body->AngularVelocity().z, 1.0f, 1e-4f);
        }
        // Cleared away, with a step to follow, so that the next case does not meet this ball.
        Destroy(body->GetGameObject());
        Steps(1);
    }
}

// Working water of this drag would leave 0.6 * 0.6 * 0.6 = 0.216 of the speed after three steps,
// so a velocity still at 1 shows that it did nothing.
TEST_F(FluidVolumeTest, WaterSwitchedOffOrOnAnInactiveObjectSlowsNothing) {
    for (const bool switchedOff : {true, false}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "inactive object");
        FluidVolume* water = Water({0, 0, 0}, {100, 100, 100}, 20.0f, 20.0f);
        if (switchedOff) {
            water->SetEnabled(false);
        } else {
            water->GetGameObject()->SetActive(false);
        }
        Rigidbody* body = Ball("ball", {0, 0, 0});
        body->SetVelocity({1, 0, 0});
        Steps(3);
        EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-4f);
        Destroy(water->GetGameObject());
        Destroy(body->GetGameObject());
        Steps(1);
    }
}

// No step is run between the changes, so Contains has to answer from the transform as it stands at
// the call. At first the box spans x from -5 to 5 and y from 4 to 6.
TEST_F(FluidVolumeTest, TheBoxFollowsItsObjectsTransformAndCentre) {
    FluidVolume* water = Water({0, 0, 0}, {10, 2, 2}, 1, 1);
    water->SetCenter({0, 5, 0});
    EXPECT_TRUE(water->Contains({4, 5, 0}));
    EXPECT_FALSE(water->Contains({4, 0, 0}));
    // Turned a quarter about z, the long side stands upright.
    water->GetTransform()->SetRotation(math::FromEuler({0, 0, 90}));
    // The centre offset turns with the object, from (0, 5, 0) to (-5, 0, 0), so the box now spans
    // x from -6 to -4 and y from -5 to 5.
    EXPECT_TRUE(water->Contains({-5, 4, 0}));
    EXPECT_FALSE(water->Contains({4, 5, 0}));
    water->GetTransform()->SetPosition({100, 0, 0});
    EXPECT_TRUE(water->Contains({95, 4, 0}));
}

TEST_F(FluidVolumeTest, NegativeDragFromContentIsTakenAsStillWater) {
    FluidVolume* water = Water({0, 0, 0}, {10, 10, 10}, -3, -1);
    EXPECT_EQ(water->Drag(), 0.0f);
    EXPECT_EQ(water->AngularDrag(), 0.0f);
    Rigidbody* body = Ball("ball", {0, 0, 0});
    body->SetVelocity({1, 0, 0});
    Steps(5);
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-4f);
}

// Drag of 4 keeps 0.92 of the spin a step, under 2 percent after 50, so the bound of a fifth
// leaves ample room.
TEST_F(FluidVolumeTest, ASpinningRingInStrongWaterCalmsWithinASecond) {
    Water({0, 0, 0}, {50, 50, 50}, 1.0f, 4.0f);
    Rigidbody* ring = Ring("ring", {0, 0, 0});
    ring->SetAngularVelocity({3, 2, 5});
    Steps(50);
    EXPECT_LT(glm::length(ring->AngularVelocity()), 0.2f * glm::length(Vector3{3, 2, 5}));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

class FluidLevellingTest : public FluidVolumeTest {};

// Both tilts start 30 degrees from a vertical, but with the hole facing opposite ways up, hence
// the absolute value. A result above 0.98 means within about 11.5 degrees, and the low spin shows
// that the ring has settled and is not just swinging past.
TEST_F(FluidLevellingTest, ATiltedRingTurnsItsHoleToTheNearerVerticalAndStaysThere) {
    FluidVolume* water = Water({0, 0, 0}, {50, 50, 50}, 0.5f, 3.0f);
    water->SetLevelAxis({0, 0, 1});
    water->SetLevelling(2.0f);
    // Tilted 60 degrees one way and 120 the other: both end with the hole up or down.
    for (const float tilt : {60.0f, -120.0f}) {
        SCOPED_TRACE(tilt);
        Rigidbody* ring = Ring("ring", {0, 0, 0});
        ring->GetTransform()->SetRotation(math::FromEuler({tilt, 0, 0}));
        Steps(250);
        const Vector3 hole = ring->GetTransform()->Forward();
        EXPECT_GT(std::abs(hole.y), 0.98f);
        EXPECT_LT(glm::length(ring->AngularVelocity()), 0.05f);
        Destroy(ring->GetGameObject());
        Steps(1);
    }
}

// A levelling strength alone must not turn anything: the hole's height component stays at sin 60,
// about 0.866.
TEST_F(FluidLevellingTest, WithoutALevelAxisTheTiltIsLeftAlone) {
    FluidVolume* water = Water({0, 0, 0}, {50, 50, 50}, 0.5f, 3.0f);
    water->SetLevelling(2.0f);
    Rigidbody* ring = Ring("ring", {0, 0, 0});
    ring->GetTransform()->SetRotation(math::FromEuler({60, 0, 0}));
    Steps(100);
    EXPECT_NEAR(std::abs(ring->GetTransform()->Forward().y), std::sin(60.0f * math::kDeg2Rad),
                1e-3f);
}

}  // namespace
}  // namespace engine::testing
