#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Material.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/core/Timer.h"
#include "game/GameLevelConfig.h"

namespace engine {
class Prefab;
}
class Bubble;
class GameUIPage;
class RingController;

// Runs one level at a time on the game template: loads the level's scene, notes where its
// columns stand, builds the rings at free places, fires the water jets, counts the praise streak
// and wins the level once every ring sits on a column.
class GameCore : public engine::Component,
                 public BrixMsg::IMsgReceiver,
                 public BrixMsg::IMsgSender {
    WRT_COMPONENT(GameCore)
public:
    static constexpr int kSpheresPerRing = 30;
    static constexpr float kStreakSeconds = 20.0f;
    // Draws of a ring's place before the last one is taken as it is, so a crowded level still
    // starts.
    static constexpr int kMaxPlacementDraws = 1000;

    // Set by the template's author.
    std::shared_ptr<engine::Material> ringMat;
    engine::PhysicMaterial ringPhyMat;
    engine::Ref<engine::GameObject> leftArea;
    engine::Ref<engine::GameObject> rightArea;
    engine::Ref<engine::GameObject> upArea;
    engine::Ref<engine::GameObject> downArea;
    engine::Ref<engine::GameObject> ringContent;
    engine::Ref<engine::GameObject> gameScene;

    void Visit(engine::FieldVisitor& visitor) override;

    // The anchors' x are the tank's walls; the lower of their y is its floor, so the floor lies
    // above the page's button bar (never below the screen's bottom edge); the lid follows the
    // screen's top edge.
    void SetGameArea(engine::Vector2 _leftPos, engine::Vector2 _rightPos);
    void StartGame(const GameLevelConfig& _config, GameUIPage* _gameUIPage);
    void ResetGameData();
    // Takes away one ring that does not sit on a column; with none, nothing happens.
    void DeleteOneRing();
    void Success();

    // The praise word for a streak that has reached `continuity` rings before this one.
    static std::string_view PraiseWord(int continuity);

    // What the level looks like now, for pages, scripts and tests.
    std::vector<RingController*> Rings() const;
    const std::vector<engine::Vector2>& ColumPositions() const { return columPosList; }
    const std::vector<engine::Vector2>& RingStartPositions() const { return allRingPos; }
    const GameLevelConfig& Config() const { return config; }
    engine::GameObject* CurrentScene() const { return curScene.Get(); }
    const std::string& CurrentBgm() const { return curBgm; }
    int Continuity() const { return continuity; }
    engine::Vector2 BubblePosition(bool isLeft) const {
        return isLeft ? bubble_left_pos : bubble_right_pos;
    }
    engine::Vector2 ForceCentre(bool isLeft) const { return isLeft ? force_left : force_right; }

private:
    struct PlayMessage {
        int msgName;
        engine::Delegate<void(BrixMsg::IMsgParam*)> handler;
    };
    // The messages a level in play listens to, each with its handler.
    std::vector<PlayMessage> PlayMessages();

    void CreateGameScene();
    void SceneLoaded(int levelSerial, std::shared_ptr<engine::Asset> asset);
    engine::Coroutine CreateRingsNextFrame(int levelSerial);
    void GetColumPos();
    void CreateRingList();
    RingController* CreateRing();
    engine::Vector2 DrawRingPosition(float mid);
    bool JudgePos(engine::Vector2 _pos) const;
    void PlayBGM();
    void StopBGM();

    void LeftButton(BrixMsg::IMsgParam* obj);
    void RightButton(BrixMsg::IMsgParam* obj);
    void AddForce(bool isLeft);
    void CreateBubble(bool isLeft);
    void BubbleLoaded(bool isLeft, std::shared_ptr<engine::Asset> asset);
    engine::Coroutine InstanceBubble(bool isLeft);

    void RingEnter(BrixMsg::IMsgParam* obj);
    void RingExit(BrixMsg::IMsgParam* obj);
    void EndStreak();
    void StopEnterTimer();
    bool CheckSuccess() const;

    engine::Ref<GameUIPage> gameUIPage;
    engine::Vector2 force_left{0, 0};
    engine::Vector2 force_right{0, 0};
    engine::Vector2 bubble_left_pos{0, 0};
    engine::Vector2 bubble_right_pos{0, 0};
    std::optional<std::vector<engine::Ref<RingController>>> ringList;
    std::vector<engine::Vector2> columPosList;
    GameLevelConfig config;
    engine::Ref<Bubble> bubble_prefab;
    std::shared_ptr<engine::Prefab> bubbleTemplate;
    engine::Ref<engine::GameObject> curScene;
    std::vector<std::string> bgmName{"/bgm_1.ogg", "/bgm_2.mp3", "/bgm_3.mp3"};
    std::string curBgm;
    std::shared_ptr<Brix_Framework::Timer> enterTimer;
    int continuity = 0;
    std::vector<engine::Vector2> allRingPos;

    // Tells a scene or a ring build that arrives late from the level it was asked for.
    int levelSerial = 0;
    bool levelWon = false;
};
