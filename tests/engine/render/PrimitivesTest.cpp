#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

using testing::EngineTest;

using PrimitivesTest = EngineTest;

struct ShapeCase {
    PrimitiveType type;
    const char* name;
    Vector3 meshExtents;
    bool closed;
};
constexpr ShapeCase kShapes[] = {
    {PrimitiveType::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Cube, "Cube", {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Cylinder, "Cylinder", {0.5f, 1, 0.5f}, true},
    {PrimitiveType::Quad, "Quad", {0.5f, 0.5f, 0}, false},
};

TEST_F(PrimitivesTest, EachShapeComesWithItsMeshAndMaterial) {
    for (const ShapeCase& c : kShapes) {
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

// The renderer leaves out the faces a closed shape turns away from the camera, taking each face's
// winding for its side: a face wound the other way would vanish where it should show.
TEST_F(PrimitivesTest, ClosedShapesWindEveryFaceClockwiseFromOutside) {
    // Sizes on screen that pick each of the sphere's stand-ins and the full mesh.
    const float pixelSizes[] = {1, 20, 40, 1000};
    for (const ShapeCase& c : kShapes) {
        for (const float pixels : pixelSizes) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(pixels) + " px");
            const Mesh& mesh = GetPrimitiveMesh(c.type)->ForScreenSize(pixels);
            EXPECT_EQ(mesh.IsClosed(), c.closed);
            const std::vector<Vector3>& vertices = mesh.Vertices();
            const std::vector<Vector3>& normals = mesh.Normals();
            const std::vector<std::uint32_t>& triangles = mesh.Triangles();
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                const std::uint32_t a = triangles[t], b = triangles[t + 1], d = triangles[t + 2];
                // Left-handed space: a face wound clockwise as seen from outside has its cross
                // product pointing out.
                const Vector3 face =
                    glm::cross(vertices[b] - vertices[a], vertices[d] - vertices[a]);
                if (glm::length(face) < 1e-7f) {
                    continue;  // a sphere's pole: no area, never drawn
                }
                const Vector3 outwards = normals[a] + normals[b] + normals[d];
                EXPECT_GT(glm::dot(face, outwards), 0.0f) << "triangle " << t / 3;
            }
        }
    }
}

}  // namespace
}  // namespace engine
