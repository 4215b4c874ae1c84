/*
 * Drops bodies built from several colliders, and single balls, onto a floor or through empty
 * space, and checks where they end. The fixture supplies the world and the shapes; a test builds
 * its scene, advances it with Steps, and reads the transforms back. Many tests change a transform,
 * a parent or an object between steps, and the next steps have to pick that change up, even for a
 * body that has fallen asleep. Expected rest heights come from plain geometry: the depth of the
 * lowest sphere's centre below its body plus that sphere's scaled radius.
 */
#include "PhysicsFixture.h"

namespace engine::testing {
namespace {

// Adds the single-foot body to the physics fixture; MovedLinkTest derives from it to use the same
// helper.
class CompoundTest : public PhysicsTest {
protected:
    // A body with no collider of its own yet, kept upright, above a floor whose top is at 0.
    Rigidbody* UprightBodyAboveFloor(float height) {
        // The box is 1 thick and centred at -0.5, which puts its top at 0, so a resting body's
        // height can be read directly as its distance to its lowest point.
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* object = GameObject::Create("body");
        object->GetTransform()->SetPosition({0, height, 0});
        Rigidbody* body = object->AddComponent<Rigidbody>();
        // The body will stand on one small sphere far below its origin; if it could turn it would
        // topple, and the rest height would no longer be depth plus radius.
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        return body;
    }
};

// World positions of a body's children, relative to the body's own position.
std::vector<Vector3> ChildOffsets(const GameObject& body) {
    std::vector<Vector3> offsets;
    const Vector3 origin = body.GetTransform()->Position();
    for (Transform* child : body.GetTransform()->Children()) {
        offsets.push_back(child->Position() - origin);
    }
    return offsets;
}

// Compares the children's offsets before and after the fall, so a sphere that lagged behind or
// drifted from the ring would show even if the ring itself fell correctly.
TEST_F(CompoundTest, ARingOfThirtySpheresFallsAsOneBody) {
    Rigidbody* ring = Ring("Ring", {0, 5, 0});
    const std::vector<Vector3> before = ChildOffsets(*ring->GetGameObject());
    Steps(25);  // half a second of free fall

    // 25 steps of 0.02 s give t = 0.5, a drop of about 1.23 and a height near 3.77. Integrating in
    // steps that add gravity before moving falls g * t * kStep / 2 = 0.049 further, which the
    // tolerance of 0.05 just admits.
    const float t = 25 * kStep;
    EXPECT_NEAR(ring->GetTransform()->Position().y, 5 - 0.5f * 9.81f * t * t, 0.05f);
    const std::vector<Vector3> after = ChildOffsets(*ring->GetGameObject());
    ASSERT_EQ(after.size(), 30u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(glm::length(after[i] - before[i]), 0.0f, 1e-4f) << "sphere " << i;
    }
}

TEST_F(CompoundTest, ARingLandsOnTheFloorOnItsSpheres) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* ring = Ring("Ring", {0, 3, 0});
    ring->SetConstraints(RigidbodyConstraints::FreezePositionZ |
                         RigidbodyConstraints::FreezeRotation);
    Steps(200);
    // Lowest sphere centre at 0.8 below the ring's, sphere radius 0.55 * 0.4.
    EXPECT_NEAR(ring->GetTransform()->Position().y, 0.8f + 0.22f, 0.03f);
}

// The scale is set after the collider exists: radius 0.5 times 2 gives 1, so the ball has to rest
// with its centre at 1.0 and not at 0.5.
TEST_F(CompoundTest, ACollidersScaleComesFromItsTransforms) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* ball = Ball("ball", {0, 3, 0}, 0.5f);
    ball->GetTransform()->SetLocalScale({2, 2, 2});
    Steps(150);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 1.0f, 0.03f);
}

// A ball that grows while it rests (as a bubble does, tweened a little each frame) stands on the
// floor at its new size, and lifts what sleeps on top of it.
struct GrowingBall {
    const char* name;
    Vector3 centre;  // of its sphere, on its own object
    bool ballOnTop;
    float expectedHeight;  // of the watched body's object once grown to twice its size
};

// Watches the small ball on top where the scene has one, otherwise the growing ball itself.
class GrowingBallTest : public PhysicsTest, public ::testing::WithParamInterface<GrowingBall> {};

TEST_P(GrowingBallTest, StandsOnTheFloorAtItsNewSize) {
    const GrowingBall& scene = GetParam();
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    // Subtracting the sphere's own offset starts the sphere exactly on the floor. With centre.y =
    // 0.5 the object sits at 0 and the sphere's centre at 0.5.
    Rigidbody* ball = Ball("ball", {0, 0.5f - scene.centre.y, 0}, 0.5f);
    ball->GetGameObject()->GetComponent<SphereCollider>()->SetCenter(scene.centre);
    ball->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // 1.25 is the large ball's diameter of 1 plus the small one's radius of 0.25, so it starts in
    // contact.
    Rigidbody* top = scene.ballOnTop ? Ball("top", {0, 1.25f, 0}, 0.25f) : nullptr;
    Steps(150);  // long enough for both to fall asleep
    for (int i = 1; i <= 25; ++i) {
        // The scale climbs by 0.04 a step, from 1.04 to 2, so the ball sinks only slightly into
        // the floor each time before the step can push it out.
        const float scale = 1 + static_cast<float>(i) / 25;
        ball->GetTransform()->SetLocalScale({scale, scale, scale});
        Steps(1);
    }
    Steps(100);
    const Rigidbody* watched = top ? top : ball;
    EXPECT_NEAR(watched->GetTransform()->Position().y, scene.expectedHeight, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GrowingBallTest,
                         ::testing::Values(GrowingBall{"AboutItsOrigin", {0, 0, 0}, false, 1.0f},
                                           GrowingBall{"OffItsOrigin", {0, 0.5f, 0}, false, 0.0f},
                                           GrowingBall{
                                               "UnderASleepingBall", {0, 0, 0}, true, 2.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two steps run the body while it has no collider, so the foot has to join a body already in
// the simulation. With the foot 1 below and a radius of 0.25, the body rests at 1.25.
TEST_F(CompoundTest, CollidersAddedAfterTheBodyJoinItsCompound) {
    Rigidbody* body = UprightBodyAboveFloor(3);
    Steps(2);
    GameObject* foot = Sphere("foot", {0, 0, 0}, 0.25f);
    foot->GetTransform()->SetParent(body->GetTransform(), false);
    foot->GetTransform()->SetLocalPosition({0, -1, 0});
    Steps(200);
    EXPECT_NEAR(body->GetTransform()->Position().y, 1.25f, 0.03f);
    EXPECT_EQ(foot->GetComponent<Collider>()->AttachedRigidbody(), body);
}

// A body rests on a foot that hangs from it through a holder; then, between two steps, one of
// the transforms it hangs by is set anew, and the body stands on the foot where it now is.
struct MovedLink {
    const char* name;
    void (*move)(Transform& holder, Transform& foot, Transform& spare);
    float expectedHeight;  // of the body once it rests again
};

// Each move is made only after the body has come to rest at 1.25, so it has to take effect on a
// body that would otherwise stay asleep at its old height.
class MovedLinkTest : public CompoundTest, public ::testing::WithParamInterface<MovedLink> {};

TEST_P(MovedLinkTest, TheBodyStandsOnItsFootWhereItNowIs) {
    Rigidbody* body = UprightBodyAboveFloor(1.25f);
    Transform* holder = GameObject::Create("holder")->GetTransform();
    Transform* spare = GameObject::Create("spare")->GetTransform();
    holder->SetParent(body->GetTransform(), false);
    spare->SetParent(body->GetTransform(), false);
    // Placed half a unit below the body so that a foot handed over with its local position kept
    // hangs 0.5 + 1 = 1.5 down.
    spare->SetLocalPosition({0, -0.5f, 0});
    Transform* foot = Sphere("foot", {0, 0, 0}, 0.25f)->GetTransform();
    foot->SetParent(holder, false);
    foot->SetLocalPosition({0, -1, 0});
    Steps(150);  // long enough to fall asleep
    // A wrong starting height would make the result after the move meaningless, so the test stops
    // here.
    ASSERT_NEAR(body->GetTransform()->Position().y, 1.25f, 0.03f);

    GetParam().move(*holder, *foot, *spare);
    Steps(150);
    EXPECT_NEAR(body->GetTransform()->Position().y, GetParam().expectedHeight, 0.03f);
}

// Expected height is the foot's depth below the body plus its radius: raising the foot or its
// holder gives 0.5 + 0.25, doubling the foot 1 + 0.5, the spare holder 1.5 + 0.25. The last move
// writes the value already there and must leave the body at 1.25.
INSTANTIATE_TEST_SUITE_P(Moves, MovedLinkTest,
                         ::testing::Values(MovedLink{"FootRaised",
                                                     [](Transform&, Transform& foot, Transform&) {
                                                         foot.SetLocalPosition({0, -0.5f, 0});
                                                     },
                                                     0.75f},
                                           MovedLink{"HolderRaised",
                                                     [](Transform& holder, Transform&, Transform&) {
                                                         holder.SetLocalPosition({0, 0.5f, 0});
                                                     },
                                                     0.75f},
                                           MovedLink{"FootGrown",
                                                     [](Transform&, Transform& foot, Transform&) {
                                                         foot.SetLocalScale({2, 2, 2});
                                                     },
                                                     1.5f},
                                           MovedLink{
                                               "FootMovedToAnotherHolder",
                                               [](Transform&, Transform& foot, Transform& spare) {
                                                   foot.SetParent(&spare, false);
                                               },
                                               1.75f},
                                           MovedLink{"FootSetAgainWhereItWas",
                                                     [](Transform&, Transform& foot, Transform&) {
                                                         foot.SetLocalPosition({0, -1, 0});
                                                     },
                                                     1.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

// There is no floor here: the freed sphere must hang exactly where it was while the rest of the
// ring falls. Free fall over 20 steps is about 0.78, so the bound of -0.1 only asks that the ring
// still moves.
TEST_F(CompoundTest, AChildTakenOutOfTheBodyBecomesStatic) {
    Rigidbody* ring = Ring("Ring", {0, 0, 0});
    Transform* sphere = ring->GetTransform()->GetChild(0);
    const Vector3 place = sphere->Position();
    sphere->SetParent(nullptr);
    Steps(20);
    EXPECT_EQ(sphere->Position(), place);
    EXPECT_EQ(sphere->GetGameObject()->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    EXPECT_LT(ring->GetTransform()->Position().y, -0.1f);
}

TEST_F(CompoundTest, DeactivatedAndDestroyedPartsLeaveTheBodyWorking) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* ring = Ring("Ring", {0, 3, 0});
    ring->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // Even spheres are destroyed and odd ones deactivated, so both ways of leaving the body are
    // mixed. The indices are those of the full ring, so the loop relies on a destroyed child
    // keeping its place in the list until the loop is over.
    for (int i = 0; i < 30; ++i) {
        if (i != 15) {  // keep only the bottom sphere
            GameObject* sphere = ring->GetTransform()->GetChild(i)->GetGameObject();
            i % 2 ? sphere->SetActive(false) : Destroy(sphere);
        }
    }
    Steps(200);
    EXPECT_NEAR(ring->GetTransform()->Position().y, 0.8f + 0.22f, 0.03f);
    // Nothing is checked after this; the two steps only have to run through with the body gone.
    Destroy(ring->GetGameObject());
    Steps(2);
}

// One step after the jump the ball must be at 10 + 1 * 0.02: the new position is taken over, the
// velocity survives, and the jump itself is not turned into speed.
TEST_F(CompoundTest, MovingATransformByCodeTeleportsItsBody) {
    Rigidbody* ball = Ball("ball", {0, 0, 0});
    physics.SetGravity({0, 0, 0});
    ball->SetVelocity({1, 0, 0});
    Steps(1);
    ball->GetTransform()->SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(ball->GetTransform()->Position().x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(ball->Velocity().x, 1.0f, 1e-5f);
}

// The floor starts far out of reach. Had its solid stayed there, the ball would be some 78 lower
// after 200 steps instead of resting at its radius.
TEST_F(CompoundTest, AStaticColliderMovedByCodeMovesItsSolid) {
    GameObject* floor = Box("floor", {0, -100, 0}, {20, 1, 20});
    Rigidbody* ball = Ball("ball", {0, 2, 0});
    Steps(1);
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    Steps(200);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.03f);
}

// A plain TEST, because the fixture already owns a world and here the components must exist first.
// Ten frames at speed 3 cover 0.6 along z, an axis that gravity does not touch.
TEST(PhysicsWorldStart, ComponentsMadeBeforeTheWorldJoinIt) {
    Engine other{{.simulatedClock = true, .frameStep = 0.02}};
    GameObject* object = GameObject::Create("early");
    object->AddComponent<SphereCollider>();
    Rigidbody* body = object->AddComponent<Rigidbody>();
    body->SetVelocity({0, 0, 3});  // kept until a world runs the body
    // Declared after the engine it is built on, so it is also destroyed before it.
    PhysicsWorld late{other};
    other.RunFrames(10);
    EXPECT_NEAR(object->GetTransform()->Position().z, 3 * 10 * 0.02f, 1e-3f);
    EXPECT_EQ(object->GetComponent<Collider>()->AttachedRigidbody(), body);
}

}  // namespace
}  // namespace engine::testing
