// The wave effect on the first scene's camera: its values right after start, a press held on the
// water, a press held on a control, when its ring can change the picture, and the picture when no
// material can be made.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/platform/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/WaterWaveEffect.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace scenery_test {
namespace {

constexpr float kWaveTolerance = 1e-3f;

class WaterWaveTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        engine::GameObject* camera = PlaceFromFirstScene("Main Camera");
        ASSERT_NE(camera, nullptr);
        wave_ = camera->GetComponent<WaterWaveEffect>();
        ASSERT_NE(wave_, nullptr);
        ASSERT_NE(wave_->shader, nullptr) << "the camera's wave names the content's shader";
    }

    // A square control of 400 reference pixels in the middle of the screen, on a page canvas.
    void PlaceButtonInTheMiddle() {
        engine::GameObject* root = PlaceFromFirstScene("UIRoot");
        ASSERT_NE(root, nullptr);
        engine::GameObject* button = engine::GameObject::Create("button");
        auto* rect = button->AddComponent<engine::RectTransform>();
        rect->SetParent(root->GetTransform()->Children().front(), false);
        rect->SetAnchorMin({0.5f, 0.5f});
        rect->SetAnchorMax({0.5f, 0.5f});
        rect->SetSizeDelta({400, 400});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
    }

    float Value(const char* name) const { return wave_->_Material()->GetFloat(name); }
    engine::Vector4 Centre() const { return wave_->_Material()->GetVector("_startPos"); }

    void HoldFor(float fx, float fyFromTop, int frames) {
        engine::InputFeed::PointerDown(fx, fyFromTop);
        engine_.RunFrames(frames);
    }

    WaterWaveEffect* wave_ = nullptr;
};

TEST_F(WaterWaveTest, RightAfterStartTheWaveSpreadsFromTheMiddleWithTheFieldsFactors) {
    engine_.RunFrames(30);
    ASSERT_NE(wave_->_Material(), nullptr);
    EXPECT_NEAR(Value("_curWaveDis"), 0.3f * engine::Time::GameTime(), kWaveTolerance);
    EXPECT_EQ(Centre(), engine::Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_FLOAT_EQ(Value("_distanceFactor"), 60);
    EXPECT_FLOAT_EQ(Value("_timeFactor"), -30);
    EXPECT_FLOAT_EQ(Value("_totalFactor"), 1);
    EXPECT_FLOAT_EQ(Value("_waveWidth"), 0.3f);
}

TEST_F(WaterWaveTest, HeldPressOnTheWaterKeepsRestartingTheWaveUnderThePointer) {
    engine_.RunFrames(10);
    HoldFor(0.25f, 0.2f, 60);
    EXPECT_NEAR(Centre().x, 0.25f, kWaveTolerance);
    EXPECT_NEAR(Centre().y, 0.8f, kWaveTolerance) << "measured from the bottom of the picture";
    EXPECT_NEAR(Value("_curWaveDis"), 0, kWaveTolerance);

    engine::InputFeed::PointerUp();
    engine_.RunFrame();
    const float liftedAt = wave_->waveStartTime;
    RunSeconds(2);
    EXPECT_NEAR(Value("_curWaveDis"), 0.3f * (engine::Time::GameTime() - liftedAt), kWaveTolerance);
    EXPECT_NEAR(Centre().x, 0.25f, kWaveTolerance) << "the wave stays where the finger left";
}

TEST_F(WaterWaveTest, HeldPressOnAControlLeavesTheWaveAlone) {
    PlaceButtonInTheMiddle();
    engine_.RunFrames(10);
    HoldFor(0.5f, 0.5f, 30);
    EXPECT_EQ(Centre(), engine::Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_FLOAT_EQ(wave_->waveStartTime, 0);
    EXPECT_NEAR(Value("_curWaveDis"), 0.3f * engine::Time::GameTime(), kWaveTolerance);
}

// Distances in picture heights, as the shader measures them; a portrait picture's middle is
// 0.574 from its corners.
TEST_F(WaterWaveTest, TheWaveChangesThePictureOnlyWhileItsRingCrossesItBeforeDyingOut) {
    struct Case {
        const char* what;
        engine::Vector2 centre;
        float distance;
        int width;
        int height;
        bool changes;
    };
    const Case cases[] = {
        {"just started in the middle", {0.5f, 0.5f}, 0.1f, 1080, 1920, true},
        {"the ring still over the far corners", {0.5f, 0.5f}, 0.85f, 1080, 1920, true},
        {"the ring past every corner", {0.5f, 0.5f}, 0.9f, 1080, 1920, false},
        {"the same ring on a landscape picture", {0.5f, 0.5f}, 0.9f, 1920, 1080, true},
        {"died out while its ring still crosses the picture", {0, 0}, 1.05f, 1080, 1920, false},
        {"from beside the picture, the ring not there yet", {2, 0.5f}, 0.2f, 1080, 1920, false},
        {"from beside the picture, the ring reached it", {2, 0.5f}, 0.4f, 1080, 1920, true},
    };
    engine_.RunFrames(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wave_->startPos = {c.centre.x, c.centre.y, 0, 0};
        wave_->waveStartTime = engine::Time::GameTime() - c.distance / wave_->waveSpeed;
        ASSERT_NEAR(wave_->CurrentWaveDistance(), c.distance, kWaveTolerance);
        EXPECT_EQ(wave_->ChangesPicture(c.width, c.height), c.changes);
    }
}

TEST_F(WaterWaveTest, WithoutAShaderThePictureIsCopiedPlainAndTheMaterialIsAskedForAgain) {
    wave_->shader = nullptr;
    engine_.RunFrames(2);
    EXPECT_EQ(wave_->_Material(), nullptr);
    const auto& draws = render_.LastFrameDraws();
    const bool copied = std::any_of(draws.begin(), draws.end(), [](const engine::DrawRecord& d) {
        return d.kind == engine::DrawRecord::Kind::Blit && d.name == "Copy";
    });
    EXPECT_TRUE(copied) << "the frame still reaches the screen";

    wave_->shader = engine::Resources::Load<engine::Shader>("Shaders/WaterWave");
    ASSERT_NE(wave_->shader, nullptr);
    EXPECT_NE(wave_->_Material(), nullptr) << "a later read makes the material";
}

}  // namespace
}  // namespace scenery_test
