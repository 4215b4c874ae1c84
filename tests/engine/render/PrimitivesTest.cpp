#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

using testing::EngineTest;

using PrimitivesTest = EngineTest;

TEST_F(PrimitivesTest, EachShapeComesWithItsMeshAndMaterial) {
    struct Case {
        PrimitiveType type;
        const char* name;
        Vector3 meshExtents;
    };
    const Case cases[] = {
        {PrimitiveType::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Cube, "Cube", {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Cylinder, "Cylinder", {0.5f, 1, 0.5f}},
        {PrimitiveType::Quad, "Quad", {0.5f, 0.5f, 0}},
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
