// The game page over the whole running game: level starts, praise images, jet buttons, the
// ring-removal button, the keys, and what its Dispose leaves behind.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "framework/core/MsgName.h"
#include "framework/core/MsgParams.h"
#include "tests/game/pages/GameFixture.h"

namespace pages_test {
namespace {

using BrixMsg::MsgDispatcher;
using BrixMsg::MsgName;

class GameUIPageTest : public GameFixture {
protected:
    void SetUp() override { StartGame(); }

    static int GameCoreCount() {
        return static_cast<int>(engine::Scene::Active()->FindObjectsOfType<GameCore>(true).size());
    }
    static void SelectLevel(int level) {
        BrixMsg::MsgParamInt param;
        param.SetParam(level);
        MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_SELECT_LEVEL, &param);
    }
    static engine::Image* Praise(const std::string& word) {
        for (const auto& image : GamePage()->niceImg) {
            if (image && image->GetGameObject()->Name() == word) {
                return image.Get();
            }
        }
        return nullptr;
    }
};

TEST_F(GameUIPageTest, StartsTheCurrentLevelOneFrameLaterOnTheOneGameObject) {
    GameUIPage* page = GamePage();
    GameCore* core = page->gameCore.Get();
    EXPECT_EQ(GameCoreCount(), 1);
    EXPECT_EQ(core->Config().level, 1);

    struct Case {
        const char* how;
        void (*request)();
        int expectedLevel;
    };
    const Case cases[] = {
        {"next level",
         [] {
             GameConfig::Instance()->SetCurGameLevel(2);
             MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_NEXT_LEVEL);
         },
         2},
        {"level choice", [] { SelectLevel(3); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        BusCounter updates{MsgName::MSG_LEVEL_UPDATE};
        c.request();
        EXPECT_EQ(GameConfig::Instance()->CurGameLevel(), c.expectedLevel);
        EXPECT_EQ(updates.Count(MsgName::MSG_LEVEL_UPDATE), 0) << "the start waits a frame";
        // A request made between frames is answered in the frame after the next one.
        engine_->RunFrames(2);
        EXPECT_EQ(updates.Count(MsgName::MSG_LEVEL_UPDATE), 1);
        EXPECT_EQ(page->curLevel, c.expectedLevel);
        EXPECT_EQ(core->Config().level, c.expectedLevel);
        engine_->RunFrames(10);
        EXPECT_EQ(updates.Count(MsgName::MSG_LEVEL_UPDATE), 1);
        EXPECT_EQ(page->gameCore.Get(), core) << "the game object is not loaded again";
        EXPECT_EQ(GameCoreCount(), 1);
    }
}

TEST_F(GameUIPageTest, PraiseFadesInHoldsAndFadesOutAndANewWordReplacesItAtOnce) {
    GamePage()->ShowMessaage("great");
    engine::Image* great = Praise("great");
    ASSERT_NE(great, nullptr);
    for (const char* word : {"nice", "awesome", "beautiful", "perfect"}) {
        EXPECT_FALSE(Praise(word)->GetGameObject()->ActiveSelf()) << word;
    }
    EXPECT_TRUE(great->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(great->GetColor().a, 0);
    RunSeconds(0.25);
    EXPECT_FLOAT_EQ(great->GetColor().a, 1);
    RunSeconds(0.75);  // 1 s

    GamePage()->ShowMessaage("perfect");
    engine::Image* perfect = Praise("perfect");
    EXPECT_FALSE(great->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(perfect->GetGameObject()->ActiveSelf());
    RunSeconds(1.9);  // 2.9 s: the old image's fade-out would have begun at 2 s
    EXPECT_FLOAT_EQ(perfect->GetColor().a, 1);
    RunSeconds(0.7);  // past 2.5 s of its own
    EXPECT_NEAR(perfect->GetColor().a, 0, 1e-4);
}

TEST_F(GameUIPageTest, AWordWithoutImageHidesEveryPraise) {
    GamePage()->ShowMessaage("nice");
    GamePage()->ShowMessaage("splendid");
    for (const auto& image : GamePage()->niceImg) {
        EXPECT_FALSE(image->GetGameObject()->ActiveSelf());
    }
}

TEST_F(GameUIPageTest, EachJetClickOrKeySendsOneMessageAndArrowsOnlyTilt) {
    BusCounter jets{MsgName::MSG_LEFT_BUTTON, MsgName::MSG_RIGHT_BUTTON};
    GamePage()->left_btn->Click();
    EXPECT_EQ(jets.Count(MsgName::MSG_LEFT_BUTTON), 1);
    TapOn(*GamePage()->right_Btn);
    EXPECT_EQ(jets.Count(MsgName::MSG_RIGHT_BUTTON), 1);

    engine::InputFeed::KeyPress(engine::KeyCode::A);
    engine_->RunFrames(2);
    EXPECT_EQ(jets.Count(MsgName::MSG_LEFT_BUTTON), 2);
    engine::InputFeed::KeyPress(engine::KeyCode::D);
    engine_->RunFrames(2);
    EXPECT_EQ(jets.Count(MsgName::MSG_RIGHT_BUTTON), 2);

    engine::InputFeed::KeyPress(engine::KeyCode::LeftArrow);
    engine::InputFeed::KeyPress(engine::KeyCode::RightArrow);
    engine_->RunFrames(2);
    EXPECT_EQ(jets.Count(MsgName::MSG_LEFT_BUTTON), 2) << "an arrow key tilts, it fires no jet";
    EXPECT_EQ(jets.Count(MsgName::MSG_RIGHT_BUTTON), 2);
}

TEST_F(GameUIPageTest, RingRemovalWorksOnlyWithoutAdvertsAndLooksDisabledMeanwhile) {
    GameCore* core = GamePage()->gameCore.Get();
    const std::size_t rings = core->Rings().size();
    GamePage()->delete_ring_btn->Click();
    engine_->RunFrames(2);
    EXPECT_EQ(core->Rings().size(), rings);
    EXPECT_FALSE(GamePage()->delete_ring_btn->Interactable());

    Brix_Framework::AppConfig::isHaveAds = false;
    engine_->RunFrames(1);
    EXPECT_TRUE(GamePage()->delete_ring_btn->Interactable());
    GamePage()->delete_ring_btn->Click();
    engine_->RunFrames(2);
    EXPECT_EQ(core->Rings().size(), rings - 1);
}

TEST_F(GameUIPageTest, TopButtonsOpenTheirPagesAndEscapePressesTheTopmostBackButton) {
    GamePage()->select_level_btn->Click();
    engine_->RunFrames(3);
    GamePage()->setting_btn->Click();
    engine_->RunFrames(3);
    ASSERT_NE(Page("GameLevelMapPage"), nullptr);
    ASSERT_NE(Page("GameSettingPage"), nullptr);

    engine::InputFeed::KeyPress(engine::KeyCode::Escape);
    engine_->RunFrames(2);
    EXPECT_EQ(Page("GameSettingPage"), nullptr) << "the page opened last lies on top";
    EXPECT_NE(Page("GameLevelMapPage"), nullptr);
    engine::InputFeed::KeyPress(engine::KeyCode::Escape);
    engine_->RunFrames(2);
    EXPECT_EQ(Page("GameLevelMapPage"), nullptr);

    GamePage()->help_btn->Click();
    engine_->RunFrames(3);
    ASSERT_NE(Page("HelpPage"), nullptr);
    engine::InputFeed::KeyPress(engine::KeyCode::Escape);
    engine_->RunFrames(2);
    EXPECT_EQ(Page("HelpPage"), nullptr) << "Escape presses the help page's back button";
}

TEST_F(GameUIPageTest, AfterDisposeNoneOfItsMessagesReachesThePage) {
    const engine::Ref<GameUIPage> page = GamePage();
    UI().CloseUI("GameUIPage");
    engine_->RunFrames(2);
    ASSERT_FALSE(page) << "the page has been destroyed and disposed";
    BusCounter updates{MsgName::MSG_LEVEL_UPDATE};
    SelectLevel(3);
    MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_NEXT_LEVEL);
    MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_REPLAY_LEVEL);
    MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_ADS_FINISH);
    engine_->RunFrames(3);
    EXPECT_EQ(GameConfig::Instance()->CurGameLevel(), 1);
    EXPECT_EQ(updates.Count(MsgName::MSG_LEVEL_UPDATE), 0);
}

}  // namespace
}  // namespace pages_test
