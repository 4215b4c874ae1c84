// A page hidden tells the renderer that the pictures under it are no longer shown.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "framework/ui/UIPanel.h"

namespace ui_panel_test {
namespace {

using Brix_Framework::UIPanel;

struct Page {
    engine::GameObject* root = nullptr;
    std::shared_ptr<engine::Texture2D> imagePicture = std::make_shared<engine::Texture2D>(2, 2);
    std::shared_ptr<engine::Texture2D> rawPicture = std::make_shared<engine::Texture2D>(2, 2);
};

// A page with an image on a child and a raw image on a hidden grandchild.
Page MakePage(const char* name) {
    Page page;
    page.root = engine::GameObject::Create(name);
    UIPanel* panel = page.root->AddComponent<UIPanel>();
    panel->SetPanelObj(page.root);
    engine::GameObject* child = engine::GameObject::Create("Image");
    child->GetTransform()->SetParent(page.root->GetTransform());
    child->AddComponent<engine::Image>()->SetSprite(engine::Sprite::FromTexture(page.imagePicture));
    engine::GameObject* grandchild = engine::GameObject::Create("Raw");
    grandchild->GetTransform()->SetParent(child->GetTransform());
    grandchild->AddComponent<engine::RawImage>()->SetTexture(page.rawPicture);
    grandchild->SetActive(false);
    return page;
}

TEST(UIPanelTest, HidingAPageMarksEveryPictureUnderItHiddenAndNoOtherPagesPictures) {
    engine::Engine engine{engine::EngineOptions{.simulatedClock = true}};
    const Page hidden = MakePage("Hidden");
    const Page shown = MakePage("Shown");
    engine.RunFrame();

    hidden.root->GetComponent<UIPanel>()->SetIsActive(false);
    EXPECT_TRUE(hidden.imagePicture->Gpu().hidden);
    EXPECT_TRUE(hidden.rawPicture->Gpu().hidden) << "even one under an inactive child";
    EXPECT_FALSE(shown.imagePicture->Gpu().hidden);
    EXPECT_FALSE(shown.rawPicture->Gpu().hidden);
}

}  // namespace
}  // namespace ui_panel_test
