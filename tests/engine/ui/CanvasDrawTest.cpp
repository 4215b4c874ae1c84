#include <algorithm>

#include "UiTestFixture.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiStats.h"

namespace engine::testing {
namespace {

class CanvasDrawTest : public UiTest {
protected:
    int IndexOf(const std::string& name) const {
        const auto& draws = renders_.LastFrameDraws();
        auto it = std::find_if(draws.begin(), draws.end(),
                               [&](const DrawRecord& d) { return d.name == name; });
        return it == draws.end() ? -1 : static_cast<int>(it - draws.begin());
    }

    RenderSystem renders_{engine_, std::make_unique<NullRenderer>()};
};

TEST_F(CanvasDrawTest, BackgroundCanvasesDrawBehindThePlayfieldAndPagesInFront) {
    GameObject* back = GameObject::Create("Scenery");
    back->AddComponent<RectTransform>();
    back->AddComponent<Canvas>()->SetBackground(true);
    renders_.AddOverlayPass(0, "Playfield marker", [](OverlayContext&) {});
    Add<Image>("panel", {0, 0}, {100, 100});
    engine_.RunFrame();
    ASSERT_GE(IndexOf("Scenery"), 0);
    ASSERT_GE(IndexOf("Canvas"), 0);
    EXPECT_LT(IndexOf("Scenery"), IndexOf("Playfield marker"));
    EXPECT_GT(IndexOf("Canvas"), IndexOf("Playfield marker"));
}

// A canvas draws with the running renderer: one made later takes it over.
TEST_F(CanvasDrawTest, ACanvasMovesToANewerRenderer) {
    engine_.RunFrame();
    ASSERT_GE(IndexOf("Canvas"), 0);
    RenderSystem newer(engine_, std::make_unique<NullRenderer>());
    engine_.RunFrame();
    const auto& draws = newer.LastFrameDraws();
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(),
                            [](const DrawRecord& d) { return d.name == "Canvas"; }));
}

// A layer canvas stretched over a parent element, as the scene's UI layers are: its edges are
// the picture's edges, so a bar anchored to the top edge starts at the top of the screen.
TEST_F(CanvasDrawTest, AStretchedCanvasUnderAnElementKeepsItsEdgesOnThePicture) {
    GameObject* root = GameObject::Create("UIRoot");
    root->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    GameObject* layer = GameObject::Create("Layer");
    auto* layerRect = layer->AddComponent<RectTransform>();
    layerRect->SetParent(root->GetTransform(), false);
    layerRect->SetAnchorMin({0, 0});
    layerRect->SetAnchorMax({1, 1});
    layerRect->SetSizeDelta({0, 0});
    layer->AddComponent<Canvas>();
    layer->AddComponent<CanvasScaler>();
    auto* bar = Add<RectTransform>("TopBar", {0, -90}, {0, 180}, layerRect);
    bar->SetAnchorMin({0, 1});
    bar->SetAnchorMax({1, 1});
    engine_.RunFrame();

    const std::array<Vector3, 4> corners = bar->GetWorldCorners();
    // 100 reference pixels to the world unit: the picture's top edge is at y = 9.6.
    EXPECT_NEAR(corners[1].y, 9.6f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 7.8f, 1e-3f);
    EXPECT_NEAR(corners[0].x, -5.4f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 5.4f, 1e-3f);
}

TEST_F(CanvasDrawTest, OnlyChangedGraphicsAreRebuilt) {
    Image* still = Add<Image>("still", {-200, 0}, {100, 100});
    Image* fading = Add<Image>("fading", {200, 0}, {100, 100});
    Image* hidden = Add<Image>("hidden", {0, 300}, {100, 100});
    engine_.RunFrames(2);
    hidden->GetGameObject()->SetActive(false);
    const std::uint64_t before = UiStats::Counters().meshRebuilds;
    for (int frame = 0; frame < 5; ++frame) {
        fading->SetColor({1, 1, 1, 1 - 0.1f * static_cast<float>(frame + 1)});
        engine_.RunFrame();
    }
    EXPECT_EQ(still->RebuildCount(), 1);
    EXPECT_EQ(fading->RebuildCount(), 6);
    EXPECT_EQ(UiStats::Counters().meshRebuilds - before, 5u);

    still->GetRectTransform()->SetAnchoredPosition({-300, 0});  // moving needs no rebuild
    engine_.RunFrame();
    EXPECT_EQ(still->RebuildCount(), 1);
    still->GetRectTransform()->SetSizeDelta({120, 100});
    engine_.RunFrame();
    EXPECT_EQ(still->RebuildCount(), 2);
}

}  // namespace
}  // namespace engine::testing
