#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "UiTestFixture.h"

namespace engine::testing {
namespace {

class CanvasTest : public UiTest {
protected:
    CanvasTest() {
        camera_ = GameObject::Find("Main Camera")->GetComponent<Camera>();
        engine_.RunFrame();
    }

    CanvasScaler& Scaler() const { return *canvas_->GetGameObject()->GetComponent<CanvasScaler>(); }

    // What fitting the canvas to the current camera and scaler gives.
    void ExpectFitted() const {
        const CanvasView view = CanvasView::Current();
        const RectTransform& rect = *CanvasRect();
        const Vector2 size = Scaler().CanvasSizeFor(view.pixels);
        EXPECT_EQ(rect.AnchorMin(), Vector2(0.5f));
        EXPECT_EQ(rect.AnchorMax(), Vector2(0.5f));
        EXPECT_EQ(rect.Pivot(), Vector2(0.5f));
        EXPECT_EQ(rect.SizeDelta(), size);
        EXPECT_FLOAT_EQ(rect.LocalScale().y, view.worldHeight / size.y);
        EXPECT_NEAR(rect.Position().x, view.centre.x, 1e-4f);
        EXPECT_NEAR(rect.Position().y, view.centre.y, 1e-4f);
        EXPECT_NEAR(rect.Position().z, 0, 1e-4f);
    }

    Camera* camera_ = nullptr;
};

// A canvas that is still as it was fitted is left alone from frame to frame; whatever it was
// fitted to, or the rect itself, changing brings it back in line at the next frame.
TEST_F(CanvasTest, ACanvasIsFittedAgainAfterAnythingItWasFittedToChanges) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"its size set from outside",
         [this] {
             CanvasRect()->SetSizeDelta({300, 200});
         }},
        {"its anchors and pivot set from outside",
         [this] {
             CanvasRect()->SetAnchorMin({0, 0});
             CanvasRect()->SetAnchorMax({1, 1});
             CanvasRect()->SetPivot({0, 1});
         }},
        {"moved and scaled from outside",
         [this] {
             CanvasRect()->SetPosition({3, -2, 1});
             CanvasRect()->SetLocalScale(Vector3(2));
         }},
        {"its parent moved",
         [this] {
             Transform* root = GameObject::Create("UIRoot")->GetTransform();
             CanvasRect()->SetParent(root);
             engine_.RunFrame();
             root->SetPosition({4, 5, 6});
         }},
        {"its scaler's reference changed",
         [this] {
             Scaler().SetReferenceResolution({720, 1280});
         }},
        {"its scaler's mode changed",
         [this] {
             Scaler().SetUiScaleMode(CanvasScaleMode::ConstantPixelSize);
             Scaler().SetScaleFactor(2);
         }},
        {"its scaler's factor alone changed", [this] { Scaler().SetScaleFactor(4); }},
        {"its scaler's match alone changed",
         [this] {
             Scaler().SetUiScaleMode(CanvasScaleMode::ScaleWithScreenSize);
             engine_.RunFrame();
             Scaler().SetMatchWidthOrHeight(1);
         }},
        {"its scaler replaced by one of other settings",
         [this] {
             GameObject* object = CanvasRect()->GetGameObject();
             Destroy(&Scaler());
             engine_.RunFrame();
             object->AddComponent<CanvasScaler>()->SetReferenceResolution({600, 900});
         }},
        {"the camera moved",
         [this] {
             camera_->GetTransform()->SetPosition({1, 2, -10});
         }},
        {"the camera's view height changed", [this] { camera_->orthographicSize = 4; }},
        {"the camera's picture narrowed",
         [this] {
             camera_->rect = {0, 0, 0.5f, 1};
         }},
        // Last: the reference view stands in from here on.
        {"the camera went away", [this] { camera_->GetGameObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        engine_.RunFrame();
        ExpectFitted();
        const std::uint64_t version = CanvasRect()->WorldVersion();
        engine_.RunFrame();
        EXPECT_EQ(CanvasRect()->WorldVersion(), version) << "a fitted canvas was touched again";
    }
}

}  // namespace
}  // namespace engine::testing
