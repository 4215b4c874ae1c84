// The facade's default flow: replay order through the virtual steps, the win message, and a
// capture where the renderer has no picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "game/GameFacade.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace scenery_test {
namespace {

// Records the steps the base class calls through the virtual table.
class RecordingFacade : public GameFacade {
    WRT_COMPONENT(RecordingFacade)
public:
    std::vector<std::string> steps;

    void StartGame(std::optional<GameLevelConfig> _config) override {
        steps.push_back(_config ? "StartGame " + std::to_string(_config->level) : "StartGame none");
        GameFacade::StartGame(std::move(_config));
    }
    void GameFinish() override { steps.push_back("GameFinish"); }
};

class WinListener : public engine::Object, public BrixMsg::IMsgReceiver {
public:
    int heard = 0;
    void OnSuccess(BrixMsg::IMsgParam*) { ++heard; }
};

using GameFacadeTest = SceneryTest;

TEST_F(GameFacadeTest, ReplayFinishesThenStartsTheSameRowAgain) {
    struct Case {
        std::optional<int> startedLevel;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {std::nullopt, {"GameFinish", "StartGame none"}},
        {4, {"StartGame 4", "GameFinish", "StartGame 4"}},
    };
    for (const Case& c : cases) {
        auto* facade = engine::GameObject::Create("game")->AddComponent<RecordingFacade>();
        if (c.startedLevel) {
            GameLevelConfig row;
            row.level = *c.startedLevel;
            facade->StartGame(row);
        }
        facade->Replay();
        EXPECT_EQ(facade->steps, c.steps);
        EXPECT_TRUE(facade->IsReplay());
        EXPECT_EQ(facade->CurLevelConfig().has_value(), c.startedLevel.has_value());
    }
}

TEST_F(GameFacadeTest, SuccessAnnouncesTheWinAndEndsTheReplay) {
    WinListener listener;
    BrixMsg::MsgDispatcher::RegisterLogicMsg(&listener, BrixMsg::MsgName::MSG_GAME_SUCCESS,
                                             BIND(&listener, &WinListener::OnSuccess));
    auto* facade = engine::GameObject::Create("game")->AddComponent<GameFacade>();
    facade->Replay();
    facade->Success();
    EXPECT_EQ(listener.heard, 1);
    EXPECT_FALSE(facade->IsReplay());
    facade->Failed();
    EXPECT_EQ(listener.heard, 1) << "a loss sends nothing";
    BrixMsg::MsgDispatcher::UnRegisterLogicMsg(&listener, BrixMsg::MsgName::MSG_GAME_SUCCESS,
                                               BIND(&listener, &WinListener::OnSuccess));
}

TEST_F(GameFacadeTest, CaptureWithoutAPictureWritesNothing) {
    auto* facade = engine::GameObject::Create("game")->AddComponent<GameFacade>();
    const fs::path folder = dataDir_ / "CaptureScreen";
    facade->StartCoroutine(facade->CaptureScreenshot(folder.string() + "/", "shot.png"));
    engine_.RunFrames(2);
    EXPECT_FALSE(fs::exists(folder / "shot.png"));
}

}  // namespace
}  // namespace scenery_test
