// Material values a shader takes per instance: renderers whose materials differ only in those are
// drawn as one instanced draw, each instance carrying its own material's values.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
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

std::shared_ptr<Shader> TintShader() {
    static const auto shader = std::make_shared<Shader>(
        "Tinted", std::string("#pragma per_instance _Color _Tint") + kStages);
    return shader;
}

TEST(PerInstanceShaderTest, ThePragmaNamesTheValuesTakenPerInstance) {
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string> perInstance;
        bool supported;
    };
    const Case cases[] = {
        {"no pragma", kStages, {}, true},
        {"one line",
         std::string("#pragma per_instance _Color _Tint\n") + kStages,
         {"_Color", "_Tint"},
         true},
        {"indented, over two lines",
         std::string("  #pragma  per_instance _A\n#pragma per_instance\t_B\n") + kStages,
         {"_A", "_B"},
         true},
        {"another pragma", std::string("#pragma optimize(off)\n") + kStages, {}, true},
        {"a longer word", std::string("#pragma per_instanced _A\n") + kStages, {}, true},
        {"more than a draw can carry",
         std::string("#pragma per_instance _A _B _C _D _E\n") + kStages,
         {"_A", "_B", "_C", "_D", "_E"},
         false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const Shader shader("Probe", c.source);
        EXPECT_EQ(shader.PerInstanceProperties(), c.perInstance) << c.what;
        EXPECT_EQ(shader.IsSupported(), c.supported) << c.what;
        EXPECT_EQ(log.Errors().size(), c.supported ? 0u : 1u) << c.what;
    }
}

TEST(PerInstanceShaderTest, MaterialKeepsItsPerInstanceValuesAndHashesTheRest) {
    Material material(TintShader());
    material.SetColor({1, 0, 0, 1});
    EXPECT_EQ(std::vector<Vector4>(material.PerInstanceValues().begin(),
                                   material.PerInstanceValues().end()),
              (std::vector<Vector4>{{1, 0, 0, 1}, {0, 0, 0, 0}}))
        << "in the shader's order, an unset one as zero";
    const std::uint64_t hash = material.SharedValuesHash();

    material.SetVector("_Tint", {0, 1, 0, 1});
    EXPECT_EQ(material.PerInstanceValues()[1], Vector4(0, 1, 0, 1)) << "seen after a change";
    EXPECT_EQ(material.SharedValuesHash(), hash) << "per-instance values are not shared ones";

    const Material copy(material);
    EXPECT_EQ(copy.SharedValuesHash(), hash);
    material.SetFloat("_Glossiness", 0.5f);
    EXPECT_NE(material.SharedValuesHash(), hash);
    material.SetFloat("_Glossiness", 0.0f);
    EXPECT_NE(material.SharedValuesHash(), hash) << "a value set to zero is still a value set";
}

// Draws nothing; keeps what each mesh draw of the last frame carried.
class DrawKeeper final : public NullRenderer {
public:
    struct Kept {
        const Material* material;
        std::size_t instances;
        std::vector<Vector4> values;
    };
    void BeginFrame(int, int) override { draws.clear(); }
    void DrawMesh(const MeshDraw& draw) override {
        draws.push_back({&draw.material,
                         draw.instances.size(),
                         {draw.instanceValues.begin(), draw.instanceValues.end()}});
    }

    std::vector<Kept> draws;
};

class PerInstanceDrawTest : public EngineTest {
protected:
    PerInstanceDrawTest() { testing::AddMainCamera(); }

    // A sphere with its own material of `shader`, tinted `tint`.
    Material& Ball(const std::shared_ptr<Shader>& shader, const Vector4& tint) {
        GameObject* ball = CreatePrimitive(PrimitiveType::Sphere);
        ball->GetTransform()->SetPosition({static_cast<float>(balls_.size()), 0, 0});
        balls_.push_back(ball);
        auto* renderer = ball->GetComponent<MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<Material>(shader));
        Material& material = *renderer->GetMaterial();
        material.SetVector("_Tint", tint);
        return material;
    }

    void RemoveBalls() {
        for (GameObject* ball : balls_) {
            Destroy(ball);
        }
        balls_.clear();
        engine_.RunFrame();
    }

    std::vector<GameObject*> balls_;
    DrawKeeper* keeper_ = new DrawKeeper;
    RenderSystem renders_{engine_, std::unique_ptr<RenderBackend>(keeper_)};
};

TEST_F(PerInstanceDrawTest, MaterialsAlikeButForPerInstanceValuesDrawAsOne) {
    const Vector4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    Ball(TintShader(), red).SetColor({0.5f, 0.5f, 0.5f, 1});
    Ball(TintShader(), green);
    Ball(TintShader(), blue);
    engine_.RunFrame();
    ASSERT_EQ(keeper_->draws.size(), 1u);
    EXPECT_EQ(keeper_->draws[0].instances, 3u);
    EXPECT_EQ(
        keeper_->draws[0].values,
        (std::vector<Vector4>{{0.5f, 0.5f, 0.5f, 1}, red, {1, 1, 1, 1}, green, {1, 1, 1, 1}, blue}))
        << "each instance's colour and tint, in creation order";
    EXPECT_EQ(renders_.LastFrameDraws().back().count, 3);
}

TEST_F(PerInstanceDrawTest, MaterialsThatDifferInAnotherValueDrawApartUntilTheyAgree) {
    const auto texture = std::make_shared<Texture2D>(2, 2);
    struct Case {
        const char* what;
        void (*differ)(Material&, const std::shared_ptr<Texture2D>&);
        void (*agree)(Material&);
    };
    const Case cases[] = {
        {"a float", [](Material& m, const auto&) { m.SetFloat("_Glossiness", 0.5f); },
         [](Material& m) { m.SetFloat("_Glossiness", 0.0f); }},
        {"a vector not taken per instance",
         [](Material& m, const auto&) {
             m.SetVector("_Offset", {1, 2, 3, 4});
         },
         [](Material& m) {
             m.SetVector("_Offset", {0, 0, 0, 0});
         }},
        {"a texture", [](Material& m, const auto& t) { m.SetMainTexture(t); },
         [](Material& m) { m.SetMainTexture(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material& first = Ball(TintShader(), {1, 0, 0, 1});
        Material& second = Ball(TintShader(), {0, 1, 0, 1});
        c.agree(first);
        c.differ(second, texture);
        engine_.RunFrame();
        EXPECT_EQ(keeper_->draws.size(), 2u);

        c.agree(second);
        engine_.RunFrame();
        ASSERT_EQ(keeper_->draws.size(), 1u) << "alike again after the change";
        EXPECT_EQ(keeper_->draws[0].instances, 2u);
        RemoveBalls();
    }
}

TEST_F(PerInstanceDrawTest, EveryDrawOfAPerInstanceShaderCarriesItsValues) {
    auto plain = std::make_shared<Shader>("Plain", kStages);
    Ball(plain, {1, 0, 0, 1});
    Ball(plain, {1, 0, 0, 1});
    Material& own = Ball(TintShader(), {0, 1, 0, 1});
    own.SetEnableInstancing(false);
    Material& glass = Ball(TintShader(), {0, 0, 1, 1});
    glass.SetRenderQueue(Material::kTransparentQueue);
    engine_.RunFrame();
    ASSERT_EQ(keeper_->draws.size(), 4u);
    EXPECT_TRUE(keeper_->draws[0].values.empty() && keeper_->draws[1].values.empty())
        << "a shader without per-instance values keeps one draw per material";
    EXPECT_EQ(keeper_->draws[2].values, (std::vector<Vector4>{{1, 1, 1, 1}, {0, 1, 0, 1}}))
        << "without instancing";
    EXPECT_EQ(keeper_->draws[3].values, (std::vector<Vector4>{{1, 1, 1, 1}, {0, 0, 1, 1}}))
        << "blended";
}

}  // namespace
}  // namespace engine
