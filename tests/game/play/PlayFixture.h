#pragma once

// A headless engine with real physics, tweens, null audio and the framework's managers, over a
// small packed content tree: two level scenes with columns and "Target" volumes, and the bubble
// template. The playfield is built the way the game template lays it out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetWorker.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/tween/TweenSystem.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MsgDispatcher.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"
#include "game/RingController.h"
#include "tests/engine/assets/ContentFixture.h"

void RegisterPlayComponents();

namespace play_test {

inline const std::string kScenes = "Assets/AssetBundles/Game/GameScenes/";

// A level scene: one column anchor and one thin "Target" volume per x.
inline std::string LevelScene(const std::vector<float>& columnXs) {
    std::string children;
    for (float x : columnXs) {
        const std::string at = std::to_string(x);
        if (!children.empty()) {
            children += ",";
        }
        children += R"({"name": "Colum", "tag": "ColumAnchor",
                        "transform": {"localPosition": [)" +
                    at + R"(, -3, 0]}},
                       {"name": "Target", "tag": "Target",
                        "transform": {"localPosition": [)" +
                    at + R"(, -3, 0]},
                        "components": [{"class": "BoxCollider",
                                        "fields": {"isTrigger": true, "size": [0.3, 1, 1]}}]})";
    }
    return R"({"name": "Scene", "children": [)" + children + "]}";
}

inline constexpr const char* kBubble = R"({"name": "Bubble", "components": [
    {"class": "SpriteRenderer"}, {"class": "SphereCollider", "fields": {"radius": 0.2}},
    {"class": "Rigidbody"}, {"class": "Bubble"}]})";

// Records the messages of one number while it lives.
class MessageLog : public engine::Object, public BrixMsg::IMsgReceiver {
public:
    explicit MessageLog(int msgName) : msgName_(msgName) {
        BrixMsg::MsgDispatcher::RegisterLogicMsg(this, msgName_, BIND(this, &MessageLog::Heard));
    }
    ~MessageLog() override {
        BrixMsg::MsgDispatcher::UnRegisterLogicMsg(this, msgName_, BIND(this, &MessageLog::Heard));
    }
    void Heard(BrixMsg::IMsgParam* param) {
        auto* ring = dynamic_cast<BrixMsg::RingParam*>(param);
        rings.push_back(ring ? ring->ringObj.Get() : nullptr);
    }
    std::vector<engine::GameObject*> rings;

private:
    int msgName_;
};

class PlayTest : public ::testing::Test {
protected:
    // With `withAudio`, the game's real sounds and sound player come along.
    explicit PlayTest(bool withAudio = false) : tree_(wrt_test::ScratchFolder()) {
        RegisterComponents();
        if (withAudio) {
            CopyRealAudio();
        }
        tree_.Add(kScenes + "One.prefab", LevelScene({0.0f}))
            .Add(kScenes + "Two.prefab", LevelScene({-2.0f, 2.0f}))
            .Add("Assets/AssetBundles/Game/Bubble.prefab", kBubble);
        EXPECT_EQ(tree_.Pack().status, 0);
        engine::Application::SetDataPath(tree_.Data());
        engine::Application::SetPersistentDataPath(tree_.Content().parent_path() / "persistent");
        engine::SettingsStore::CloseDefault();
        engine::Debug::SetEchoToStderr(false);
        Brix_Framework::AppConfig::isVibrate = true;
        Brix_Framework::AppConfig::isGravityInduction = true;
    }
    ~PlayTest() override {
        engine::SettingsStore::CloseDefault();
        engine::Application::SetDataPath({});
        engine::Application::SetPersistentDataPath({});
        engine::Debug::SetEchoToStderr(true);
    }

    static void RegisterComponents() { RegisterAllComponents(); }

    // Frames, each after the asset worker has caught up, so loads land in a known frame.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::AssetWorker::Instance().WaitUntilIdle();
            engine_.RunFrame();
        }
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / kStep + 0.5f)); }

    GameConfig& Config() { return *GameConfig::Instance(); }

    // The game page's floor line, where the columns stand.
    static constexpr float kFloorY = -4.9f;

    // The game template's layout: a tank from x = -4.8 to 4.8, rings and scene parents.
    GameCore& MakeGame() {
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        camera->GetTransform()->SetPosition({0, 0, -10});

        engine::GameObject* game = engine::GameObject::Create("Game");
        core_ = game->AddComponent<GameCore>();
        core_->ringMat = std::make_shared<engine::Material>(*engine::DefaultMaterial());
        core_->ringPhyMat = {0.3f, 0.1f};
        core_->leftArea = Wall("leftArea", {-5.3f, 0, 0}, {1, 30, 2});
        core_->rightArea = Wall("rightArea", {5.3f, 0, 0}, {1, 30, 2});
        core_->upArea = Wall("upArea", {0, 10.1f, 0}, {12, 1, 2});
        core_->downArea = Wall("downArea", {0, -10.1f, 0}, {12, 1, 2});
        core_->ringContent = Child(game, "ringContent");
        core_->gameScene = Child(game, "gameScene");
        core_->SetGameArea({-4.8f, kFloorY}, {4.8f, kFloorY});
        return *core_;
    }

    // A level table handed over the way the logo page does it.
    void SendTable(int rows, const std::string& scene = "Two", double outer = 1.0,
                   double inner = 0.6, int rings = 3) {
        Config();  // a start-up manager: there before the logo page sends the table
        GameLevelConfigRoot table;
        for (int level = 1; level <= rows; ++level) {
            table.GameLevelConfig.push_back(
                {level, level == 1 ? 1 : rings, outer, inner, level == 1 ? "One" : scene});
        }
        BrixMsg::MsgDispatcher::SendLogicMsg(nullptr, BrixMsg::MsgName::MSG_GET_GAMELEVELCONFIG,
                                             &table);
    }

    // Starts the current level and runs until its rings are built.
    void StartLevel(int level) {
        Config().SetIsGuide(true);
        Config().SetCurGameLevel(level);
        core_->StartGame(*Config().GameLevelConfigData()->FindLevel(level), nullptr);
        RunFrames(4);
    }

    static constexpr float kStep = 0.02f;

    wrt_test::ContentTree tree_;
    engine::Engine engine_{{.simulatedClock = true, .frameStep = kStep}};
    engine::PhysicsWorld physics_{engine_};
    engine::AudioSystem audio_{engine_, engine::AudioSystem::CreateBackend(true)};
    engine::TweenSystem tweens_{engine_};
    GameCore* core_ = nullptr;

private:
    void CopyRealAudio() {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(WRT_SOURCE_DIR) / "content" / "Assets";
        const fs::path target = tree_.Content() / "Assets";
        fs::create_directories(target / "Resources");
        fs::create_directories(target / "AssetBundles");
        fs::copy(source / "AssetBundles" / "CommonAudio", target / "AssetBundles" / "CommonAudio",
                 fs::copy_options::recursive);
        fs::copy(source / "Resources" / "AudioItem.prefab", target / "Resources");
    }

    static engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* child = engine::GameObject::Create(name);
        child->GetTransform()->SetParent(parent->GetTransform(), false);
        return child;
    }
    engine::GameObject* Wall(const std::string& name, const engine::Vector3& at,
                             const engine::Vector3& size) {
        engine::GameObject* wall = engine::GameObject::Create(name);
        wall->GetTransform()->SetPosition(at);
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
        return wall;
    }
};

}  // namespace play_test
