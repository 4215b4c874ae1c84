#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

using testing::EngineTest;

TEST(MaterialTest, CopyHasTheSameValuesAndThenGoesItsOwnWay) {
    Material original(Shader::Find("Standard"));
    original.SetName("Ring");
    original.SetColor({1, 0, 0, 1});
    original.SetFloat("_Glossiness", 0.9f);
    original.SetVector("_startPos", {0.5f, 0.5f, 0, 0});
    auto texture = std::make_shared<Texture2D>(2, 2);
    original.SetMainTexture(texture);
    original.SetRenderQueue(Material::kTransparentQueue);

    Material copy(original);
    EXPECT_EQ(copy.Name(), "Ring (Instance)");
    EXPECT_EQ(copy.GetShader(), original.GetShader());
    EXPECT_EQ(copy.GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(copy.GetFloat("_Glossiness"), 0.9f);
    EXPECT_EQ(copy.GetVector("_startPos"), Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(copy.MainTexture(), texture);
    EXPECT_TRUE(copy.IsTransparent());

    copy.SetColor({0, 1, 0, 1});
    copy.SetFloat("_Glossiness", 0.1f);
    EXPECT_EQ(original.GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(original.GetFloat("_Glossiness"), 0.9f);
}

TEST(MaterialTest, UnsetParametersReadAsZeroAndColourStartsWhite) {
    Material material(nullptr);
    EXPECT_EQ(material.GetColor(), Color::White());
    EXPECT_FLOAT_EQ(material.GetFloat("_curWaveDis"), 0);
    EXPECT_EQ(material.GetVector("_startPos"), Vector4(0));
    EXPECT_EQ(material.GetTexture("_Mask"), nullptr);
    EXPECT_FALSE(material.HasProperty("_curWaveDis"));
    material.SetFloat("_curWaveDis", 2);
    EXPECT_TRUE(material.HasProperty("_curWaveDis"));
}

class RendererMaterialTest : public EngineTest {
protected:
    MeshRenderer* MakeRenderer(const char* name) {
        GameObject* object = GameObject::Create(name);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(shared_);
        return renderer;
    }
    std::shared_ptr<Material> shared_ = std::make_shared<Material>(Shader::Find("Standard"));
};

TEST_F(RendererMaterialTest, WritingThroughGetMaterialChangesOnlyThisRenderer) {
    MeshRenderer* a = MakeRenderer("A");
    MeshRenderer* b = MakeRenderer("B");

    Material* own = a->GetMaterial();
    own->SetColor({0, 0, 1, 1});
    EXPECT_NE(own, shared_.get());
    EXPECT_EQ(a->GetMaterial(), own) << "the copy is made once";
    EXPECT_EQ(a->SharedMaterial().get(), own) << "the renderer now draws with its copy";
    EXPECT_EQ(shared_->GetColor(), Color::White());
    EXPECT_EQ(b->SharedMaterial(), shared_);

    a->SetSharedMaterial(shared_);
    EXPECT_FALSE(a->HasOwnMaterial());
    Material* fresh = a->GetMaterial();
    EXPECT_NE(fresh, shared_.get()) << "after going back to the shared one, a new copy is made";
    EXPECT_EQ(fresh->GetColor(), Color::White()) << "copied from the shared material";
}

TEST_F(RendererMaterialTest, AnInstantiatedCopyMakesItsOwnCopyInsteadOfWritingIntoTheOriginals) {
    MeshRenderer* original = MakeRenderer("Original");
    Material* originalOwn = original->GetMaterial();
    originalOwn->SetColor({1, 0, 0, 1});

    GameObject* clone = Instantiate(*original->GetGameObject());
    auto* cloneRenderer = clone->GetComponent<MeshRenderer>();
    ASSERT_NE(cloneRenderer, nullptr);
    EXPECT_EQ(cloneRenderer->SharedMaterial().get(), originalOwn);
    EXPECT_FALSE(cloneRenderer->HasOwnMaterial());

    cloneRenderer->GetMaterial()->SetColor({0, 1, 0, 1});
    EXPECT_EQ(originalOwn->GetColor(), (Color{1, 0, 0, 1}));
}

TEST_F(RendererMaterialTest, NoMaterialMeansNoCopy) {
    auto* renderer = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->GetMaterial(), nullptr);
}

}  // namespace
}  // namespace engine
