#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

using testing::EngineTest;

using PrimitivesTest = EngineTest;

TEST_F(PrimitivesTest, EachShapeComesWithItsMeshMaterialAndMatchingCollider) {
    struct Case {
        PrimitiveType type;
        const char* name;
        Vector3 meshExtents;
        float sphereRadius;  // 0: a box collider of `boxSize`
        Vector3 boxSize;
    };
    const Case cases[] = {
        {PrimitiveType::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}, 0.5f, {}},
        {PrimitiveType::Cube, "Cube", {0.5f, 0.5f, 0.5f}, 0, {1, 1, 1}},
        {PrimitiveType::Cylinder, "Cylinder", {0.5f, 1, 0.5f}, 0, {1, 2, 1}},
        {PrimitiveType::Quad, "Quad", {0.5f, 0.5f, 0}, 0, {1, 1, 0.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = CreatePrimitive(c.type);
        EXPECT_EQ(object->Name(), c.name);
        const auto* filter = object->GetComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->GetMesh(), nullptr);
        EXPECT_EQ(filter->GetMesh(), GetPrimitiveMesh(c.type)) << "shapes share one mesh";
        EXPECT_TRUE(filter->GetMesh()->IsConsistent());
        const Vector3 extents = filter->GetMesh()->BoundsExtents();
        EXPECT_NEAR(extents.x, c.meshExtents.x, 1e-4f);
        EXPECT_NEAR(extents.y, c.meshExtents.y, 1e-4f);
        EXPECT_NEAR(extents.z, c.meshExtents.z, 1e-4f);
        EXPECT_EQ(object->GetComponent<MeshRenderer>()->SharedMaterial(), DefaultMaterial());
        if (c.sphereRadius > 0) {
            const auto* sphere = object->GetComponent<SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            EXPECT_FLOAT_EQ(sphere->Radius(), c.sphereRadius);
        } else {
            const auto* box = object->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->Size(), c.boxSize);
        }
    }
}

TEST_F(PrimitivesTest, SphereNormalsPointOutwards) {
    const auto mesh = GetPrimitiveMesh(PrimitiveType::Sphere);
    for (std::size_t i = 0; i < mesh->Vertices().size(); ++i) {
        EXPECT_GT(glm::dot(mesh->Vertices()[i], mesh->Normals()[i]), 0.49f) << i;
    }
}

}  // namespace
}  // namespace engine
