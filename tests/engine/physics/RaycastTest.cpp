#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

class RaycastTest : public PhysicsTest {
protected:
    RaycastTest() {
        Box("near", {3, 0, 0}, {1, 1, 1})->SetLayer(2);
        Box("far", {6, 0, 0}, {1, 1, 1})->SetLayer(5);
        ring = Ring("Ring", {9, 0, 0});
        ring->SetUseGravity(false);
        ring->GetGameObject()->SetLayer(5);
        for (Transform* sphere : ring->GetTransform()->Children()) {
            sphere->GetGameObject()->SetLayer(5);
        }
    }
    Rigidbody* ring = nullptr;
};

TEST_F(RaycastTest, TheLayerMaskChoosesWhatTheRayCanHit) {
    struct Case {
        int mask;
        float maxDistance;
        const char* expected;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {PhysicsWorld::kAllLayers, 100, "near", 2.5f},
        {1 << 2, 100, "near", 2.5f},
        {1 << 5, 100, "far", 5.5f},
        {1 << 2 | 1 << 5, 100, "near", 2.5f},
        {1 << 0, 100, nullptr, 0},
        {PhysicsWorld::kAllLayers, 2.0f, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const std::optional<RaycastHit> hit =
            Physics::Raycast({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->GetGameObject()->Name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    }
}

TEST_F(RaycastTest, ARayNamesTheChildColliderOfACompoundItHits) {
    // From above the ring onto its top sphere at (9, 0.8, 0).
    const std::optional<RaycastHit> hit =
        Physics::Raycast({9, 5, 0}, {0, -1, 0}, 100, PhysicsWorld::kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->GetGameObject()->Name(), "ring_sphere0");
    EXPECT_EQ(hit->collider->AttachedRigidbody(), ring);
    EXPECT_NEAR(hit->point.y, 0.8f + 0.22f, 1e-3f);
}

TEST_F(RaycastTest, TriggersAreHitOnlyWhenAsked) {
    TriggerBox("zone", {0, 3, 0}, {1, 1, 1});
    const auto withTriggers =
        physics.Raycast({0, 0, 0}, {0, 1, 0}, 10, PhysicsWorld::kAllLayers, true);
    const auto without = physics.Raycast({0, 0, 0}, {0, 1, 0}, 10, PhysicsWorld::kAllLayers, false);
    ASSERT_TRUE(withTriggers.has_value());
    EXPECT_EQ(withTriggers->collider->GetGameObject()->Name(), "zone");
    EXPECT_FALSE(without.has_value());
}

// A ray without a length limit reaches whatever the world holds, however far, by layer mask.
TEST_F(RaycastTest, ARayWithoutALimitReachesEverythingTheWorldHolds) {
    Box("distant", {4000, 0, 0}, {2, 2, 2})->SetLayer(7);
    TriggerBox("zone", {8000, 0, 0}, {1, 1, 1})->GetGameObject()->SetLayer(8);
    GameObject* mover = Box("mover", {0, 5, 0}, {1, 1, 1});
    mover->SetLayer(9);
    mover->GetTransform()->SetPosition({20000, 0, 0});  // moved by code: found where it is now
    struct Case {
        Vector3 origin;
        int mask;
        const char* expected;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, PhysicsWorld::kAllLayers, "near", 2.5f},
        {{0, 0, 0}, 1 << 7, "distant", 3999},
        {{0, 0, 0}, 1 << 8, "zone", 7999.5f},  // triggers count
        {{0, 0, 0}, 1 << 9, "mover", 19999.5f},
        {{-90000, 0, 0}, 1 << 7, "distant", 93999},  // from far outside everything
        {{0, 0, 0}, 0, nullptr, 0},                  // no layers: nothing
        {{0, 0, 0}, 1 << 3, nullptr, 0},
        {{0, 30, 0}, PhysicsWorld::kAllLayers, nullptr, 0},  // passes beside everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from x " << c.origin.x << " mask " << c.mask);
        const std::optional<RaycastHit> hit = Physics::Raycast(Ray{c.origin, {1, 0, 0}}, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->GetGameObject()->Name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 0.05f);
        EXPECT_NEAR(hit->point.x, c.origin.x + c.distance, 0.05f);
    }
}

}  // namespace
}  // namespace engine::testing
