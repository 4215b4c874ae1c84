// Captures and the water wave in a real OpenGL context: a capture lands in a folder that did not
// exist, the content's wave shader compiles and passes the picture on, moves no pixel where the
// wave says it changes nothing, and a shader that does not compile costs one error and no picture.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "game/GameFacade.h"
#include "game/WaterWaveEffect.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

constexpr engine::Color kWater{0, 0.4f, 0.8f, 1};

// The wave put through its shader every frame, whatever it says of the picture.
class AlwaysRunningWave : public WaterWaveEffect {
    WRT_COMPONENT(AlwaysRunningWave)
public:
    bool ChangesPicture(int, int) const override { return true; }
};

class SceneryXvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        window_ = engine::Window::Open(engine::WindowOptions{.size = {216, 384}, .vsync = false});
        ASSERT_NE(window_, nullptr);
        auto backend = engine::GlRenderer::Create();
        ASSERT_NE(backend, nullptr);
        renders_ = std::make_unique<engine::RenderSystem>(engine_, std::move(backend));
        engine::Resources::SetFolder(fs::path(WRT_BINARY_DIR) / "data" / "Resources");

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform()->SetPosition({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>()->backgroundColor = kWater;
        wave_ = cameraObject->AddComponent<WaterWaveEffect>();

        scratch_ = fs::path(::testing::TempDir()) /
                   ("scenery_gl_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "_" + std::to_string(getpid()));
        fs::remove_all(scratch_);
    }

    void TearDown() override {
        engine::Resources::SetFolder({});
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    engine::Color MiddlePixel() {
        const auto picture = renders_->CaptureScreenshotAsTexture();
        EXPECT_NE(picture, nullptr);
        return picture ? picture->GetPixel(picture->Width() / 2, picture->Height() / 2)
                       : engine::Color{};
    }

    // Upright stripes of two colours over the whole picture: any pixel the wave moves shows.
    static void PlaceStripes() {
        for (int stripe = 0; stripe < 18; ++stripe) {
            engine::GameObject* bar = engine::CreatePrimitive(engine::PrimitiveType::Quad);
            bar->GetTransform()->SetPosition({-5.1f + 0.6f * static_cast<float>(stripe), 0, 0});
            bar->GetTransform()->SetLocalScale({0.3f, 20, 1});
            auto material =
                std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
            material->SetColor(stripe % 2 ? engine::Color{1, 0.8f, 0, 1}
                                          : engine::Color{0.6f, 0, 0.3f, 1});
            bar->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        }
    }

    static void ExpectWater(const engine::Color& pixel) {
        EXPECT_NEAR(pixel.r, kWater.r, 0.02f);
        EXPECT_NEAR(pixel.g, kWater.g, 0.02f);
        EXPECT_NEAR(pixel.b, kWater.b, 0.02f);
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::RenderSystem> renders_;
    WaterWaveEffect* wave_ = nullptr;
    fs::path scratch_;
};

TEST_F(SceneryXvfbTest, CaptureMakesTheMissingFolderAndJoinsFolderAndNameAsTheyAre) {
    struct Case {
        std::string folder;
        std::string expectedFile;
    };
    const Case cases[] = {
        {"new/CaptureScreen/", "new/CaptureScreen/shot.png"},
        {"new/CaptureScreen", "new/CaptureScreenshot.png"},
    };
    auto* facade = engine::GameObject::Create("game")->AddComponent<GameFacade>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::remove_all(scratch_);
        const std::string folder =
            (scratch_ / c.folder).string() + (c.folder.ends_with('/') ? "/" : "");
        facade->StartCoroutine(facade->CaptureScreenshot(folder, "shot.png"));
        engine_.RunFrames(2);
        EXPECT_TRUE(fs::is_directory(scratch_ / "new/CaptureScreen"));
        const fs::path file = scratch_ / c.expectedFile;
        ASSERT_TRUE(fs::exists(file));
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto picture = engine::Texture2D::Decode("shot", bytes);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), renders_->ScreenWidth());
        EXPECT_EQ(picture->Height(), renders_->ScreenHeight());
    }
}

TEST_F(SceneryXvfbTest, ContentWaveShaderCompilesAndPassesThePictureOn) {
    testsupport::LogCapture log;
    wave_->shader = engine::Resources::Load<engine::Shader>("Shaders/WaterWave");
    ASSERT_NE(wave_->shader, nullptr);
    engine_.RunFrames(5);
    EXPECT_EQ(log.Errors().size(), 0u);
    EXPECT_TRUE(wave_->shader->IsSupported());
    // A flat colour stays the same colour however the wave moves it.
    ExpectWater(MiddlePixel());
}

TEST_F(SceneryXvfbTest, WhereTheWaveSaysItChangesNothingItsShaderMovesNoPixel) {
    wave_->SetEnabled(false);
    auto* forced = wave_->GetGameObject()->AddComponent<AlwaysRunningWave>();
    forced->shader = engine::Resources::Load<engine::Shader>("Shaders/WaterWave");
    ASSERT_NE(forced->shader, nullptr);
    PlaceStripes();
    forced->SetEnabled(false);
    engine_.RunFrame();
    const auto plain = renders_->CaptureScreenshotAsTexture();
    ASSERT_NE(plain, nullptr);
    forced->SetEnabled(true);

    // Distances in picture heights; the picture's middle is 0.574 from its corners, its right
    // edge 0.5625 from (2, 0.5). Each is clear of a boundary by more than a frame's growth.
    struct Case {
        const char* what;
        engine::Vector2 centre;
        float distance;
        bool changes;
    };
    const Case cases[] = {
        {"a ring in the middle", {0.5f, 0.5f}, 0.3f, true},
        {"the ring past every corner", {0.5f, 0.5f}, 0.9f, false},
        {"died out", {0, 0}, 1.05f, false},
        {"from beside the picture, not there yet", {2, 0.5f}, 0.2f, false},
        {"from beside the picture, over its right part", {2, 0.5f}, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forced->startPos = {c.centre.x, c.centre.y, 0, 0};
        forced->waveStartTime = engine::Time::GameTime() - c.distance / forced->waveSpeed;
        engine_.RunFrame();
        EXPECT_EQ(forced->WaterWaveEffect::ChangesPicture(renders_->ScreenWidth(),
                                                          renders_->ScreenHeight()),
                  c.changes);
        const auto picture = renders_->CaptureScreenshotAsTexture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->RawData() != plain->RawData(), c.changes);
    }
}

TEST_F(SceneryXvfbTest, ShaderThatDoesNotCompileIsOneErrorAndThePictureStillShows) {
    testsupport::LogCapture log;
    wave_->shader =
        std::make_shared<engine::Shader>("Broken",
                                         "#ifdef VERTEX\nvoid main() { nonsense; }\n#endif\n#ifdef "
                                         "FRAGMENT\nvoid main() {}\n#endif\n");
    for (int frame = 0; frame < 5; ++frame) {
        engine_.RunFrame();
        SCOPED_TRACE(frame);
        ExpectWater(MiddlePixel());
    }
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
