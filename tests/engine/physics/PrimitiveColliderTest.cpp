#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PrimitiveCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

TEST(PrimitiveColliderTest, EachShapeGetsTheColliderThatMatchesItsMesh) {
    Engine engine{{.simulatedClock = true}};
    struct Case {
        PrimitiveType type;
        const char* name;
        float sphereRadius;  // 0: a box collider of `boxSize`
        Vector3 boxSize;
    };
    const Case cases[] = {
        {PrimitiveType::Sphere, "Sphere", 0.5f, {}},
        {PrimitiveType::Cube, "Cube", 0, {1, 1, 1}},
        {PrimitiveType::Cylinder, "Cylinder", 0, {1, 2, 1}},
        {PrimitiveType::Quad, "Quad", 0, {1, 1, 0.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = GameObject::Create(c.name);
        Collider* added = AddPrimitiveCollider(*object, c.type);
        if (c.sphereRadius > 0) {
            const auto* sphere = object->GetComponent<SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            EXPECT_EQ(added, sphere);
            EXPECT_FLOAT_EQ(sphere->Radius(), c.sphereRadius);
        } else {
            const auto* box = object->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(added, box);
            EXPECT_EQ(box->Size(), c.boxSize);
        }
    }
}

}  // namespace
}  // namespace engine
