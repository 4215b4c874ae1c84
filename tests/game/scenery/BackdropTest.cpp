// The first scene's backdrop: what it shows at start, the first level announcement that changes
// nothing, and the caption and cross-fade of each later one. The shipped backdrop leaves the
// caption to the game page's top bar, so these cases give it one of their own.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "game/GameBgImg.h"
#include "game/GameConfig.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace scenery_test {
namespace {

class BackdropTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        engine::GameObject* backdrop = PlaceFromFirstScene("Backdrop");
        ASSERT_NE(backdrop, nullptr);
        background_ = backdrop->GetComponent<GameBgImg>();
        ASSERT_NE(background_, nullptr);
        ASSERT_TRUE(background_->img_di && background_->bg_Img && background_->environment);
        ASSERT_FALSE(background_->level) << "one caption only: the game page's";
        ASSERT_GE(background_->bgList.size(), 4u);
        engine::GameObject* caption = engine::GameObject::Create("level");
        caption->SetActive(false);
        background_->level = caption->AddComponent<engine::Text>();
    }

    bool IsPicture(const std::shared_ptr<engine::Sprite>& sprite) const {
        const auto& list = background_->bgList;
        return sprite && std::find(list.begin(), list.end(), sprite) != list.end();
    }

    static void AnnounceLevel() {
        BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, BrixMsg::MsgName::MSG_LEVEL_UPDATE);
    }

    engine::Image& Upper() const { return *background_->bg_Img; }
    engine::Image& Lower() const { return *background_->img_di; }
    engine::Text& Caption() const { return *background_->level; }

    GameBgImg* background_ = nullptr;
};

TEST_F(BackdropTest, StartFadesInARandomPictureAndSwitchesTheScenery) {
    EXPECT_FALSE(background_->environment->ActiveSelf());
    engine_.RunFrame();
    EXPECT_TRUE(background_->isinit);
    EXPECT_TRUE(background_->environment->ActiveSelf());
    EXPECT_TRUE(IsPicture(Upper().GetSprite()));
    RunSeconds(GameBgImg::kFadeSeconds + 0.05);
    EXPECT_FLOAT_EQ(Upper().GetColor().a, 1);
    EXPECT_FLOAT_EQ(Lower().GetColor().a, 1);
    EXPECT_FALSE(Caption().GetGameObject()->ActiveSelf());
}

TEST_F(BackdropTest, FirstLevelAnnouncementChangesNothingOnScreen) {
    RunSeconds(1);
    const auto picture = Upper().GetSprite();
    const auto lowerPicture = Lower().GetSprite();
    AnnounceLevel();
    RunSeconds(1.5);
    EXPECT_FALSE(background_->isinit);
    EXPECT_FALSE(Caption().GetGameObject()->ActiveSelf());
    EXPECT_EQ(Upper().GetSprite(), picture);
    EXPECT_EQ(Lower().GetSprite(), lowerPicture);
    EXPECT_FLOAT_EQ(Upper().GetColor().a, 1);
}

TEST_F(BackdropTest, LaterAnnouncementsShowTheLevelAndCrossFadeToANewPicture) {
    RunSeconds(1);
    AnnounceLevel();
    GameConfig::Instance()->SetCurGameLevel(3);
    const auto oldPicture = Upper().GetSprite();

    AnnounceLevel();
    EXPECT_TRUE(Caption().GetGameObject()->ActiveSelf());
    EXPECT_EQ(Caption().GetText(), "Level 3");
    EXPECT_EQ(Lower().GetSprite(), oldPicture) << "the old picture stays underneath";

    RunSeconds(GameBgImg::kFadeSeconds + 0.05);
    // The new picture has just been put on and is fading in over the old one.
    EXPECT_TRUE(IsPicture(Upper().GetSprite()));
    EXPECT_LT(Upper().GetColor().a, 0.5f);
    RunSeconds(GameBgImg::kFadeSeconds);
    EXPECT_FLOAT_EQ(Upper().GetColor().a, 1);

    GameConfig::Instance()->SetCurGameLevel(4);
    AnnounceLevel();
    EXPECT_EQ(Caption().GetText(), "Level 4");
}

}  // namespace
}  // namespace scenery_test
