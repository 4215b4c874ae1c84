// A frame draws the playfield from what earlier frames found out about it, writing anew only what
// moved; whatever else changes between frames must show exactly as a first look at the scene
// would draw it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::kStages;
using testsupport::LogCapture;

// Draws nothing; keeps every mesh draw of the last frame whole.
class MeshDrawKeeper final : public NullRenderer {
public:
    struct Kept {
        const Mesh* mesh;
        const Material* material;
        const Shader* shader;
        bool blended;
        std::vector<Matrix4> instances;
        std::vector<Vector4> values;
        bool operator==(const Kept&) const = default;
    };
    void BeginFrame(int, int) override { draws.clear(); }
    void DrawMesh(const MeshDraw& draw) override {
        std::vector<Matrix4> placements;
        for (std::size_t i = 0; i < draw.instances.size(); ++i) {
            placements.push_back(InstanceMatrix(draw, i));
        }
        draws.push_back({&draw.mesh,
                         &draw.material,
                         &draw.shader,
                         draw.blended,
                         std::move(placements),
                         {draw.instanceValues.begin(), draw.instanceValues.end()}});
    }

    std::vector<Kept> draws;
};

// What one render system drew in the last frame: the backend's mesh draws and the records.
struct Frame {
    std::vector<MeshDrawKeeper::Kept> draws;
    std::vector<std::pair<std::string, int>> records;
    bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& frame, std::ostream* out) {
    for (const auto& [name, count] : frame.records) {
        *out << name << " x" << count << "; ";
    }
    for (const MeshDrawKeeper::Kept& draw : frame.draws) {
        *out << "[" << draw.mesh->Triangles().size() / 3 << " triangles, " << draw.instances.size()
             << " instances] ";
    }
}

Frame LastFrame(const RenderSystem& renders, const MeshDrawKeeper& keeper) {
    Frame frame{keeper.draws, {}};
    for (const DrawRecord& record : renders.LastFrameDraws()) {
        frame.records.emplace_back(record.name, record.count);
    }
    return frame;
}

// Three balls tinted per instance with one material (the middle one under a holder on a base, the
// last one a triangle of its own with a shader of its own), and a camera.
struct Playfield {
    Playfield() {
        holder->GetTransform()->SetParent(base->GetTransform());
        material->SetColor({0, 1, 0, 1});
        for (int i = 0; i < 3; ++i) {
            GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
            ball->SetName("Ball" + std::to_string(i));
            ball->GetTransform()->SetPosition({static_cast<float>(i) * 1.5f, 0, 0});
            ball->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
            balls.push_back(ball);
        }
        balls[1]->GetTransform()->SetParent(holder->GetTransform());
        auto triangle = std::make_shared<Mesh>();
        triangle->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        triangle->SetTriangles({0, 1, 2});
        Filter(2)->SetMesh(std::move(triangle));
        auto probe = std::make_shared<Material>(std::make_shared<Shader>("Probe", kStages));
        Renderer(2)->SetSharedMaterial(std::move(probe));
    }
    ~Playfield() {
        for (GameObject* object : {base, camera->GetGameObject()}) {
            Destroy(object);
        }
        for (GameObject* ball : balls) {
            Destroy(ball);
        }
    }

    MeshRenderer* Renderer(int ball) const { return balls[ball]->GetComponent<MeshRenderer>(); }
    MeshFilter* Filter(int ball) const { return balls[ball]->GetComponent<MeshFilter>(); }

    std::shared_ptr<Material> material = std::make_shared<Material>(
        std::make_shared<Shader>("Tinted", std::string("#pragma per_instance _Color\n") + kStages));
    GameObject* base = GameObject::Create("Base");
    GameObject* holder = GameObject::Create("Holder");
    Camera* camera = testing::AddMainCamera();
    std::vector<GameObject*> balls;
};

class KeptPlayfieldTest : public EngineTest {
protected:
    MeshDrawKeeper* keeper_ = new MeshDrawKeeper;
    RenderSystem renders_{engine_, std::unique_ptr<RenderBackend>(keeper_)};
};

TEST_F(KeptPlayfieldTest, AChangeBetweenFramesDrawsAsAFirstLookAtTheSceneWould) {
    struct Case {
        const char* what;
        std::function<void(Playfield&)> change;
        std::function<void(Playfield&)> before = [](Playfield&) {};
        // A second change, a frame after the first.
        std::function<void(Playfield&)> then = nullptr;
    };
    // Turned a quarter about z, a needle under a base flattened the same way lies across it.
    const auto needleUnderFlatBase = [](Playfield& p) {
        p.base->GetTransform()->SetLocalScale({1, 0.05f, 0.05f});
        p.balls[1]->GetTransform()->SetLocalScale({1, 0.05f, 0.05f});
    };
    const Case cases[] = {
        {"a ball moved",
         [](Playfield& p) {
             p.balls[0]->GetTransform()->SetPosition({0, 2, 0});
         }},
        {"the holder moved",
         [](Playfield& p) {
             p.holder->GetTransform()->SetPosition({0, -2, 0});
         }},
        {"the base under the holder moved",
         [](Playfield& p) {
             p.base->GetTransform()->SetPosition({1, 1, 0});
         }},
        {"a ball moved on the holder",
         [](Playfield& p) {
             p.balls[1]->GetTransform()->SetLocalPosition({0, 1, 0});
         }},
        {"the holder moved, and its ball on it",
         [](Playfield& p) {
             p.holder->GetTransform()->SetPosition({0, -2, 0});
             p.balls[1]->GetTransform()->SetLocalPosition({0, 1, 0});
         }},
        {"a ball put under the moved base",
         [](Playfield& p) { p.balls[0]->GetTransform()->SetParent(p.base->GetTransform(), false); },
         [](Playfield& p) {
             p.base->GetTransform()->SetPosition({1, 1, 0});
         }},
        {"a holder moved among more holders than one draw takes",
         [](Playfield& p) {
             p.holder->GetTransform()->SetPosition({0, -2, 0});
         },
         [](Playfield& p) {
             for (int i = 0; i < 20; ++i) {
                 GameObject* holder = GameObject::Create("Holder" + std::to_string(i));
                 holder->GetTransform()->SetParent(p.base->GetTransform());
                 holder->GetTransform()->SetPosition({static_cast<float>(i) * 0.1f, 3, 0});
                 GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
                 ball->GetComponent<MeshRenderer>()->SetSharedMaterial(p.material);
                 ball->GetTransform()->SetParent(holder->GetTransform(), false);
             }
         }},
        {"a ball shrank to a coarser detail",
         [](Playfield& p) {
             p.balls[0]->GetTransform()->SetLocalScale({0.2f, 0.2f, 0.2f});
         }},
        {"the holder shrank, and its ball to a coarser detail",
         [](Playfield& p) {
             p.holder->GetTransform()->SetLocalScale({0.2f, 0.2f, 0.2f});
         }},
        {"a needle turned across its flattened base",
         [](Playfield& p) {
             p.balls[1]->GetTransform()->SetLocalEulerAngles({0, 0, 90});
         },
         needleUnderFlatBase},
        {"the holder turned, its needle across the flattened base",
         [](Playfield& p) {
             p.holder->GetTransform()->SetLocalEulerAngles({0, 0, 90});
         },
         needleUnderFlatBase},
        {"the holder moved, and its ball shrank to a coarser detail",
         [](Playfield& p) {
             p.holder->GetTransform()->SetPosition({0, -2, 0});
             p.balls[1]->GetTransform()->SetLocalScale({0.2f, 0.2f, 0.2f});
         }},
        {"the holder moved, and its ball taken off it onto the base",
         [](Playfield& p) {
             p.holder->GetTransform()->SetPosition({0, -2, 0});
             p.balls[1]->GetTransform()->SetParent(p.base->GetTransform(), false);
         },
         [](Playfield& p) {
             p.holder->GetTransform()->SetLocalPosition({0, 1, 0});
         }},
        {"the holder moved, and its ball put back on it after a frame on the base",
         [](Playfield& p) { p.balls[1]->GetTransform()->SetParent(p.base->GetTransform()); },
         [](Playfield&) {},
         [](Playfield& p) {
             p.holder->GetTransform()->SetPosition({0, -2, 0});
             p.balls[1]->GetTransform()->SetParent(p.holder->GetTransform(), false);
         }},
        {"a ball put under the holder, which moved a frame later",
         [](Playfield& p) { p.balls[0]->GetTransform()->SetParent(p.holder->GetTransform()); },
         [](Playfield&) {},
         [](Playfield& p) {
             p.holder->GetTransform()->SetPosition({0, -2, 0});
         }},
        {"a ball put under a smaller holder",
         [](Playfield& p) {
             p.balls[0]->GetTransform()->SetParent(p.holder->GetTransform(), false);
         },
         [](Playfield& p) {
             p.holder->GetTransform()->SetLocalScale({0.2f, 0.2f, 0.2f});
         }},
        {"the camera zoomed in", [](Playfield& p) { p.camera->orthographicSize = 1; }},
        {"a ball hidden", [](Playfield& p) { p.balls[0]->SetActive(false); }},
        {"a renderer disabled", [](Playfield& p) { p.Renderer(1)->SetEnabled(false); }},
        {"a ball tinted on its own",
         [](Playfield& p) {
             p.Renderer(0)->GetMaterial()->SetColor({1, 0, 0, 1});
         }},
        {"a ball given another material",
         [](Playfield& p) {
             p.Renderer(0)->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Standard")));
         }},
        {"the shared tint changed",
         [](Playfield& p) {
             p.material->SetColor({0, 0, 1, 1});
         }},
        {"the shared material made see-through",
         [](Playfield& p) { p.material->SetRenderQueue(Material::kTransparentQueue); }},
        {"instancing turned off", [](Playfield& p) { p.material->SetEnableInstancing(false); }},
        {"a ball's mesh swapped",
         [](Playfield& p) { p.Filter(0)->SetMesh(GetPrimitiveMesh(PrimitiveType::Cube)); }},
        {"a ball's own mesh emptied", [](Playfield& p) { p.Filter(2)->GetMesh()->Clear(); }},
        {"a ball's mesh filter destroyed", [](Playfield& p) { Destroy(p.Filter(0)); }},
        {"a ball's shader failed",
         [](Playfield& p) {
             LogCapture log;
             p.Renderer(2)->SharedMaterial()->GetShader()->MarkFailed("probe");
         }},
        {"a ball destroyed",
         [](Playfield& p) {
             Destroy(p.balls[1]);
             p.balls.erase(p.balls.begin() + 1);
         }},
        {"a ball added",
         [](Playfield& p) {
             GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
             ball->GetComponent<MeshRenderer>()->SetSharedMaterial(p.material);
             p.balls.push_back(ball);
         }},
    };
    for (const Case& c : cases) {
        {
            Playfield playfield;
            c.before(playfield);
            engine_.RunFrames(3);
            const Frame before = LastFrame(renders_, *keeper_);

            c.change(playfield);
            if (c.then) {
                engine_.RunFrame();
                c.then(playfield);
            }
            auto* freshKeeper = new MeshDrawKeeper;
            RenderSystem fresh(engine_, std::unique_ptr<RenderBackend>(freshKeeper));
            engine_.RunFrame();
            const Frame after = LastFrame(renders_, *keeper_);
            EXPECT_EQ(after, LastFrame(fresh, *freshKeeper)) << c.what;
            EXPECT_NE(after, before) << c.what << ": the change shows";
        }
        engine_.RunFrame();
    }
}

// Kept frames and first looks alike could still both put a child off its object's place.
TEST_F(KeptPlayfieldTest, EachInstanceIsDrawnWhereItsObjectIs) {
    Playfield playfield;
    engine_.RunFrames(2);
    playfield.base->GetTransform()->SetPosition({1, 1, 0});
    playfield.holder->GetTransform()->SetLocalEulerAngles({0, 0, 30});
    playfield.balls[1]->GetTransform()->SetLocalPosition({0, 1, 0});
    engine_.RunFrame();
    std::vector<Matrix4> drawn;
    for (const MeshDrawKeeper::Kept& draw : keeper_->draws) {
        drawn.insert(drawn.end(), draw.instances.begin(), draw.instances.end());
    }
    std::vector<Matrix4> objects;
    for (GameObject* ball : playfield.balls) {
        objects.push_back(ball->GetTransform()->LocalToWorldMatrix());
    }
    EXPECT_THAT(drawn, ::testing::UnorderedElementsAreArray(objects));
}

TEST_F(KeptPlayfieldTest, WhatDidNotChangeDrawsAsBefore) {
    Playfield playfield;
    engine_.RunFrames(2);
    const Frame first = LastFrame(renders_, *keeper_);
    engine_.RunFrames(2);
    EXPECT_EQ(LastFrame(renders_, *keeper_), first);
    EXPECT_EQ(first.draws.size(), 2u) << "the tinted pair as one, the probe ball on its own";
}

}  // namespace
}  // namespace engine
