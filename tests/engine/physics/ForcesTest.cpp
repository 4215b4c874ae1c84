#include "PhysicsFixture.h"

namespace engine::testing {
namespace {

class ForcesTest : public PhysicsTest {
protected:
    ForcesTest() { physics.SetGravity({0, 0, 0}); }
};

struct ModeCase {
    ForceMode mode;
    float mass;
    float expectedSpeed;  // after one step from rest, push (1, 0, 0)
};

TEST_F(ForcesTest, EachForceModeChangesVelocityByItsOwnRule) {
    const ModeCase cases[] = {
        {ForceMode::Force, 2.0f, 1.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 2.0f, kStep},
        {ForceMode::Impulse, 2.0f, 0.5f},
        {ForceMode::VelocityChange, 2.0f, 1.0f},
        {ForceMode::Force, 0.5f, 1.0f / 0.5f * kStep},
        {ForceMode::Impulse, 0.5f, 2.0f},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* body = Ball("ball", {0, 0, 0});
        body->SetMass(c.mass);
        body->AddForce({1, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.expectedSpeed, 1e-4f);
        // Continuous modes last one step; the velocity then stays where it got to.
        Steps(3);
        EXPECT_NEAR(body->Velocity().x, c.expectedSpeed, 1e-4f);
        Destroy(body->GetGameObject());
        Steps(1);
    }
}

TEST_F(ForcesTest, DragTakesItsFractionOfTheVelocityEachStep) {
    for (const float drag : {0.0f, 1.0f, 10.0f, 60.0f}) {
        SCOPED_TRACE(drag);
        Rigidbody* body = Ball("ball", {0, 0, 0});
        body->SetDrag(drag);
        body->SetAngularDrag(drag);
        body->SetVelocity({4, 0, 0});
        body->SetAngularVelocity({0, 0, 2});
        Steps(1);
        const float kept = std::max(0.0f, 1.0f - drag * kStep);
        EXPECT_NEAR(body->Velocity().x, 4 * kept, 1e-3f);
        EXPECT_NEAR(body->AngularVelocity().z, 2 * kept, 1e-3f);
        Destroy(body->GetGameObject());
        Steps(1);
    }
}

TEST_F(ForcesTest, AngularDragDefaultsSlowTheSpinGently) {
    Rigidbody* body = Ball("ball", {0, 0, 0});
    EXPECT_FLOAT_EQ(body->Mass(), 1.0f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.0f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 0.05f);
    body->SetAngularVelocity({0, 0, 1});
    Steps(50);
    EXPECT_NEAR(body->AngularVelocity().z, std::pow(1 - 0.05f * kStep, 50.0f), 1e-3f);
}

TEST_F(ForcesTest, ExplosionPushesAwayFromTheLoweredCentreWeakerWithDistance) {
    const Vector3 centre{0, 0, 0};
    const float upwards = 2.0f;
    Rigidbody* near = Ball("near", {3, 0, 0});
    Rigidbody* far = Ball("far", {8, 0, 0});
    Rigidbody* outside = Ball("outside", {-30, 0, 0});
    for (Rigidbody* body : {near, far, outside}) {
        body->AddExplosionForce(80, centre, 20, upwards, ForceMode::Force);
    }
    Steps(1);

    // Nearest points: (2.5, 0, 0) and (7.5, 0, 0); the push comes from (0, -2, 0).
    EXPECT_NEAR(glm::length(near->Velocity()), 80 * (1 - 2.5f / 20) * kStep, 1e-3f);
    EXPECT_NEAR(glm::length(far->Velocity()), 80 * (1 - 7.5f / 20) * kStep, 1e-3f);
    const Vector3 nearDirection = glm::normalize(near->Velocity());
    const Vector3 expected = glm::normalize(Vector3(2.5f, 2, 0));
    EXPECT_NEAR(nearDirection.x, expected.x, 1e-3f);
    EXPECT_NEAR(nearDirection.y, expected.y, 1e-3f);
    EXPECT_GT(far->Velocity().y, 0.0f);
    EXPECT_EQ(outside->Velocity(), Vector3(0, 0, 0));
}

TEST_F(ForcesTest, ExplosionInImpulseModeActsAtOnceAndFullyAtTheCentre) {
    Rigidbody* body = Ball("ball", {1, 0, 0});
    body->AddExplosionForce(5, {0.5f, 0, 0}, 10, 0, ForceMode::Impulse);
    Steps(1);
    // The centre lies on the ball's surface: no fall-off, pushed along +x.
    EXPECT_NEAR(body->Velocity().x, 5.0f, 1e-3f);
}

TEST_F(ForcesTest, OffCentreExplosionTurnsACompound) {
    Rigidbody* ring = Ring("ring", {0, 0, 0});
    ring->SetConstraints(RigidbodyConstraints::None);
    // Straight below the ring's right side: the nearest sphere is pushed up, off-centre.
    ring->AddExplosionForce(80, {0.8f, -3, 0}, 20, 0, ForceMode::Force);
    Steps(1);
    EXPECT_GT(ring->Velocity().y, 0.0f);
    EXPECT_GT(std::abs(ring->AngularVelocity().z), 0.01f);
}

TEST_F(ForcesTest, ABodyFrozenInZNeverLeavesThePlane) {
    physics.SetGravity({0, -9.81f, 0});
    GameObject* floor = Box("floor", {0, -2, 0}, {20, 1, 20});
    floor->GetTransform()->SetEulerAngles({20, 0, 15});  // a slope that deflects into z
    Rigidbody* body = Ball("ball", {0, 0, 0});
    body->SetConstraints(RigidbodyConstraints::FreezePositionZ);
    Rigidbody* ring = Ring("ring", {2, 1, 0});

    body->AddForce({0, 0, 50}, ForceMode::Impulse);
    body->AddForce({3, 0, 7}, ForceMode::VelocityChange);
    body->AddForceAtPosition({0, 5, 9}, {0.5f, 0.5f, 0.5f}, ForceMode::Impulse);
    body->SetVelocity({1, 1, 1});
    for (int step = 0; step < 100; ++step) {
        body->AddForce({0, 0, 40}, ForceMode::Force);
        body->AddExplosionForce(60, {0, -1, -2}, 20, 1, ForceMode::Force);
        ring->AddExplosionForce(80, {0, -3, -1}, 20, 6, ForceMode::Force);
        Steps(1);
        ASSERT_EQ(body->GetTransform()->Position().z, 0.0f) << "step " << step;
        ASSERT_EQ(ring->GetTransform()->Position().z, 0.0f) << "step " << step;
    }
    EXPECT_EQ(body->Velocity().z, 0.0f);
}

TEST_F(ForcesTest, FrozenRotationKeepsTheBodyUpright) {
    Rigidbody* body = Ball("ball", {0, 0, 0});
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    body->AddTorque({1, 2, 3}, ForceMode::Impulse);
    body->AddForceAtPosition({0, 10, 0}, {0.5f, 0, 0}, ForceMode::Impulse);
    Steps(10);
    EXPECT_EQ(body->AngularVelocity(), Vector3(0, 0, 0));
    EXPECT_EQ(body->GetTransform()->Rotation(), Quaternion(1, 0, 0, 0));
}

TEST_F(ForcesTest, KinematicBodiesIgnoreForcesAndFollowTheirTransform) {
    Rigidbody* body = Ball("ball", {0, 0, 0});
    body->SetKinematic(true);
    body->AddForce({0, 0, 10}, ForceMode::VelocityChange);
    Steps(2);
    EXPECT_EQ(body->GetTransform()->Position(), Vector3(0, 0, 0));
    body->GetTransform()->SetPosition({3, 0, 0});
    Steps(1);
    EXPECT_NEAR(body->WorldCenterOfMass().x, 3.0f, 1e-5f);
}

TEST_F(ForcesTest, GravityComesFromTheWorldAndCanBeTurnedOffPerBody) {
    physics.SetGravity({0, 0.1f, 0});
    Rigidbody* rising = Ball("rising", {0, 0, 0});
    Rigidbody* floating = Ball("floating", {5, 0, 0});
    floating->SetUseGravity(false);
    Steps(50);
    EXPECT_NEAR(rising->Velocity().y, 0.1f, 1e-4f);
    EXPECT_GT(rising->GetTransform()->Position().y, 0.04f);
    EXPECT_EQ(floating->Velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(physics.Gravity(), Vector3(0, 0.1f, 0));
}

TEST_F(ForcesTest, ASlowlyDriftingBodyKeepsMovingInsteadOfFallingAsleep) {
    Rigidbody* body = Ball("drifter", {0, 0, 0});
    body->SetVelocity({0.3f, 0, 0});
    Steps(250);  // five seconds
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_NEAR(body->GetTransform()->Position().x, 0.3f * 250 * kStep, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
