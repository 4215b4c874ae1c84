// The content's ring shader draws each sphere as an impostor: compared with the same shader
// drawing a fine sphere mesh in a real OpenGL context, the impostor covers the same pixels but
// for the outline's, cuts an overlapping sphere where the meshes cut it, and shades alike.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "tests/support/GlSceneTest.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Color;
using engine::Vector3;

constexpr Color kBackground{0, 0, 0, 1};
constexpr Color kRed{1, 0.15f, 0.1f, 1};
constexpr Color kGreen{0.1f, 1, 0.15f, 1};

std::string RingShaderSource() {
    std::ifstream in(std::string(WRT_SOURCE_DIR) +
                     "/content/Assets/AssetBundles/Materials/Ring.shader");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A UV sphere of diameter 1 fine enough that its outline strays from the circle by a small part
// of a pixel at the sizes drawn here; not marked a sphere, so it is drawn as the mesh it is.
std::shared_ptr<engine::Mesh> FineSphere() {
    constexpr int kSegments = 192;
    constexpr int kRings = 96;
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    for (int ring = 0; ring <= kRings; ++ring) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / kRings;
        for (int segment = 0; segment <= kSegments; ++segment) {
            const float around = kTau * static_cast<float>(segment) / kSegments;
            vertices.emplace_back(std::sin(polar) * std::cos(around) * 0.5f,
                                  -std::cos(polar) * 0.5f,
                                  std::sin(polar) * std::sin(around) * 0.5f);
        }
    }
    const auto at = [](int ring, int segment) {
        return static_cast<std::uint32_t>(ring * (kSegments + 1) + segment);
    };
    for (int ring = 0; ring < kRings; ++ring) {
        for (int segment = 0; segment < kSegments; ++segment) {
            triangles.insert(triangles.end(),
                             {at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1),
                              at(ring, segment), at(ring + 1, segment + 1), at(ring, segment + 1)});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<Vector3> normals;
    for (const Vector3& vertex : vertices) {
        normals.push_back(vertex * 2.0f);
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetClosed(true);
    return mesh;
}

// What a pixel shows: the background, a red sphere, a green one, or a highlight white on either.
enum class Seen : std::uint8_t { Background, Red, Green, White };

Seen SeenIn(const Color& pixel) {
    if (pixel.r + pixel.g + pixel.b < 0.05f) {
        return Seen::Background;
    }
    if (std::abs(pixel.r - pixel.g) < 0.1f) {
        return Seen::White;
    }
    return pixel.r > pixel.g ? Seen::Red : Seen::Green;
}

struct Sphere {
    Color color;
    Vector3 centre;
    float diameter;
    // Shaded as a part of a ring around an axis towards the camera, this far to its left in
    // the sphere's own units; plain sphere shading when 0.
    float ringCentreLeft = 0;
};

struct Scene {
    const char* name;
    bool perspective;
    std::vector<Sphere> spheres;
};

class RingImpostorXvfbTest : public testsupport::GlSceneTest {
protected:
    void SetUp() override { OpenScene({384, 384}, kBackground); }

    // The scene drawn with its spheres as the primitive sphere (impostors) or as the fine mesh.
    std::shared_ptr<engine::Texture2D> Draw(const Scene& scene, bool impostors) {
        camera_->orthographic = !scene.perspective;
        std::vector<engine::GameObject*> drawn;
        for (const Sphere& sphere : scene.spheres) {
            engine::GameObject* object = engine::CreatePrimitive(engine::PrimitiveType::Sphere);
            if (!impostors) {
                object->GetComponent<engine::MeshFilter>()->SetMesh(fineSphere_);
            }
            object->GetTransform()->SetPosition(sphere.centre);
            object->GetTransform()->SetLocalScale(Vector3(sphere.diameter));
            auto material = std::make_shared<engine::Material>(ringShader_);
            material->SetColor(sphere.color);
            material->SetFloat("_Glossiness", 0.85f);
            material->SetFloat("_RimStrength", 0.25f);
            material->SetVector("_RingCentre", {-sphere.ringCentreLeft, 0, 0, 0});
            material->SetVector("_RingAxis", {0, 0, 1, 0});
            object->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
            drawn.push_back(object);
        }
        engine_.RunFrame();
        auto picture = renders_->CaptureScreenshotAsTexture();
        for (engine::GameObject* object : drawn) {
            engine::Destroy(object);
        }
        engine_.RunFrame();
        return picture;
    }

    std::shared_ptr<engine::Shader> ringShader_ =
        std::make_shared<engine::Shader>("Ring", RingShaderSource());
    std::shared_ptr<engine::Mesh> fineSphere_ = FineSphere();
};

// Whether any pixel next to (x, y) shows something else than it does: the pixel lies on an
// outline or where one sphere cuts another.
bool OnAnEdge(const engine::Texture2D& picture, int x, int y) {
    const Seen here = SeenIn(picture.GetPixel(x, y));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < picture.Width() && ny < picture.Height() &&
                SeenIn(picture.GetPixel(nx, ny)) != here) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(RingImpostorXvfbTest, ImpostorsShowWhatFineSphereMeshesShowButAtTheirEdges) {
    // Lengths in world units: the orthographic camera shows 20 pixels a unit, the perspective
    // one about 33 at the origin, ten units in front of it.
    const Scene scenes[] = {
        {"one large sphere, orthographic", false, {{kRed, {0, 0, 0}, 16}}},
        {"one large sphere, perspective", true, {{kRed, {0, 0, 0}, 9}}},
        // Off the axis a perspective outline stretches away from the screen's middle.
        {"a sphere in a corner, perspective", true, {{kGreen, {3.6f, 3.6f, 0}, 3}}},
        {"a sphere near the eye, perspective", true, {{kGreen, {-0.8f, 0.5f, -7}, 1.5f}}},
        // Nearer than the near plane (0.3 in front of the eye) the mesh is cut away, and its
        // inner side is not drawn.
        {"a sphere cut by the near plane, perspective", true, {{kRed, {0.35f, 0, -9.55f}, 0.6f}}},
        {"a sphere of a ring, orthographic", false, {{kRed, {0, 0, 0}, 12, 1.5f}}},
        {"overlapping spheres, orthographic",
         false,
         {{kRed, {-2, 0.5f, 0}, 8}, {kGreen, {2, -0.5f, 1.5f}, 8}}},
        {"overlapping spheres, perspective",
         true,
         {{kRed, {-1.2f, 0.3f, 0.8f}, 4}, {kGreen, {1.1f, -0.3f, -0.6f}, 4}}},
    };
    testsupport::LogCapture log;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const auto impostors = Draw(scene, true);
        const auto meshes = Draw(scene, false);
        ASSERT_NE(impostors, nullptr);
        ASSERT_NE(meshes, nullptr);
        ASSERT_TRUE(ringShader_->IsSupported());
        int shown = 0;
        int strays = 0;
        float worstShade = 0;
        for (int y = 0; y < meshes->Height(); ++y) {
            for (int x = 0; x < meshes->Width(); ++x) {
                const Color mesh = meshes->GetPixel(x, y);
                const Color impostor = impostors->GetPixel(x, y);
                shown += SeenIn(mesh) != Seen::Background;
                if (OnAnEdge(*meshes, x, y)) {
                    continue;
                }
                strays += SeenIn(impostor) != SeenIn(mesh);
                worstShade =
                    std::max({worstShade, std::abs(impostor.r - mesh.r),
                              std::abs(impostor.g - mesh.g), std::abs(impostor.b - mesh.b)});
            }
        }
        EXPECT_GT(shown, 2000) << "the spheres are not in the picture";
        EXPECT_EQ(strays, 0) << "pixels that show another sphere, or none, away from any edge";
        EXPECT_LT(worstShade, 0.05f);
    }
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
