#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

using Kind = DrawRecord::Kind;

// Overlay passes that change the pass list or leave their batcher in some state while the
// passes run.
class OverlayPassChangesTest : public testing::EngineTest {
protected:
    OverlayPassChangesTest() {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
    }

    std::vector<std::string> OverlaysDrawn() const {
        std::vector<std::string> names;
        for (const DrawRecord& draw : renders_.LastFrameDraws()) {
            if (draw.kind == Kind::Overlay) {
                names.push_back(draw.name);
            }
        }
        return names;
    }

    RenderSystem renders_{engine_, std::make_unique<NullRenderer>()};
};

TEST_F(OverlayPassChangesTest, ChangesMadeByAPassTakeEffectWhenTheRunIsOver) {
    int laterRuns = 0;
    int addedRuns = 0;
    const int later = renders_.AddOverlayPass(20, "Later", [&](OverlayContext&) { ++laterRuns; });
    int first = 0;
    first = renders_.AddOverlayPass(10, "First", [&](OverlayContext&) {
        renders_.RemoveOverlayPass(first);  // its own callback is running
        renders_.RemoveOverlayPass(later);
        renders_.AddOverlayPass(0, "Added", [&](OverlayContext&) { ++addedRuns; });
    });

    engine_.RunFrame();
    EXPECT_EQ(OverlaysDrawn(), (std::vector<std::string>{"First", "Later"}))
        << "the run goes over the passes there were when it began";
    EXPECT_EQ(laterRuns, 1);
    EXPECT_EQ(addedRuns, 0);

    engine_.RunFrame();
    EXPECT_EQ(OverlaysDrawn(), (std::vector<std::string>{"Added"}));
    EXPECT_EQ(laterRuns, 1);
    EXPECT_EQ(addedRuns, 1);
}

TEST_F(OverlayPassChangesTest, APassAddedAndRemovedInTheSameRunNeverRuns) {
    int strayRuns = 0;
    renders_.AddOverlayPass(0, "Once", [&](OverlayContext&) {
        const int stray =
            renders_.AddOverlayPass(5, "Stray", [&](OverlayContext&) { ++strayRuns; });
        renders_.RemoveOverlayPass(stray);
    });
    engine_.RunFrames(2);
    EXPECT_EQ(strayRuns, 0);
    EXPECT_EQ(OverlaysDrawn(), (std::vector<std::string>{"Once"}));
}

TEST_F(OverlayPassChangesTest, EachPassGetsABatcherWithNoClipNothingPendingAndNoBatchesCounted) {
    Vertex2D corner;
    renders_.AddOverlayPass(0, "Clipping", [&](OverlayContext& context) {
        context.batcher.SetClip(IntRect{0, 0, 10, 10});
        context.batcher.DrawQuad(nullptr, {corner, corner, corner, corner});
    });
    std::optional<IntRect> clipSeen = IntRect{};
    int countSeen = -1;
    renders_.AddOverlayPass(1, "Next", [&](OverlayContext& context) {
        clipSeen = context.batcher.Clip();
        countSeen = context.batcher.SubmittedBatches();
    });

    engine_.RunFrame();
    EXPECT_EQ(clipSeen, std::nullopt);
    EXPECT_EQ(countSeen, 0);
    const std::vector<DrawRecord>& draws = renders_.LastFrameDraws();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[draws.size() - 2].count, 1) << "the clipped quad went out with its own pass";
    EXPECT_EQ(draws.back().count, 0) << "nothing of it was left to the next pass";
}

}  // namespace
}  // namespace engine
