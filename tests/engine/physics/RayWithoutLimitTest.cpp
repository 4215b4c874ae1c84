#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace engine::testing {
namespace {

// A ray without a length limit reaches whatever the world holds, however far, by layer mask.
class RayWithoutLimitTest : public PhysicsTest {
protected:
    RayWithoutLimitTest() {
        Box("near", {0, 0, 3}, {1, 1, 1})->SetLayer(2);
        Box("distant", {0, 0, 4000}, {2, 2, 2})->SetLayer(5);
        TriggerBox("zone", {0, 0, 8000}, {1, 1, 1})->GetGameObject()->SetLayer(7);
    }
};

TEST_F(RayWithoutLimitTest, TheNearestColliderOfTheMaskAnywhereAlongTheRay) {
    struct Case {
        Vector3 origin;
        int mask;
        const char* expected;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, PhysicsWorld::kAllLayers, "near", 2.5f},
        {{0, 0, 0}, 1 << 5, "distant", 3999},
        {{0, 0, 0}, 1 << 7, "zone", 7999.5f},        // triggers count
        {{0, 0, -90000}, 1 << 5, "distant", 93999},  // from far outside everything
        {{0, 0, 0}, 0, nullptr, 0},                  // no layers: nothing
        {{0, 0, 0}, 1 << 3, nullptr, 0},
        {{0, 3, 0}, PhysicsWorld::kAllLayers, nullptr, 0},  // passes beside everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from z " << c.origin.z << " mask " << c.mask);
        const std::optional<RaycastHit> hit = Physics::Raycast(Ray{c.origin, {0, 0, 1}}, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->GetGameObject()->Name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 0.05f);
        EXPECT_NEAR(hit->point.z, c.origin.z + c.distance, 0.05f);
    }
}

TEST_F(RayWithoutLimitTest, ABoxMovedByCodeIsFoundWhereItNowIs) {
    GameObject* mover = Box("mover", {0, 0, 10}, {1, 1, 1});
    mover->SetLayer(9);
    mover->GetTransform()->SetPosition({0, 0, 20000});
    const std::optional<RaycastHit> hit = Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 1 << 9);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 19999.5f, 0.05f);
}

}  // namespace
}  // namespace engine::testing
