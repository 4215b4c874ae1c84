// A mesh drawn small is drawn with the coarsest of its stand-ins that still fits its size on
// screen; the primitive sphere (the game's ring balls) has three. A shader that draws spheres as
// impostors gets the sphere as the engine's impostor quad at any size while its scale is even.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

using testing::EngineTest;

// Draws nothing; keeps the mesh, its triangle count and the instances of every mesh drawn.
class TriangleCounter final : public NullRenderer {
public:
    void BeginFrame(int, int) override {
        triangles.clear();
        meshes.clear();
        instances.clear();
    }
    void DrawMesh(const MeshDraw& draw) override {
        triangles.push_back(draw.mesh.Triangles().size() / 3);
        meshes.push_back(&draw.mesh);
        instances.push_back(draw.instances.size());
    }

    std::vector<std::size_t> triangles;
    std::vector<const Mesh*> meshes;
    std::vector<std::size_t> instances;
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

TEST(SphereImpostorShaderTest, ThePragmaSaysTheShaderDrawsSpheresAsImpostors) {
    struct Case {
        const char* what;
        std::string source;
        bool impostors;
    };
    const Case cases[] = {
        {"no pragma", testing::kStages, false},
        {"the pragma", std::string("#pragma sphere_impostor\n") + testing::kStages, true},
        {"next to per-instance values",
         std::string("#pragma per_instance _Color\n  #pragma\tsphere_impostor\n") +
             testing::kStages,
         true},
        {"in a comment", std::string("// #pragma sphere_impostor\n") + testing::kStages, false},
        {"a longer word", std::string("#pragma sphere_impostors\n") + testing::kStages, false},
    };
    for (const Case& c : cases) {
        const Shader shader("Probe", c.source);
        EXPECT_EQ(shader.DrawsSphereImpostors(), c.impostors) << c.what;
        EXPECT_TRUE(shader.IsSupported()) << c.what;
    }
}

class SphereImpostorChoiceTest : public SphereDetailTest {};

TEST_F(SphereImpostorChoiceTest, SpheresAtAnEvenScaleAreOneInstancedDrawOfTheImpostorQuad) {
    const auto impostorShader = std::make_shared<Shader>(
        "Impostor", std::string("#pragma sphere_impostor\n") + testing::kStages);
    const auto plainShader = std::make_shared<Shader>("Plain", testing::kStages);
    const Mesh& quad = SphereImpostorQuad();
    const Mesh& sphere = *GetPrimitiveMesh(PrimitiveType::Sphere);
    const Mesh& cube = *GetPrimitiveMesh(PrimitiveType::Cube);
    struct Case {
        const char* what;
        bool impostorShader;
        PrimitiveType shape;
        Vector3 scale;
        // The holder's scale, turned by 30 degrees; none when (1, 1, 1).
        Vector3 holderScale;
        const Mesh* drawn;  // null: the sphere's own stand-in for its size
        // The ball's own turn about z in the holder, in degrees.
        float turn = 0;
    };
    // Axes of one length that are not at right angles: a ball turned by 45 degrees in this.
    const Vector3 shearing{2, 1, std::sqrt(2.5f)};
    const Case cases[] = {
        {"even scale", true, PrimitiveType::Sphere, {3, 3, 3}, {1, 1, 1}, &quad},
        {"mirrored even scale", true, PrimitiveType::Sphere, {-3, 3, 3}, {1, 1, 1}, &quad},
        {"evenly scaled holder", true, PrimitiveType::Sphere, {1, 1, 1}, {3, 3, 3}, &quad},
        {"uneven scale", true, PrimitiveType::Sphere, {3, 4, 3}, {1, 1, 1}, nullptr},
        {"unevenly scaled holder", true, PrimitiveType::Sphere, {1, 1, 1}, {3, 2, 1}, nullptr},
        {"sheared by its holder", true, PrimitiveType::Sphere, {1, 1, 1}, shearing, nullptr, 45},
        {"no pragma", false, PrimitiveType::Sphere, {3, 3, 3}, {1, 1, 1}, nullptr},
        {"not a sphere", true, PrimitiveType::Cube, {3, 3, 3}, {1, 1, 1}, &cube},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto material = std::make_shared<Material>(c.impostorShader ? impostorShader : plainShader);
        material->SetEnableInstancing(true);
        GameObject* holder = GameObject::Create("Holder");
        holder->GetTransform()->SetLocalScale(c.holderScale);
        holder->GetTransform()->SetEulerAngles({0, 0, 30});
        for (const float x : {-4.0f, 0.0f, 4.0f}) {
            GameObject* ball = CreatePrimitive(c.shape);
            ball->GetTransform()->SetParent(holder->GetTransform(), false);
            ball->GetTransform()->SetLocalPosition({x, 0, 0});
            ball->GetTransform()->SetLocalScale(c.scale);
            ball->GetTransform()->SetLocalEulerAngles({0, 0, c.turn});
            ball->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
        }
        engine_.RunFrame();
        ASSERT_EQ(counter_->meshes.size(), 1u) << "one instanced draw";
        EXPECT_EQ(counter_->instances.front(), 3u);
        if (c.drawn) {
            EXPECT_EQ(counter_->meshes.front(), c.drawn);
        } else {
            EXPECT_NE(counter_->meshes.front(), &quad);
            EXPECT_EQ(counter_->meshes.front()->Name(), sphere.Name());
        }
        // The headless backend records the draw as any other.
        std::vector<int> recorded;
        for (const DrawRecord& draw : renders_.LastFrameDraws()) {
            if (draw.kind == DrawRecord::Kind::Mesh) {
                recorded.push_back(draw.count);
            }
        }
        EXPECT_EQ(recorded, std::vector<int>{3});
        Destroy(holder);
        engine_.RunFrame();
    }
}

// Drawn on, the ball keeps its choice while its scale in the world stays as it was.
TEST_F(SphereImpostorChoiceTest, ABallTurnedOrStretchedInAnUnevenHolderGetsWhatItsScaleCallsFor) {
    auto material = std::make_shared<Material>(std::make_shared<Shader>(
        "Impostor", std::string("#pragma sphere_impostor\n") + testing::kStages));
    GameObject* holder = GameObject::Create("Holder");
    holder->GetTransform()->SetLocalScale({2, 2, 1});
    GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
    ball->GetTransform()->SetParent(holder->GetTransform(), false);
    ball->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    struct Step {
        const char* what;
        Vector3 scale;
        float turn;  // about x, degrees
        Vector3 position;
        bool impostor;
    };
    const Step steps[] = {
        {"even in the world", {1, 1, 2}, 0, {0, 0, 0}, true},
        {"moved", {1, 1, 2}, 0, {1, 2, 0}, true},
        {"turned: uneven in the world", {1, 1, 2}, 90, {1, 2, 0}, false},
        {"turned back", {1, 1, 2}, 0, {1, 2, 0}, true},
        {"stretched", {1, 1, 3}, 0, {1, 2, 0}, false},
    };
    for (const Step& step : steps) {
        ball->GetTransform()->SetLocalScale(step.scale);
        ball->GetTransform()->SetLocalEulerAngles({step.turn, 0, 0});
        ball->GetTransform()->SetLocalPosition(step.position);
        engine_.RunFrame();
        ASSERT_EQ(counter_->meshes.size(), 1u) << step.what;
        EXPECT_EQ(counter_->meshes.front() == &SphereImpostorQuad(), step.impostor) << step.what;
    }
    Destroy(holder);
}

}  // namespace
}  // namespace engine
