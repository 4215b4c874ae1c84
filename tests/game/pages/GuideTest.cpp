// The guide's four steps over the running game, and the hollow mask's hole: its geometry, its
// rebuilds and the presses it lets through.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/InputFeed.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/MsgName.h"
#include "game/pages/GuidePage.h"
#include "game/pages/HollowOutMask.h"
#include "tests/game/pages/GameFixture.h"

namespace pages_test {
namespace {

using BrixMsg::MsgName;

class GuideTest : public GameFixture {
protected:
    void SetUp() override {
        StartGame(/*guideDone=*/false);
        engine_->RunUntil([] { return Page("GuidePage") != nullptr; }, 60);
    }
    static GuidePage* Guide() { return Page<GuidePage>("GuidePage"); }
    static bool Shown(const engine::Ref<engine::GameObject>& hint) { return hint->ActiveSelf(); }
};

TEST_F(GuideTest, LeadsThroughTheFourStepsAndRecordsTheEnd) {
    GuidePage* guide = Guide();
    ASSERT_NE(guide, nullptr) << "level 1 opens the guide on a first run";
    GameUIPage* game = GamePage();
    EXPECT_TRUE(Shown(guide->left_guide));
    EXPECT_EQ(guide->guideMask->Target(), game->left_btn->GetGameObject()->GetTransform());

    BusCounter presses{MsgName::MSG_LEFT_BUTTON, MsgName::MSG_RIGHT_BUTTON};
    TapOn(*game->setting_btn);
    EXPECT_EQ(Page("GameSettingPage"), nullptr) << "the mask takes presses outside its hole";
    TapOn(*game->right_Btn);
    EXPECT_EQ(presses.Count(MsgName::MSG_RIGHT_BUTTON), 0);

    TapOn(*game->left_btn);
    EXPECT_EQ(presses.Count(MsgName::MSG_LEFT_BUTTON), 1) << "the jet fires as usual";
    EXPECT_FALSE(Shown(guide->left_guide));
    EXPECT_TRUE(Shown(guide->right_guide));
    EXPECT_EQ(guide->guideMask->Target(), game->right_Btn->GetGameObject()->GetTransform());

    engine::InputFeed::KeyPress(engine::KeyCode::A);
    engine_->RunFrames(2);
    EXPECT_EQ(presses.Count(MsgName::MSG_LEFT_BUTTON), 1) << "keys are held back by the mask too";

    TapOn(*game->right_Btn);
    EXPECT_EQ(presses.Count(MsgName::MSG_RIGHT_BUTTON), 1);
    EXPECT_TRUE(Shown(guide->gravityGuide));
    EXPECT_EQ(guide->guideMask->Target(), nullptr);
    TapOn(*game->left_btn);
    EXPECT_EQ(presses.Count(MsgName::MSG_LEFT_BUTTON), 1) << "without a hole the mask takes all";

    TapOn(*guide->nextBtn);
    EXPECT_FALSE(Shown(guide->gravityGuide));
    EXPECT_TRUE(Shown(guide->targetGuide));
    TapOn(*guide->endGuideBtn);
    EXPECT_EQ(Page("GuidePage"), nullptr);
    EXPECT_EQ(Store().GetInt(GameConfig::IS_GUIDE), 1);
    engine_->RunFrames(2);
    EXPECT_EQ(game->left_btn->onClick.ListenerCount(), 1) << "the guide's handlers are removed";

    GameConfig::Instance()->SetCurGameLevel(1);
    BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_NEXT_LEVEL);
    engine_->RunFrames(10);
    EXPECT_EQ(Page("GuidePage"), nullptr) << "a finished guide does not come again";

    UI().OpenUI("GuidePage");
    engine_->RunFrames(3);
    ASSERT_NE(Guide(), nullptr) << "opened again (as from the help page) it starts over";
    EXPECT_TRUE(Shown(Guide()->left_guide));
}

TEST_F(GuideTest, AnElementWithoutRectangleIsReportedAndKeepsTheHole) {
    GuidePage* guide = Guide();
    ASSERT_NE(guide, nullptr);
    engine::GameObject* plain = engine_->GetScene().CreateGameObject("Plain");
    guide->SetGuideMask(plain->GetTransform());
    EXPECT_EQ(guide->guideMask->Target(), GamePage()->left_btn->GetGameObject()->GetTransform());
}

// The mask alone, on a bare engine: a 1080 x 1920 mask with its pivot in the middle.
class HollowOutMaskTest : public ::testing::Test {
protected:
    HollowOutMaskTest() {
        engine::GameObject* object = engine_.GetScene().CreateGameObject("Mask");
        Layout(*object->AddComponent<engine::RectTransform>(), {0, 0}, {1080, 1920});
        mask_ = object->AddComponent<HollowOutMask>();
        engine::GameObject* target = engine_.GetScene().CreateGameObject("Target");
        target->GetTransform()->SetParent(object->GetTransform(), false);
        target_ = target->AddComponent<engine::RectTransform>();
        Layout(*target_, {0, 0}, {100, 50});
    }
    static void Layout(engine::RectTransform& rect, engine::Vector2 position,
                       engine::Vector2 size) {
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
    }
    static std::vector<engine::Vector2> Positions(const engine::UiMesh& mesh) {
        std::vector<engine::Vector2> positions;
        for (const auto& vertex : mesh.Vertices()) {
            positions.push_back({vertex.position.x, vertex.position.y});
        }
        return positions;
    }

    engine::Engine engine_{engine::EngineOptions{.simulatedClock = true}};
    HollowOutMask* mask_ = nullptr;
    engine::RectTransform* target_ = nullptr;
};

TEST_F(HollowOutMaskTest, CutsAHoleOfEightTrianglesAroundTheTarget) {
    mask_->SetTarget(target_);
    EXPECT_EQ(mask_->TargetMin(), engine::Vector3(-50, -25, 0));
    EXPECT_EQ(mask_->TargetMax(), engine::Vector3(50, 25, 0));
    const engine::UiMesh& mesh = mask_->Mesh();
    EXPECT_EQ(mesh.TriangleCount(), 8);
    const std::vector<engine::Vector2> expected{{-540, 960}, {540, 960}, {540, -960}, {-540, -960},
                                                {-50, 25},   {50, 25},   {50, -25},   {-50, -25}};
    EXPECT_EQ(Positions(mesh), expected);
    EXPECT_EQ(mesh.Indices(), (std::vector<std::uint32_t>{4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6,
                                                          6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4}));
}

TEST_F(HollowOutMaskTest, WithoutTargetCoversEverythingWithOneQuad) {
    mask_->SetTarget(nullptr);
    EXPECT_EQ(mask_->Mesh().VertexCount(), 4);
    EXPECT_EQ(mask_->Mesh().TriangleCount(), 2);
    EXPECT_TRUE(mask_->IsRaycastLocationValid({0, 0}));
}

TEST_F(HollowOutMaskTest, TheHoleFollowsAMovedTargetAndAStillOneCostsNoRebuild) {
    mask_->SetTarget(target_);
    mask_->Mesh();
    engine_.RunFrames(3);
    mask_->Mesh();
    const int rebuilds = mask_->RebuildCount();
    engine_.RunFrames(3);
    mask_->Mesh();
    EXPECT_EQ(mask_->RebuildCount(), rebuilds);

    target_->SetAnchoredPosition({200, 100});
    engine_.RunFrame();
    EXPECT_EQ(mask_->TargetMin(), engine::Vector3(150, 75, 0));
    mask_->Mesh();
    EXPECT_EQ(mask_->RebuildCount(), rebuilds + 1);
}

}  // namespace
}  // namespace pages_test
