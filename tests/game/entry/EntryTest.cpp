#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/entry/RingtossRun.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Level 1 from a fresh store: the guide's four steps (left jet, right jet, the gravity hint's
// next button, the target hint's end button), then the tilt steers the ring right, brakes it
// above the column and lets it sink onto it. The ring starts at the same place every run, and
// headless runs are frame-exact, so the same tilts land it every time.
const std::vector<std::string> kWinLevelOne = {
    "frames 30",     "press left_btn", "wait 0.5",          "press right_Btn", "wait 0.5",
    "press nextBtn", "wait 0.5",       "press endGuideBtn", "tilt 1 0",        "wait 2.7",
    "tilt -1 0",     "wait 0.7",       "tilt 0 -1",         "wait 8",
};

std::vector<std::string> With(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Whether `expected` occurs in `lines` in this order, other lines in between.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    auto next = lines.begin();
    for (const std::string& line : expected) {
        next = std::find(next, lines.end(), line);
        if (next == lines.end()) {
            return false;
        }
        ++next;
    }
    return true;
}

using EntryRunTest = RingtossRun;

TEST_F(EntryRunTest, CleanStartReachesLevelOneWithTheGuide) {
    std::vector<std::string> script;
    for (int frame = 1; frame <= 40; ++frame) {
        script.push_back("frames 1");
        script.push_back("dump f" + std::to_string(frame) + ".json");
    }
    ASSERT_EQ(Run(script), 0);

    const nlohmann::json last = Dump("f40.json");
    // LogTool is made by the sound manager's first load, inside its Init.
    EXPECT_THAT(last["managers"], ElementsAre("GameConfig", "AssetBundlesManager", "AudioManager",
                                              "LogTool", "UIManager", "GameObjectPool"));
    EXPECT_THAT(PageNames(last), ElementsAre("GameUIPage", "GuidePage"));
    EXPECT_EQ(last["level"]["current"], 1);
    EXPECT_EQ(last["level"]["guide"], false);
    EXPECT_EQ(last["gravity"], nlohmann::json::array({0.0, 0.1f, 0.0}));

    const std::vector<std::string> messages = LogMessages();
    EXPECT_TRUE(
        InOrder(messages,
                {"[Brix]  Start", "[Brix]  UIConfig 加载成功", "[Brix]  UI Loaded, name: LogoPage",
                 "[Brix]  GameLevelConfig 加载成功", "[Brix]  UI Loaded, name: GameUIPage"}))
        << ::testing::PrintToString(messages);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "[Brix]  Start"), 1);

    // The ring as it is built, before the water moves it.
    for (int frame = 1; frame <= 40; ++frame) {
        const nlohmann::json dump = Dump("f" + std::to_string(frame) + ".json");
        if (!dump["rings"].empty()) {
            ASSERT_EQ(dump["rings"].size(), 1u);
            EXPECT_FLOAT_EQ(dump["rings"][0]["position"][0].get<float>(), -4.0f);
            EXPECT_FLOAT_EQ(dump["rings"][0]["position"][1].get<float>(), 0.0f);
            return;
        }
    }
    ADD_FAILURE() << "no ring within 40 frames";
}

TEST_F(EntryRunTest, ScreenshotFolderIsEmptiedButKeptAndNeverMade) {
    ASSERT_EQ(Run({"frames 2", "quit"}), 0);
    EXPECT_FALSE(fs::exists(DataDir() / "CaptureScreen")) << "made by the start-up";

    fs::create_directories(DataDir() / "CaptureScreen" / "album");
    std::ofstream(DataDir() / "CaptureScreen" / "old.png") << "png";
    std::ofstream(DataDir() / "CaptureScreen" / "album" / "kept.png") << "png";
    ASSERT_EQ(Run({"frames 2", "quit"}), 0);
    EXPECT_TRUE(fs::is_directory(DataDir() / "CaptureScreen"));
    EXPECT_FALSE(fs::exists(DataDir() / "CaptureScreen" / "old.png"));
    EXPECT_TRUE(fs::exists(DataDir() / "CaptureScreen" / "album" / "kept.png"));
}

TEST_F(EntryRunTest, WinningLevelOneUnlocksLevelTwoForThisRunAndTheNext) {
    ASSERT_EQ(Run(With(kWinLevelOne,
                       {"dump won.json", "press next_Btn", "wait 1", "dump next.json", "quit"})),
              0);

    const nlohmann::json won = Dump("won.json");
    ASSERT_EQ(won["rings"].size(), 1u);
    EXPECT_EQ(won["rings"][0]["settled"], true);
    EXPECT_THAT(PageNames(won), Contains("GamePassPage"));
    EXPECT_THAT(PageNames(won), Not(Contains("GuidePage")));
    EXPECT_EQ(won["level"]["current"], 2);
    EXPECT_EQ(won["level"]["highest"], 2);
    EXPECT_EQ(won["level"]["gravityOn"], false);
    EXPECT_EQ(won["settings"]["CurGameLevel"], 2);
    EXPECT_EQ(won["settings"]["CurMaxLevel"], 2);
    EXPECT_EQ(won["settings"]["IsGuide"], 1);

    const nlohmann::json next = Dump("next.json");
    EXPECT_THAT(PageNames(next), Not(Contains("GamePassPage")));
    EXPECT_EQ(next["rings"].size(), 2u) << "level 2 has two rings";
    EXPECT_EQ(next["level"]["gravityOn"], true);

    ASSERT_EQ(Run({"wait 2", "dump second.json", "quit"}), 0);
    const nlohmann::json second = Dump("second.json");
    EXPECT_EQ(second["level"]["current"], 2);
    EXPECT_EQ(second["level"]["guide"], true);
    EXPECT_THAT(PageNames(second, false), Not(Contains("GuidePage")));
    EXPECT_EQ(second["rings"].size(), 2u);
}

TEST_F(EntryRunTest, SettingsChangedOnTheSettingsPageAreStoredAndReadBack) {
    ASSERT_EQ(Run({"wait 1", "press setting_btn", "wait 0.5", "press isVibrate", "press isGravity",
                   "frames 2", "dump changed.json", "press backBtn", "wait 0.5", "quit"}),
              0);
    const nlohmann::json changed = Dump("changed.json");
    EXPECT_THAT(PageNames(changed), Contains("GameSettingPage"));
    EXPECT_EQ(changed["settings"]["isVibrate"], 0);
    EXPECT_EQ(changed["settings"]["isGravityInduction"], 0);

    ASSERT_EQ(Run({"wait 1", "dump second.json", "quit"}), 0);
    const nlohmann::json second = Dump("second.json");
    EXPECT_EQ(second["settings"]["isVibrate"], 0);
    EXPECT_EQ(second["switches"]["vibrate"], false);
    EXPECT_EQ(second["switches"]["tiltSteering"], false);
}

TEST_F(EntryRunTest, KeyCPlaysTheClickAndAScriptMistakeFailsTheRun) {
    ASSERT_EQ(Run({"wait 1", "key C", "wait 1", "quit"}), 0);
    EXPECT_THAT(LogMessages(), Contains("Click Played"));

    EXPECT_EQ(Run({"wait 1", "press no_such_button", "quit"}), 1);
}

}  // namespace
