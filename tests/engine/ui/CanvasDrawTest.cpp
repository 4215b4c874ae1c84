#include <algorithm>

#include "UiTestFixture.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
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
