// GameConfig over the real settings store: defaults of a first run, what stored values mean,
// the level setter's unlocking and wrap-around, and the level table handed over on the bus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "engine/physics/Physics.h"
#include "framework/audio/AudioManager.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using Brix_Framework::AppConfig;
using Brix_Framework::AudioManager;
using play_test::PlayTest;
using ::testing::HasSubstr;

engine::SettingsStore& Store() {
    return engine::SettingsStore::Default();
}

class GameConfigTest : public PlayTest {
protected:
    // A new GameConfig reads the store again, as the next start of the game would.
    GameConfig& Restart() {
        if (GameConfig::HaveInstance()) {
            engine::Destroy(GameConfig::Instance()->GetGameObject());
            RunFrames(1);
        }
        return Config();
    }
};

TEST_F(GameConfigTest, FirstRunStartsAtLevelOneWithEverythingOn) {
    AppConfig::isVibrate = false;
    AppConfig::isGravityInduction = false;
    AudioManager::bgmVolum = 0.3f;
    AudioManager::audioVolum = 0.3f;

    GameConfig& config = Restart();

    EXPECT_EQ(config.CurGameLevel(), 1);
    EXPECT_EQ(config.CurMaxLevel(), 1);
    EXPECT_FALSE(config.IsGuide());
    EXPECT_FALSE(config.IsEvaluate());
    EXPECT_FALSE(config.IsGravity());
    EXPECT_FLOAT_EQ(config.GravityValue(), 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::bgmVolum, 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::audioVolum, 1.0f);
    EXPECT_TRUE(AppConfig::isVibrate);
    EXPECT_TRUE(AppConfig::isGravityInduction);
    EXPECT_EQ(config.GameLevelConfigData(), nullptr);
}

TEST_F(GameConfigTest, StoredValuesAreReadAtStart) {
    Store().SetInt("CurGameLevel", 4);
    Store().SetInt("CurMaxLevel", 7);
    Store().SetFloat("BgmVolum", 0.25f);
    Store().SetFloat("AudioVolum", 0.5f);
    Store().SetFloat("GravityValue", 1.5f);

    GameConfig& config = Restart();

    EXPECT_EQ(config.CurGameLevel(), 4);
    EXPECT_EQ(config.CurMaxLevel(), 7);
    EXPECT_FLOAT_EQ(AudioManager::bgmVolum, 0.25f);
    EXPECT_FLOAT_EQ(AudioManager::audioVolum, 0.5f);
    EXPECT_FLOAT_EQ(config.GravityValue(), 1.5f);
}

// Switches are on unless something other than 1 is stored; flags are set only by a stored 1.
// A damaged or edited store: sliders come back within the settings page's ranges.
TEST_F(GameConfigTest, StoredSliderValuesAreHeldToTheirRanges) {
    Store().SetFloat("BgmVolum", 1e30f);
    Store().SetFloat("AudioVolum", -3.0f);
    Store().SetFloat("GravityValue", std::numeric_limits<float>::infinity());
    Restart();
    EXPECT_FLOAT_EQ(AudioManager::bgmVolum, 1.0f);
    EXPECT_FLOAT_EQ(AudioManager::audioVolum, 0.0f);
    EXPECT_FLOAT_EQ(Config().GravityValue(), 2.0f);

    Store().SetFloat("GravityValue", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Restart().GravityValue(), 1.0f);
}

// Levels the table lacks would leave an empty tank; the next start plays level 1 and says why.
TEST_F(GameConfigTest, AStoredLevelOutsideTheTableStartsLevelOne) {
    for (const int stored : {0, -4, 31}) {
        SCOPED_TRACE(stored);
        Store().SetInt("CurGameLevel", stored);
        Restart();
        testsupport::LogCapture log;
        SendTable(30);
        EXPECT_EQ(Config().CurGameLevel(), 1);
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_THAT(log.Warnings().front(), HasSubstr(std::to_string(stored)));
    }
    Store().SetInt("CurGameLevel", 30);
    Restart();
    SendTable(30);
    EXPECT_EQ(Config().CurGameLevel(), 30);
}

TEST_F(GameConfigTest, OnlyAStoredOneMeansYes) {
    struct Case {
        int stored;
        bool switchOn;
        bool flagSet;
    };
    for (const Case& c : {Case{1, true, true}, Case{0, false, false}, Case{2, false, false}}) {
        SCOPED_TRACE(c.stored);
        Store().SetInt("isVibrate", c.stored);
        Store().SetInt("isGravityInduction", c.stored);
        Store().SetInt("IsGuide", c.stored);
        Store().SetInt("IsEvaluate", c.stored);

        GameConfig& config = Restart();

        EXPECT_EQ(AppConfig::isVibrate, c.switchOn);
        EXPECT_EQ(AppConfig::isGravityInduction, c.switchOn);
        EXPECT_EQ(config.IsGuide(), c.flagSet);
        EXPECT_EQ(config.IsEvaluate(), c.flagSet);
    }
}

TEST_F(GameConfigTest, ClearingTheGuideOrRatingFlagKeepsTheStoredOne) {
    Config().SetIsGuide(true);
    Config().SetIsEvaluate(true);
    Config().SetIsGuide(false);
    Config().SetIsEvaluate(false);
    EXPECT_FALSE(Config().IsGuide());

    GameConfig& config = Restart();

    EXPECT_TRUE(config.IsGuide());
    EXPECT_TRUE(config.IsEvaluate());
}

TEST_F(GameConfigTest, LevelSetterUnlocksAndWrapsAfterTheLastLevel) {
    struct Case {
        int maxBefore;
        int set;
        int level;
        int maxAfter;
    };
    const Case cases[] = {
        {5, 3, 3, 5},     // replaying an unlocked level leaves the progress alone
        {5, 6, 6, 6},     // the next level unlocks it
        {5, 5, 5, 5},     //
        {9, 10, 10, 10},  // the last level
        {10, 11, 1, 10},  // beyond the last: every level done, back to the first
    };
    SendTable(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Config().SetCurMaxLevel(c.maxBefore);

        Config().SetCurGameLevel(c.set);

        EXPECT_EQ(Config().CurGameLevel(), c.level);
        EXPECT_EQ(Config().CurMaxLevel(), c.maxAfter);
        EXPECT_EQ(Store().GetInt("CurGameLevel"), c.level);
        EXPECT_EQ(Store().GetInt("CurMaxLevel"), c.maxAfter);
    }
}

TEST_F(GameConfigTest, GravityModeSwitchesTheWorldsGravity) {
    Config().SetIsGravity(true);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vector3(0, 0.1f, 0));
    Config().SetIsGravity(false);
    EXPECT_EQ(engine::Physics::Gravity(), engine::Vector3(0, 0, 0));
    EXPECT_FALSE(Store().HasKey("isGravity"));
}

TEST_F(GameConfigTest, LevelTableArrivesOnTheBusAndAnotherPayloadClearsIt) {
    SendTable(3);
    ASSERT_NE(Config().GameLevelConfigData(), nullptr);
    EXPECT_EQ(Config().GameLevelConfigData()->GameLevelConfig.size(), 3u);

    BrixMsg::MsgParamInt other;
    BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, BrixMsg::MsgName::MSG_GET_GAMELEVELCONFIG,
                                         &other);

    EXPECT_EQ(Config().GameLevelConfigData(), nullptr);
}

TEST(GameLevelConfigRootTest, MapsTheBareArrayOfTheTableFile) {
    const GameLevelConfigRoot table = GameLevelConfigRoot::FromLevelTableText(R"([
        {"level": 1, "ring_num": 1, "ring_out_radius": 1, "ring_in_radius": 0.6,
         "colum_name": "Level1"},
        {"level": 2, "ring_num": 3, "ring_out_radius": 0.9, "ring_in_radius": 0.55,
         "colum_name": "Level2", "comment": "ignored"}])");

    ASSERT_EQ(table.GameLevelConfig.size(), 2u);
    const GameLevelConfig* second = table.FindLevel(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ring_num, 3);
    EXPECT_DOUBLE_EQ(second->ring_out_radius, 0.9);
    EXPECT_DOUBLE_EQ(second->ring_in_radius, 0.55);
    EXPECT_EQ(second->colum_name, "Level2");
    EXPECT_DOUBLE_EQ(table.FindLevel(1)->ring_out_radius, 1.0);
    EXPECT_EQ(table.FindLevel(3), nullptr);
}

// A row that cannot be played is left out with an error naming its level; the rest stay.
TEST(GameLevelConfigRootTest, RowsThatCannotBePlayedAreLeftOut) {
    const struct {
        const char* row;
        const char* problem;
    } cases[] = {
        {R"("ring_num": 2000000000, "ring_out_radius": 1, "ring_in_radius": 0.6)",
         "2000000000 rings"},
        {R"("ring_num": 0, "ring_out_radius": 1, "ring_in_radius": 0.6)", "0 rings"},
        {R"("ring_num": 21, "ring_out_radius": 1, "ring_in_radius": 0.6)", "the 20 a level"},
        {R"("ring_num": 2, "ring_out_radius": 0.5, "ring_in_radius": 0.6)", "inner < outer"},
        {R"("ring_num": 2, "ring_out_radius": 1, "ring_in_radius": 0)", "inner < outer"},
        {R"("ring_num": 2, "ring_out_radius": -1, "ring_in_radius": -2)", "inner < outer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        testsupport::LogCapture log;
        const GameLevelConfigRoot table = GameLevelConfigRoot::FromLevelTableText(
            std::string(R"([{"level": 1, "ring_num": 1, "ring_out_radius": 1, "ring_in_radius": 0.6,
                "colum_name": "One"}, {"level": 2, "colum_name": "Two", )") +
            c.row + "}]");
        EXPECT_NE(table.FindLevel(1), nullptr);
        EXPECT_EQ(table.FindLevel(2), nullptr);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_THAT(log.Errors().front(), HasSubstr("level 2: "));
        EXPECT_THAT(log.Errors().front(), HasSubstr(c.problem));
    }
}

TEST(GameLevelConfigRootTest, TextThatDoesNotMapThrows) {
    for (const char* text : {R"({"level": 1})", R"([{"level": "one"}])", "[{"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(GameLevelConfigRoot::FromLevelTableText(text), std::exception);
    }
}

}  // namespace
