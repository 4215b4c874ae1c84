#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PostEffect.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using testing::EngineTest;
using testsupport::LogCapture;
using Kind = DrawRecord::Kind;

class Inverting : public PostEffect {
    WRT_COMPONENT(Inverting)
public:
    int calls = 0;
    RenderTexture* lastSource = nullptr;
    bool changesPicture = true;
    std::shared_ptr<Material> material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    void OnRenderImage(RenderTexture& source, RenderTexture* destination) override {
        ++calls;
        lastSource = &source;
        Graphics::Blit(source, destination, material.get());
    }
    bool ChangesPicture(int, int) const override { return changesPicture; }
};

class RenderSystemTest : public EngineTest {
protected:
    RenderSystemTest() {
        camera_ = GameObject::Create("Main Camera");
        camera_->SetTag("MainCamera");
        camera_->GetTransform()->SetPosition({0, 0, -10});
        camera_->AddComponent<Camera>();
    }

    GameObject* Sphere(const std::string& name, std::shared_ptr<Material> material,
                       Vector3 position = {0, 0, 0}) {
        GameObject* object = CreatePrimitive(PrimitiveType::Sphere);
        object->SetName(name);
        object->GetTransform()->SetPosition(position);
        object->GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return object;
    }
    SpriteRenderer* SpriteAt(const std::string& name, float z, int order) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition({0, 0, z});
        auto* renderer = object->AddComponent<SpriteRenderer>();
        renderer->SetSprite(Sprite::FromTexture(std::make_shared<Texture2D>(4, 4)));
        renderer->SetSortingOrder(order);
        return renderer;
    }

    // The names drawn last frame, for one kind of draw, in order.
    std::vector<std::string> Drawn(Kind kind) const {
        std::vector<std::string> names;
        for (const DrawRecord& record : renders_.LastFrameDraws()) {
            if (record.kind == kind) {
                names.push_back(record.name);
            }
        }
        return names;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> names;
        for (const DrawRecord& record : renders_.LastFrameDraws()) {
            if (record.kind != Kind::Clear) {
                names.push_back(record.name);
            }
        }
        return names;
    }

    RenderSystem renders_{engine_, std::make_unique<NullRenderer>()};
    GameObject* camera_;
};

TEST_F(RenderSystemTest, BackgroundCanvasesThenPlayfieldThenPagesThenGui) {
    Sphere("Ring", DefaultMaterial());
    SpriteAt("Bubble", 0, 0);
    renders_.AddOverlayPass(RenderSystem::kGuiOrder, "Gui", [](OverlayContext&) {});
    renders_.AddOverlayPass(RenderSystem::kPageCanvasOrder, "Pages", [](OverlayContext&) {});
    renders_.AddOverlayPass(RenderSystem::kBackgroundCanvasOrder, "Background",
                            [](OverlayContext&) {});
    engine_.RunFrame();
    EXPECT_EQ(Sequence(),
              (std::vector<std::string>{"Background", "Ring", "Bubble", "Pages", "Gui"}));
    EXPECT_EQ(Drawn(Kind::Clear), (std::vector<std::string>{"Screen", "Main Camera"}));
}

TEST_F(RenderSystemTest, OverlayPassesDrawInTheMainCameraSpaceAndCanBeRemoved) {
    const Camera* seen = nullptr;
    int batches = 0;
    const int id = renders_.AddOverlayPass(0, "Canvas", [&](OverlayContext& context) {
        seen = context.camera;
        Vertex2D v;
        context.batcher.DrawQuad(nullptr, {v, v, v, v});
        context.batcher.SetClip(IntRect{0, 0, 10, 10});  // a clip change starts a new batch
        context.batcher.DrawQuad(nullptr, {v, v, v, v});
        context.batcher.DrawQuad(nullptr, {v, v, v, v});
        batches = context.batcher.SubmittedBatches();
    });
    engine_.RunFrame();
    EXPECT_EQ(seen, Camera::Main());
    EXPECT_EQ(batches, 1) << "the first batch went out when the clip changed";
    ASSERT_EQ(Drawn(Kind::Overlay).size(), 1u);
    EXPECT_EQ(renders_.LastFrameDraws().back().count, 2);

    renders_.RemoveOverlayPass(id);
    engine_.RunFrame();
    EXPECT_TRUE(Drawn(Kind::Overlay).empty());
}

TEST_F(RenderSystemTest, EachFrameRecordsOnlyWhatItDrewWhetherMoreFewerOrOthersThanBefore) {
    const std::vector<std::string> names{"Ring", "Post", "Bar"};
    std::vector<GameObject*> objects;
    for (const std::string& name : names) {
        objects.push_back(Sphere(name, std::make_shared<Material>(Shader::Find("Standard"))));
    }
    struct Frame {
        std::vector<bool> active;
        bool drawing;
        std::vector<std::string> drawn;
    };
    const std::vector<Frame> frames{
        {{true, false, false}, true, {"Ring"}}, {{true, true, true}, true, {"Ring", "Post", "Bar"}},
        {{false, false, true}, true, {"Bar"}},  {{false, true, true}, true, {"Post", "Bar"}},
        {{true, true, true}, false, {}},        {{true, false, true}, true, {"Ring", "Bar"}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (std::size_t o = 0; o < objects.size(); ++o) {
            objects[o]->SetActive(frames[i].active[o]);
        }
        renders_.SetDrawing(frames[i].drawing);
        engine_.RunFrame();
        EXPECT_EQ(Drawn(Kind::Mesh), frames[i].drawn) << "frame " << i;
        EXPECT_EQ(Drawn(Kind::Clear).empty(), !frames[i].drawing) << "frame " << i;
    }
}

TEST_F(RenderSystemTest, SpheresSharingMeshAndMaterialDrawInOneInstancedCallPerRing) {
    constexpr int kRings = 12;
    constexpr int kSpheresPerRing = 30;
    for (int ring = 0; ring < kRings; ++ring) {
        auto material = std::make_shared<Material>(Shader::Find("Standard"));
        for (int sphere = 0; sphere < kSpheresPerRing; ++sphere) {
            Sphere("Ring" + std::to_string(ring), material, {sphere * 0.1f, ring * 0.5f, 0});
        }
    }
    engine_.RunFrame();
    const auto meshDraws = Drawn(Kind::Mesh);
    ASSERT_EQ(meshDraws.size(), static_cast<std::size_t>(kRings));
    for (const DrawRecord& record : renders_.LastFrameDraws()) {
        if (record.kind == Kind::Mesh) {
            EXPECT_EQ(record.count, kSpheresPerRing) << record.name;
        }
    }
}

TEST_F(RenderSystemTest, OnlyActiveEnabledRenderersWithAMeshAndUsableShaderDraw) {
    LogCapture log;
    Sphere("Shown", DefaultMaterial());
    Sphere("Hidden", DefaultMaterial())->SetActive(false);
    Sphere("Disabled", DefaultMaterial())->GetComponent<MeshRenderer>()->SetEnabled(false);
    Sphere("NoMaterial", nullptr);
    auto broken = std::make_shared<Material>(std::make_shared<Shader>("Broken", "no stages"));
    broken->SetEnableInstancing(false);
    Sphere("BrokenShader", broken);
    GameObject* noMesh = Sphere("NoMesh", DefaultMaterial());
    noMesh->GetComponent<MeshFilter>()->SetMesh(nullptr);
    engine_.RunFrames(2);
    EXPECT_EQ(Drawn(Kind::Mesh), (std::vector<std::string>{"Shown"}));
    EXPECT_EQ(log.Errors().size(), 1u) << "the broken shader is reported once";
}

TEST_F(RenderSystemTest, RenderersThatComeAndGoBetweenFramesDrawInCreationOrder) {
    auto own = std::make_shared<Material>(*DefaultMaterial());
    own->SetEnableInstancing(false);
    GameObject* first = Sphere("First", own);
    engine_.RunFrame();
    EXPECT_EQ(Drawn(Kind::Mesh), (std::vector<std::string>{"First"}));

    GameObject* second = Sphere("Second", own);
    Sphere("Third", own);
    engine_.RunFrame();
    EXPECT_EQ(Drawn(Kind::Mesh), (std::vector<std::string>{"First", "Second", "Third"}));

    Destroy(first);
    second->SetActive(false);
    engine_.RunFrames(2);
    EXPECT_EQ(Drawn(Kind::Mesh), (std::vector<std::string>{"Third"}));

    second->SetActive(true);
    Destroy(second->GetComponent<MeshRenderer>());
    engine_.RunFrames(2);
    EXPECT_EQ(Drawn(Kind::Mesh), (std::vector<std::string>{"Third"}));
    second->AddComponent<MeshRenderer>()->SetSharedMaterial(own);
    engine_.RunFrame();
    EXPECT_EQ(Drawn(Kind::Mesh), (std::vector<std::string>{"Second", "Third"}));
}

TEST_F(RenderSystemTest, BlendedThingsDrawBySortingOrderThenBackToFront) {
    SpriteAt("NearLow", -1, 0);
    SpriteAt("FarLow", 3, 0);
    SpriteAt("High", 5, 2);
    auto glass = std::make_shared<Material>(Shader::Find("Standard"));
    glass->SetRenderQueue(Material::kTransparentQueue);
    GameObject* glassBall = Sphere("Glass", glass, {0, 0, 1});
    glassBall->GetComponent<MeshRenderer>()->SetSortingOrder(0);
    Sphere("Solid", DefaultMaterial(), {0, 0, -5});
    engine_.RunFrame();
    EXPECT_EQ(Sequence(),
              (std::vector<std::string>{"Solid", "FarLow", "Glass", "NearLow", "High"}));
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndOnlyTheMainOneCarriesOverlays) {
    GameObject* backdrop = GameObject::Create("Backdrop Camera");
    backdrop->AddComponent<Camera>()->depth = -1;
    renders_.AddOverlayPass(0, "Pages", [](OverlayContext&) {});
    engine_.RunFrame();
    EXPECT_EQ(Drawn(Kind::Clear),
              (std::vector<std::string>{"Screen", "Backdrop Camera", "Main Camera"}));
    EXPECT_EQ(Drawn(Kind::Overlay).size(), 1u);
}

TEST_F(RenderSystemTest, PostEffectsGetTheCameraPictureBeforeThePageCanvases) {
    auto* effect = camera_->AddComponent<Inverting>();
    Sphere("Ring", DefaultMaterial());
    renders_.AddOverlayPass(RenderSystem::kPageCanvasOrder, "Pages", [](OverlayContext&) {});
    engine_.RunFrame();
    EXPECT_EQ(effect->calls, 1);
    ASSERT_NE(effect->lastSource, nullptr);
    EXPECT_EQ(effect->lastSource->Width(), 1080);
    EXPECT_EQ(effect->lastSource->Height(), 1920);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"Ring", "Unlit/Texture", "Pages"}));

    effect->SetEnabled(false);
    engine_.RunFrame();
    EXPECT_EQ(effect->calls, 1);
    EXPECT_TRUE(Drawn(Kind::Blit).empty());
}

TEST_F(RenderSystemTest, ChainedEffectsFeedEachOther) {
    auto* first = camera_->AddComponent<Inverting>();
    auto* second = camera_->AddComponent<Inverting>();
    engine_.RunFrame();
    ASSERT_EQ(first->calls, 1);
    ASSERT_EQ(second->calls, 1);
    EXPECT_NE(first->lastSource, second->lastSource);
    EXPECT_EQ(Drawn(Kind::Blit).size(), 2u);
}

TEST_F(RenderSystemTest, EffectsThatWouldChangeNothingArePassedOverAndThenTheWindowIsDrawnInto) {
    auto* first = camera_->AddComponent<Inverting>();
    auto* second = camera_->AddComponent<Inverting>();
    Sphere("Ring", DefaultMaterial());
    struct Case {
        const char* what;
        bool firstChanges;
        bool secondChanges;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        {"both run, the first into a picture of its own",
         true,
         true,
         {"Ring", "Unlit/Texture", "Unlit/Texture"}},
        {"the second alone draws into the window", false, true, {"Ring", "Unlit/Texture"}},
        {"the first alone draws into the window", true, false, {"Ring", "Unlit/Texture"}},
        {"neither: the camera draws straight into the window", false, false, {"Ring"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first->changesPicture = c.firstChanges;
        second->changesPicture = c.secondChanges;
        const int firstCalls = first->calls;
        const int secondCalls = second->calls;
        engine_.RunFrame();
        EXPECT_EQ(Sequence(), c.sequence);
        EXPECT_EQ(first->calls - firstCalls, c.firstChanges ? 1 : 0);
        EXPECT_EQ(second->calls - secondCalls, c.secondChanges ? 1 : 0);
    }
}

TEST_F(RenderSystemTest, OffScreenPicturesAreLetGoOnlyAfterFramesThatNeedNone) {
    auto* effect = camera_->AddComponent<Inverting>();
    engine_.RunFrame();
    EXPECT_TRUE(renders_.HoldsEffectTargets());

    effect->changesPicture = false;
    engine_.RunFrames(RenderSystem::kEffectTargetsKeptFrames - 1);
    EXPECT_TRUE(renders_.HoldsEffectTargets()) << "kept over a short pause";
    effect->changesPicture = true;
    engine_.RunFrame();
    effect->changesPicture = false;
    engine_.RunFrames(RenderSystem::kEffectTargetsKeptFrames - 1);
    EXPECT_TRUE(renders_.HoldsEffectTargets()) << "each frame that needs one keeps it longer";
    engine_.RunFrame();
    EXPECT_FALSE(renders_.HoldsEffectTargets());

    effect->changesPicture = true;
    const int calls = effect->calls;
    engine_.RunFrame();
    EXPECT_EQ(effect->calls, calls + 1);
    ASSERT_NE(effect->lastSource, nullptr);
    EXPECT_EQ(effect->lastSource->Width(), 1080) << "made again, at the window's size";
    EXPECT_TRUE(renders_.HoldsEffectTargets());
}

// Restores the default level after a test that changes it.
class QualityLevelTest : public RenderSystemTest {
protected:
    ~QualityLevelTest() override {
        QualitySettings::SetQualityLevel(QualitySettings::DefaultLevel());
    }
};

TEST_F(QualityLevelTest, EachLevelDrawsTheCameraAtItsScaleWithOrWithoutItsEffects) {
    auto* effect = camera_->AddComponent<Inverting>();
    Sphere("Ring", DefaultMaterial());
    struct Case {
        std::string_view level;
        int width;
        int samples;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        // No effects at the lowest level: the half-size picture is copied up as it is.
        {"Low", 540, 1, {"Ring", "Copy"}},
        {"Medium", 810, 1, {"Ring", "Unlit/Texture"}},
        {"High", 1080, 1, {"Ring", "Unlit/Texture"}},
        {"Ultra", 1080, 4, {"Ring", "Unlit/Texture"}},
    };
    ASSERT_EQ(QualitySettings::Levels().size(), std::size(cases));
    for (int level = 0; level < static_cast<int>(std::size(cases)); ++level) {
        const Case& c = cases[level];
        SCOPED_TRACE(c.level);
        QualitySettings::SetQualityLevel(level);
        EXPECT_EQ(QualitySettings::Current().name, c.level);
        effect->lastSource = nullptr;
        engine_.RunFrame();
        EXPECT_EQ(Sequence(), c.sequence);
        if (QualitySettings::Current().postEffects) {
            ASSERT_NE(effect->lastSource, nullptr);
            EXPECT_EQ(effect->lastSource->Width(), c.width);
            EXPECT_EQ(effect->lastSource->AntiAliasing(), c.samples);
        } else {
            EXPECT_EQ(effect->lastSource, nullptr);
        }
    }
}

TEST_F(QualityLevelTest, ACameraWithoutEffectsDrawsStraightToTheWindowAtTheDefaultLevel) {
    Sphere("Ring", DefaultMaterial());
    engine_.RunFrame();
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"Ring"}));
    QualitySettings::SetQualityLevel(QualitySettings::DefaultLevel() + 1);
    engine_.RunFrame();
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"Ring", "Copy"})) << "multisampled off screen";
}

TEST_F(RenderSystemTest, BlitOutsideACamerasEffectsIsRefusedWithAWarning) {
    LogCapture log;
    RenderTexture picture(4, 4);
    Graphics::Blit(picture, nullptr);
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_TRUE(renders_.LastFrameDraws().empty());
}

TEST_F(RenderSystemTest, HeadlessCaptureWritesNothingAndSaysSo) {
    LogCapture log;
    const auto folder = std::filesystem::path(WRT_BINARY_DIR) / "render-capture-headless";
    std::filesystem::remove_all(folder);
    renders_.CaptureScreenshot((folder / "shot.png").string());
    engine_.RunFrame();
    EXPECT_FALSE(std::filesystem::exists(folder / "shot.png"));
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(renders_.CaptureScreenshotAsTexture(), nullptr);
}

TEST_F(RenderSystemTest, UndrawnFramesRunNoPassAndDrawingPicksUpAgain) {
    Sphere("Ring", DefaultMaterial());
    int passes = 0;
    renders_.AddOverlayPass(RenderSystem::kPageCanvasOrder, "Pages",
                            [&](OverlayContext&) { ++passes; });
    engine_.RunFrame();
    ASSERT_FALSE(renders_.LastFrameDraws().empty());

    renders_.SetDrawing(false);
    engine_.RunFrames(2);
    EXPECT_TRUE(renders_.LastFrameDraws().empty()) << "nothing recorded from a frame not drawn";
    EXPECT_EQ(passes, 1);

    renders_.SetDrawing(true);
    engine_.RunFrame();
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"Ring", "Pages"}));
    EXPECT_EQ(passes, 2);
}

TEST_F(RenderSystemTest, PresenterRunsOnceAtEachFrameEnd) {
    int presented = 0;
    renders_.SetPresenter([&] { ++presented; });
    engine_.RunFrames(3);
    EXPECT_EQ(presented, 3);
}

}  // namespace
}  // namespace engine
