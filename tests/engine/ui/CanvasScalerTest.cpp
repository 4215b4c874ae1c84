#include <gtest/gtest.h>

#include <string>

#include "UiTestFixture.h"
#include "engine/ui/CanvasScaler.h"

namespace engine::testing {
namespace {

class CanvasScalerTest : public UiTest {
protected:
    CanvasScaler& Scaler() { return *GameObject::Create("Canvas")->AddComponent<CanvasScaler>(); }
};

// Windows of the reference's shape must lay out to the last bit alike: a run recorded without a
// window plays back in one of any size only if every anchor lands where it did.
TEST_F(CanvasScalerTest, APictureOfTheReferencesShapeGetsExactlyTheReferenceSize) {
    CanvasScaler& scaler = Scaler();
    for (const float match : {0.0f, 0.5f, 1.0f}) {
        scaler.SetMatchWidthOrHeight(match);
        for (const Vector2 pixels :
             {Vector2{1080, 1920}, {576, 1024}, {720, 1280}, {333, 592}, {2160, 3840}}) {
            SCOPED_TRACE("match " + std::to_string(match) + ", " + std::to_string(pixels.x) + "x" +
                         std::to_string(pixels.y));
            EXPECT_EQ(scaler.CanvasSizeFor(pixels), (Vector2{1080, 1920}));
        }
    }
}

TEST_F(CanvasScalerTest, OtherShapesMatchWidthAndHeightInLogSpace) {
    struct Case {
        const char* what;
        CanvasScaleMode mode;
        float match;
        Vector2 pixels;
        Vector2 size;
    };
    const Case cases[] = {
        {"wider, width matched",
         CanvasScaleMode::ScaleWithScreenSize,
         0,
         {2160, 1920},
         {1080, 960}},
        {"wider, height matched",
         CanvasScaleMode::ScaleWithScreenSize,
         1,
         {2160, 1920},
         {2160, 1920}},
        {"twice as wide, half as high, halfway",
         CanvasScaleMode::ScaleWithScreenSize,
         0.5f,
         {2160, 960},
         {2160, 960}},
        {"constant pixel size", CanvasScaleMode::ConstantPixelSize, 0.5f, {800, 600}, {400, 300}},
    };
    CanvasScaler& scaler = Scaler();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scaler.SetUiScaleMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        scaler.SetScaleFactor(2);
        const Vector2 size = scaler.CanvasSizeFor(c.pixels);
        EXPECT_NEAR(size.x, c.size.x, 1e-2f);
        EXPECT_NEAR(size.y, c.size.y, 1e-2f);
    }
}

}  // namespace
}  // namespace engine::testing
