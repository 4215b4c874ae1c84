// The logo page's hand-over, the result page, the simulated advert, the level map and the
// settings page, each over the whole running game.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/audio/AudioItem.h"
#include "framework/core/MsgName.h"
#include "game/pages/GameLevelMapPage.h"
#include "game/pages/GamePassPage.h"
#include "game/pages/GameSettingPage.h"
#include "game/pages/LogoPage.h"
#include "game/pages/PassGameUIParam.h"
#include "game/pages/SimulationAD.h"
#include "tests/game/pages/GameFixture.h"

namespace pages_test {
namespace {

using BrixMsg::MsgName;

class PagesTest : public GameFixture {
protected:
    void SetUp() override { StartGame(); }

    static GameLevelConfigRoot Table(int levels) {
        GameLevelConfigRoot root;
        for (int level = 1; level <= levels; ++level) {
            root.GameLevelConfig.push_back({level, 1, 1.0, 0.6, "Scene01"});
        }
        return root;
    }
    static void HandOver(GameLevelConfigRoot table) {
        BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, MsgName::MSG_GET_GAMELEVELCONFIG, &table);
    }
};

TEST_F(PagesTest, LogoPageHandsOverTheLevelTableAndStaysRegisteredHidden) {
    auto* logo = Page<Brix_Framework::Game::LogoPage>("LogoPage");
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->PanelObj()->ActiveSelf());
    EXPECT_FLOAT_EQ(logo->loadingSlider->Value(), 1);
    ASSERT_NE(GameConfig::Instance()->GameLevelConfigData(), nullptr);
    EXPECT_GE(GameConfig::Instance()->GameLevelConfigData()->GameLevelConfig.size(), 24u);
    EXPECT_EQ(GameConfig::Instance()->GameLevelConfigData()->GameLevelConfig[0].ring_num, 1);
}

TEST(LogoPageUpdateTest, TheUpdateSizeIsWrittenInMegabytesAsAFloat) {
    using Brix_Framework::Game::LogoPage;
    EXPECT_EQ(LogoPage::UpdateSizeLine(1048576), "开始更新资源，大小：1m");
    EXPECT_EQ(LogoPage::UpdateSizeLine(1674730), "开始更新资源，大小：1.597147m");
    EXPECT_EQ(LogoPage::UpdateSizeLine(1536), "开始更新资源，大小：0.0014648438m");
}

TEST_F(PagesTest, AWinRaisesTheLevelAtOnceAndNextStartsIt) {
    const int last =
        static_cast<int>(GameConfig::Instance()->GameLevelConfigData()->GameLevelConfig.size());
    struct Case {
        int wonLevel;
        int nextLevel;
    };
    for (const Case c : {Case{4, 5}, Case{last, 1}}) {
        SCOPED_TRACE(c.wonLevel);
        GameConfig::Instance()->SetCurMaxLevel(c.wonLevel);
        GameConfig::Instance()->SetCurGameLevel(c.wonLevel);
        BusCounter next{MsgName::MSG_NEXT_LEVEL};
        auto* pass = Open<GamePassPage>("GamePassPage", std::make_shared<PassGameUIParam>(true));
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(GameConfig::Instance()->CurGameLevel(), c.nextLevel);
        EXPECT_TRUE(pass->successPage->ActiveSelf());
        EXPECT_FALSE(pass->failedPage->ActiveSelf());
        EXPECT_LT(pass->successPage->GetTransform()->LocalScale().x, 0.5f);
        RunSeconds(0.55);
        EXPECT_FLOAT_EQ(pass->successPage->GetTransform()->LocalScale().x, 1);

        pass->next_Btn->Click();
        EXPECT_EQ(next.Count(MsgName::MSG_NEXT_LEVEL), 1);
        EXPECT_EQ(Page("GamePassPage"), nullptr);
        engine_->RunFrames(3);
        EXPECT_EQ(GamePage()->gameCore->Config().level, c.nextLevel);
    }
}

TEST_F(PagesTest, ALostResultKeepsTheLevelAndItsButtonSendsNothing) {
    BusCounter next{MsgName::MSG_NEXT_LEVEL};
    auto* pass = Open<GamePassPage>("GamePassPage", std::make_shared<PassGameUIParam>(false));
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(GameConfig::Instance()->CurGameLevel(), 1);
    pass->EnterNext();
    EXPECT_EQ(next.Count(MsgName::MSG_NEXT_LEVEL), 0);
}

TEST_F(PagesTest, AdvertsCountDownAndShowTheirButtonsInTime) {
    Open("AdsPage");
    auto* ad = engine::GameObject::Find("UIRoot/TopUI/AdsPage(Clone)/AdScreen");
    if (!ad) {
        ad = Page("AdsPage")->PanelObj()->GetTransform()->Find("AdScreen")->GetGameObject();
    }
    auto* screen = ad->GetComponent<Brix_Framework::SimulationAD>();
    ASSERT_NE(screen, nullptr);
    auto shown = [](const auto& control) { return control->GetGameObject()->ActiveInHierarchy(); };

    screen->ShowFullScreenVideoAD();
    engine_->RunFrame();
    EXPECT_EQ(screen->ad_Type_Text->GetText(), "Full Screen Video AD");
    EXPECT_EQ(screen->timeDown_Text->GetText(), "5");
    struct Step {
        double until;
        bool skip;
        bool close;
        const char* left;
    };
    double now = 0;
    for (const Step step : {Step{1.9, false, false, "4"}, Step{2.1, true, false, "3"},
                            Step{4.1, true, false, "1"}, Step{5.1, false, true, "0"}}) {
        SCOPED_TRACE(step.until);
        RunSeconds(step.until - now);
        now = step.until;
        EXPECT_EQ(shown(screen->skip_Btn), step.skip);
        EXPECT_EQ(shown(screen->close_Btn), step.close);
        EXPECT_EQ(screen->timeDown_Text->GetText(), step.left);
    }
    screen->close_Btn->Click();
    EXPECT_FALSE(ad->ActiveSelf());

    screen->ShowRewardVideoAD();
    EXPECT_EQ(screen->adType, "Reward Video AD");
    for (int second = 0; second < 6; ++second) {
        RunSeconds(1);
        EXPECT_FALSE(shown(screen->skip_Btn)) << second;
    }
    EXPECT_TRUE(shown(screen->close_Btn));
}

TEST_F(PagesTest, LevelMapShowsTheProgressAndChoosesAnOpenLevel) {
    HandOver(Table(5));
    GameConfig::Instance()->SetCurMaxLevel(3);
    GameConfig::Instance()->SetCurGameLevel(2);
    auto* map = Open<GameLevelMapPage>("GameLevelMapPage");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->items.size(), 5u);
    const LevelItemState expected[] = {LevelItemState::Unlock, LevelItemState::Current,
                                       LevelItemState::Unlock, LevelItemState::Lock,
                                       LevelItemState::Lock};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        MapItem& item = *map->items[static_cast<std::size_t>(i)];
        EXPECT_EQ(item.Level(), i + 1);
        EXPECT_EQ(item.level_text->GetText(), std::to_string(i + 1));
        EXPECT_EQ(item.m_LevelItemState, expected[i]);
        EXPECT_EQ(item.select_Btn->Interactable(), expected[i] == LevelItemState::Unlock);
        EXPECT_EQ(item.lockObj->ActiveSelf(), expected[i] == LevelItemState::Lock);
        EXPECT_EQ(item.curObj->ActiveSelf(), expected[i] == LevelItemState::Current);
        EXPECT_NEAR(item.level_text->GetColor().a,
                    expected[i] == LevelItemState::Lock ? 128 / 255.0f : 1, 1e-6);
    }
    BusCounter select{MsgName::MSG_SELECT_LEVEL};
    map->items[1]->select_Btn->Click();  // the current level: not wired
    EXPECT_EQ(select.Count(MsgName::MSG_SELECT_LEVEL), 0);

    // A tap on a locked level selects nothing; its lock jumps to say why.
    const engine::Transform* lock = map->items[3]->lockObj->GetTransform()->Find("Icon");
    ASSERT_NE(lock, nullptr);
    TapOn(*map->items[3]);
    EXPECT_EQ(select.Count(MsgName::MSG_SELECT_LEVEL), 0);
    EXPECT_GT(lock->LocalScale().x, 1.05f);
    engine_->RunFrames(30);
    EXPECT_FLOAT_EQ(lock->LocalScale().x, 1.0f);

    TapOn(*map->items[2]);
    EXPECT_EQ(select.levels, std::vector<int>{3});
    EXPECT_EQ(Page("GameLevelMapPage"), nullptr);
    engine_->RunFrames(3);
    EXPECT_EQ(GamePage()->gameCore->Config().level, 3);
}

TEST_F(PagesTest, AnEmptyLevelMapStillCloses) {
    HandOver(Table(0));
    auto* map = Open<GameLevelMapPage>("GameLevelMapPage");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->items.empty());
    map->return_Btn->Click();
    EXPECT_EQ(Page("GameLevelMapPage"), nullptr);
}

// The text of the settings page's value label named `name`.
std::string ShownValue(const GameSettingPage& page, const std::string& name) {
    const engine::Transform* label = page.GetTransform()->Find("Panel/" + name);
    return label ? label->GetGameObject()->GetComponent<engine::Text>()->GetText() : "(none)";
}

TEST_F(PagesTest, SettingsTakeEffectAreStoredAndResetRestoresThem) {
    Store().SetInt(GameConfig::GRAVITY_INDUCTION, 0);
    Brix_Framework::AppConfig::isGravityInduction = false;
    auto* page = Open<GameSettingPage>("GameSettingPage");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isGravity->IsOn());
    EXPECT_FALSE(Store().HasKey(GameConfig::BGM_VOLUM)) << "opening stores nothing";
    EXPECT_FALSE(Store().HasKey(GameConfig::VIBRATE));

    page->bgmSetting->SetValue(0.3f);
    EXPECT_FLOAT_EQ(Brix_Framework::AudioManager::bgmVolum, 0.3f);
    EXPECT_FLOAT_EQ(Store().GetFloat(GameConfig::BGM_VOLUM), 0.3f);
    auto& music = Brix_Framework::AudioManager::Instance()->CurrentBGM;
    ASSERT_FALSE(music.empty());
    for (const auto& [name, player] : music) {
        EXPECT_FLOAT_EQ(player->m_AudioSource->Volume(), 0.3f) << name;
    }
    page->audioSetting->SetValue(0.4f);
    page->isVibrate->SetIsOn(false);
    page->gravitySetting->SetValue(1.7f);
    EXPECT_EQ(Store().GetInt(GameConfig::VIBRATE, -1), 0);
    EXPECT_FALSE(Brix_Framework::AppConfig::isVibrate);
    EXPECT_FLOAT_EQ(GameConfig::Instance()->GravityValue(), 1.7f);
    engine_->RunFrames(1);
    EXPECT_EQ(ShownValue(*page, "bgmSettingValue"), "30%") << "each control shows its value";
    EXPECT_EQ(ShownValue(*page, "audioSettingValue"), "40%");
    EXPECT_EQ(ShownValue(*page, "isVibrateValue"), "Off");
    EXPECT_EQ(ShownValue(*page, "isGravityValue"), "Off");
    EXPECT_EQ(ShownValue(*page, "gravitySettingValue"), "1.7x");

    page->resetSetting->Click();
    EXPECT_FLOAT_EQ(Brix_Framework::AudioManager::bgmVolum, 1);
    EXPECT_FLOAT_EQ(Brix_Framework::AudioManager::audioVolum, 1);
    EXPECT_TRUE(Brix_Framework::AppConfig::isVibrate);
    EXPECT_TRUE(Brix_Framework::AppConfig::isGravityInduction);
    EXPECT_FLOAT_EQ(GameConfig::Instance()->GravityValue(), 1);
    for (std::string_view key :
         {GameConfig::BGM_VOLUM, GameConfig::AUDIO_VOLUM, GameConfig::GRAVITY_VALUE}) {
        EXPECT_FLOAT_EQ(Store().GetFloat(key), 1) << key;
    }
    EXPECT_EQ(Store().GetInt(GameConfig::VIBRATE), 1);
    EXPECT_EQ(Store().GetInt(GameConfig::GRAVITY_INDUCTION), 1);
    EXPECT_FLOAT_EQ(page->bgmSetting->Value(), 1);
    EXPECT_FLOAT_EQ(page->audioSetting->Value(), 1);
    EXPECT_FLOAT_EQ(page->gravitySetting->Value(), 1);
    EXPECT_TRUE(page->isVibrate->IsOn());
    EXPECT_TRUE(page->isGravity->IsOn());

    page->backBtn->Click();
    EXPECT_EQ(Page("GameSettingPage"), nullptr);
}

}  // namespace
}  // namespace pages_test
