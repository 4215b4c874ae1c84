#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/support/GlSceneTest.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

constexpr Color kWater{0.05f, 0.2f, 0.45f, 1};
constexpr Color kPanel{0.95f, 0.95f, 0.9f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.15f, 1};
constexpr Color kOrange{1.0f, 0.6f, 0.1f, 1};
constexpr Color kGreen{0.2f, 0.8f, 0.3f, 1};
constexpr Color kGrey{0.6f, 0.6f, 0.6f, 1};

// A test page with Latin and Chinese text, an image, a button, a slider and a toggle, drawn in a
// real window; its picture is saved next to the build for a person to look at.
class UiShowcaseTest : public testsupport::GlSceneTest {
protected:
    void SetUp() override {
        OpenScene({540, 960}, kWater);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas_ = canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }

    template <class T>
    T* Add(const char* name, Vector2 position, Vector2 size, RectTransform* parent = nullptr) {
        GameObject* object = GameObject::Create(name);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetParent(parent ? parent : canvas_, false);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object->AddComponent<T>();
    }

    Image* Filled(const char* name, Vector2 position, Vector2 size, Color color,
                  RectTransform* parent = nullptr) {
        auto* image = Add<Image>(name, position, size, parent);
        image->SetColor(color);
        return image;
    }

    Text* Label(const char* name, const std::string& text, Vector2 position, float size) {
        auto* label = Add<Text>(name, position, {1000, 160});
        label->SetText(text);
        label->SetFontSize(size);
        label->SetColor(kInk);
        label->SetAlignment(TextAnchor::MiddleCenter);
        return label;
    }

    // Reference canvas point (origin at the centre) to a pixel of the captured frame.
    static Color PixelAt(const Texture2D& frame, Vector2 canvasPoint) {
        const float fx = (canvasPoint.x + 540.0f) / 1080.0f;
        const float fy = (canvasPoint.y + 960.0f) / 1920.0f;
        return frame.GetPixel(static_cast<int>(fx * static_cast<float>(frame.Width())),
                              static_cast<int>(fy * static_cast<float>(frame.Height())));
    }

    // How many pixels of a canvas rectangle are nearly the ink colour.
    static int InkPixels(const Texture2D& frame, Vector2 centre, Vector2 size) {
        int count = 0;
        for (float y = centre.y - size.y / 2; y < centre.y + size.y / 2; y += 4) {
            for (float x = centre.x - size.x / 2; x < centre.x + size.x / 2; x += 4) {
                const Color c = PixelAt(frame, {x, y});
                count += c.r < 0.4f && c.g < 0.4f && c.b < 0.4f;
            }
        }
        return count;
    }

    RectTransform* canvas_ = nullptr;
};

void ExpectNear(const Color& actual, const Color& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.r, expected.r, 0.03f);
    EXPECT_NEAR(actual.g, expected.g, 0.03f);
    EXPECT_NEAR(actual.b, expected.b, 0.03f);
}

TEST_F(UiShowcaseTest, EveryKindOfElementShowsOnThePage) {
    testsupport::LogCapture log;
    Filled("Panel", {0, 0}, {900, 1500}, kPanel);
    Label("Latin", "Water Ring Toss", {0, 560}, 90);
    Label("Chinese", "套圈游戏 第12关", {0, 360}, 90);

    auto* button = Add<Button>("Play", {0, 120}, {500, 160});
    auto* face = Filled("Face", {0, 0}, {500, 160}, kOrange,
                        button->GetGameObject()->GetComponent<RectTransform>());
    button->SetTargetGraphic(face);

    auto* slider = Add<Slider>("Volume", {0, -180}, {700, 40});
    auto* sliderRect = slider->GetGameObject()->GetComponent<RectTransform>();
    Filled("Track", {0, 0}, {700, 40}, kGrey, sliderRect);
    auto* fill = Filled("Fill", {0, 0}, {0, 0}, kGreen, sliderRect)
                     ->GetGameObject()
                     ->GetComponent<RectTransform>();
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    slider->SetFillRect(fill);
    slider->SetValue(0.75f);

    auto* toggle = Add<Toggle>("Vibrate", {0, -420}, {120, 120});
    auto* toggleRect = toggle->GetGameObject()->GetComponent<RectTransform>();
    Filled("Box", {0, 0}, {120, 120}, kGrey, toggleRect);
    toggle->SetCheckGraphic(Filled("Check", {0, 0}, {80, 80}, kGreen, toggleRect));
    toggle->SetIsOn(true);

    engine_.RunFrames(2);
    const std::shared_ptr<Texture2D> frame = renders_->CaptureScreenshotAsTexture();
    ASSERT_NE(frame, nullptr);
    renders_->CaptureScreenshot(WRT_BINARY_DIR "/ui_showcase.png");
    engine_.RunFrame();

    ExpectNear(PixelAt(*frame, {0, 1200}), kWater, "camera background outside the panel");
    ExpectNear(PixelAt(*frame, {-400, 0}), kPanel, "panel image");
    ExpectNear(PixelAt(*frame, {-200, 120}), kOrange, "button face");
    ExpectNear(PixelAt(*frame, {-300, -180}), kGreen, "slider fill at a quarter");
    ExpectNear(PixelAt(*frame, {300, -180}), kGrey, "slider track past three quarters");
    ExpectNear(PixelAt(*frame, {0, -420}), kGreen, "toggle check while on");
    EXPECT_GT(InkPixels(*frame, {0, 560}, {900, 120}), 40) << "Latin glyphs";
    EXPECT_GT(InkPixels(*frame, {0, 360}, {900, 120}), 40) << "Chinese glyphs";
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace engine
