// A mesh drawn small is drawn with the coarsest of its stand-ins that still fits its size on
// screen; the primitive sphere (the game's ring balls) has three.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

using testing::EngineTest;

// Draws nothing; keeps the triangle count of every mesh drawn.
class TriangleCounter final : public NullRenderer {
public:
    void BeginFrame(int, int) override { triangles.clear(); }
    void DrawMesh(const MeshDraw& draw) override {
        triangles.push_back(draw.mesh.Triangles().size() / 3);
    }

    std::vector<std::size_t> triangles;
};

TEST(MeshDetailTest, TheCoarsestStandInThatServesIsChosen) {
    Mesh full;
    full.SetVertices({{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const auto coarse = std::make_shared<Mesh>();
    const auto middle = std::make_shared<Mesh>();
    full.SetDetails({{30, middle}, {10, coarse}});
    EXPECT_FLOAT_EQ(full.DetailRadius(), std::sqrt(1.25f));  // from the bounds' centre (0, 0.5)
    struct Case {
        float pixels;
        const Mesh* drawn;
    };
    for (const Case& c : {Case{2, coarse.get()}, Case{10, coarse.get()}, Case{10.5f, middle.get()},
                          Case{30, middle.get()}, Case{31, &full}, Case{500, &full}}) {
        EXPECT_EQ(&full.ForScreenSize(c.pixels), c.drawn) << c.pixels << " pixels";
    }
}

class SphereDetailTest : public EngineTest {
protected:
    SphereDetailTest() : camera_(testing::AddMainCamera()) {}

    // The sphere's scale is its own or, `held`, that of a turned object carrying it.
    std::size_t TrianglesOfASphere(float worldDiameter, bool held = false) {
        GameObject* sphere = CreatePrimitive(PrimitiveType::Sphere);
        GameObject* holder = GameObject::Create("Holder");
        Transform* scaled = held ? holder->GetTransform() : sphere->GetTransform();
        scaled->SetLocalScale({worldDiameter, worldDiameter, worldDiameter});
        if (held) {
            holder->GetTransform()->SetEulerAngles({0, 0, 30});
            sphere->GetTransform()->SetParent(holder->GetTransform(), false);
        }
        engine_.RunFrame();
        const std::size_t drawn = counter_->triangles.empty() ? 0 : counter_->triangles.front();
        Destroy(holder);
        Destroy(sphere);
        engine_.RunFrame();
        return drawn;
    }

    TriangleCounter* counter_ = new TriangleCounter;
    RenderSystem renders_{engine_, std::unique_ptr<RenderBackend>(counter_)};
    Camera* camera_;
};

TEST_F(SphereDetailTest, ASphereGetsTheDetailOfItsSizeOnScreen) {
    const float pixelsPerUnit =
        static_cast<float>(Screen::Height()) / (2 * camera_->orthographicSize);
    struct Case {
        float pixels;
        std::size_t triangles;
    };
    for (const Case& c :
         {Case{8, 96}, Case{20, 96}, Case{45, 192}, Case{80, 320}, Case{150, 768}}) {
        EXPECT_EQ(TrianglesOfASphere(c.pixels / pixelsPerUnit), c.triangles)
            << c.pixels << " pixels across";
        EXPECT_EQ(TrianglesOfASphere(c.pixels / pixelsPerUnit, true), c.triangles)
            << c.pixels << " pixels across, scaled by what holds it";
    }
}

}  // namespace
}  // namespace engine
