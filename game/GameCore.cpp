#include "game/GameCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/Prefab.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PrimitiveCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/AppConfig.h"
#include "framework/core/GameObjectPool.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/diag/LogTool.h"
#include "framework/res/AssetBundlesManager.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "game/Bubble.h"
#include "game/GameConfig.h"
#include "game/RingController.h"
#include "game/pages/GameUIPage.h"
#include "game/pages/PassGameUIParam.h"

using Brix_Framework::AppConfig;
using Brix_Framework::AssetBundlesManager;
using Brix_Framework::AudioManager;
using BrixMsg::MsgDispatcher;
using BrixMsg::MsgName;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr std::string_view kColumAnchorTag = "ColumAnchor";
constexpr std::string_view kBubblePoolKey = "bubble";

Vector3 PositionOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetTransform()->Position() : Vector3{0, 0, 0};
}

void MoveTo(const engine::Ref<engine::GameObject>& object, const Vector3& position) {
    if (object) {
        object->GetTransform()->SetPosition(position);
    }
}

// The engine's text form of a position: "(x.xx, y.yy, z.zz)".
std::string PositionText(const Vector3& position) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", position.x, position.y, position.z);
    return text;
}

std::string LevelSceneBundle() {
    return AppConfig::ResPath + "/Game/GameScenes";
}

std::string GameBundle() {
    return AppConfig::ResPath + "/Game";
}

}  // namespace

void GameCore::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("ringMat", ringMat);
    visitor.Field("ringPhyMat", ringPhyMat);
    visitor.Field("leftArea", leftArea);
    visitor.Field("rightArea", rightArea);
    visitor.Field("upArea", upArea);
    visitor.Field("downArea", downArea);
    visitor.Field("ringContent", ringContent);
    visitor.Field("gameScene", gameScene);
}

// ---- Level set-up ----------------------------------------------------------------------------

void GameCore::SetGameArea(Vector2 _leftPos, Vector2 _rightPos) {
    engine::Debug::Log(std::to_string(_leftPos.x));
    engine::Debug::Log(std::to_string(_rightPos.x));
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::Debug::LogWarning("GameCore.SetGameArea: no main camera, the tank keeps its size");
        return;
    }
    const float middle = static_cast<float>(engine::Screen::Width() / 2);
    const float top =
        camera->ScreenToWorldPoint({middle, static_cast<float>(engine::Screen::Height()), 0}).y;
    const float screenBottom = camera->ScreenToWorldPoint({middle, 0, 0}).y;
    const float bottom = std::max(screenBottom, std::min(_leftPos.y, _rightPos.y));

    MoveTo(leftArea, {_leftPos.x - 0.5f, PositionOf(leftArea).y, 0});
    MoveTo(rightArea, {_rightPos.x + 0.5f, PositionOf(rightArea).y, 0});
    MoveTo(upArea, {PositionOf(upArea).x, top + 0.5f, 0});
    MoveTo(downArea, {PositionOf(downArea).x, bottom - 0.5f, 0});

    const float base = bottom + 0.5f;
    bubble_left_pos = {_leftPos.x, base};
    force_left = {_leftPos.x - 1, base};
    bubble_right_pos = {_rightPos.x, base};
    force_right = {_rightPos.x + 1, base};
}

void GameCore::StartGame(const GameLevelConfig& _config, GameUIPage* _gameUIPage) {
    config = _config;
    const GameLevelConfigRoot* table = GameConfig::Instance()->GameLevelConfigData();
    const GameLevelConfig* first = table ? table->FindLevel(1) : nullptr;
    if (config.level < 1 && first) {
        // A page that found no row for its level still gets a level to play.
        engine::Debug::LogWarning("GameCore.StartGame: no level row given, playing level 1's row");
        config = *first;
    }
    gameUIPage = _gameUIPage;
    ResetGameData();
    ++levelSerial;
    levelWon = false;

    for (const PlayMessage& message : PlayMessages()) {
        MsgDispatcher::RegisterLogicMsg(this, message.msgName, message.handler);
    }

    GameConfig* settings = GameConfig::Instance();
    if (settings->CurGameLevel() == 1 && !settings->IsGuide()) {
        Brix_Framework::UIManager::Instance()->OpenUI(
            std::string(Brix_Framework::UIConst::UI_GUIDE_PAGE));
    }
    settings->SetIsGravity(true);
    CreateGameScene();
    PlayBGM();
}

std::vector<GameCore::PlayMessage> GameCore::PlayMessages() {
    return {{MsgName::MSG_LEFT_BUTTON, BIND(this, &GameCore::LeftButton)},
            {MsgName::MSG_RIGHT_BUTTON, BIND(this, &GameCore::RightButton)},
            {MsgName::MSG_RING_ENTER, BIND(this, &GameCore::RingEnter)},
            {MsgName::MSG_RING_EXIT, BIND(this, &GameCore::RingExit)}};
}

void GameCore::ResetGameData() {
    for (const PlayMessage& message : PlayMessages()) {
        MsgDispatcher::UnRegisterLogicMsg(this, message.msgName, message.handler);
    }
    if (ringList) {
        for (const engine::Ref<RingController>& ring : *ringList) {
            if (ring) {
                engine::Destroy(ring->GetGameObject());
            }
        }
        ringList->clear();
    }
    continuity = 0;
    StopEnterTimer();
    if (curScene) {
        engine::Destroy(curScene.Get());
    }
    curScene = nullptr;
}

void GameCore::CreateGameScene() {
    const std::string asset = LevelSceneBundle() + "/" + config.colum_name + ".prefab";
    engine::Ref<GameCore> self = this;
    const int serial = levelSerial;
    AssetBundlesManager::Instance()->LoadAsset(
        LevelSceneBundle(), asset, [self, serial](std::shared_ptr<engine::Asset> loaded) {
            if (GameCore* core = self.Get()) {
                core->SceneLoaded(serial, std::move(loaded));
            }
        });
}

void GameCore::SceneLoaded(int serial, std::shared_ptr<engine::Asset> asset) {
    const auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset);
    // A scene asked for by a level that has since been replaced is not placed.
    if (serial != levelSerial || !prefab || !prefab->Root()) {
        return;
    }
    engine::GameObject* scene =
        engine::Instantiate(*prefab->Root(), gameScene ? gameScene->GetTransform() : nullptr);
    engine::Transform* transform = scene->GetTransform();
    transform->SetLocalPosition({0, 0, 0});
    transform->SetLocalRotation({1, 0, 0, 0});
    transform->SetLocalScale({1, 1, 1});
    curScene = scene;
    GetColumPos();
    StartCoroutine(CreateRingsNextFrame(serial));
}

engine::Coroutine GameCore::CreateRingsNextFrame(int serial) {
    co_await engine::NextFrame{};
    if (serial == levelSerial) {
        CreateRingList();
    }
}

void GameCore::GetColumPos() {
    columPosList.clear();
    for (engine::GameObject* anchor : engine::GameObject::FindGameObjectsWithTag(kColumAnchorTag)) {
        const Vector3 position = anchor->GetTransform()->Position();
        engine::Debug::Log("柱子位置：" + PositionText(position));
        columPosList.push_back({position.x, position.y});
    }
}

void GameCore::CreateRingList() {
    ringList.emplace();
    allRingPos.clear();
    for (int i = 0; i < config.ring_num; ++i) {
        ringList->push_back(CreateRing());
    }
}

RingController* GameCore::CreateRing() {
    const float R = static_cast<float>(config.ring_out_radius);
    const float r = static_cast<float>(config.ring_in_radius);
    const float thickness = R - r;
    const float mid = R - thickness / 2;

    const Vector2 position =
        GameConfig::Instance()->CurGameLevel() == 1 ? Vector2{-4, 0} : DrawRingPosition(mid);
    allRingPos.push_back(position);
    engine::GameObject* ring = engine::GameObject::Create("Ring");
    ring->GetTransform()->SetParent(ringContent ? ringContent->GetTransform() : nullptr, false);
    ring->GetTransform()->SetPosition({position.x, position.y, 0});

    for (int i = 0; i < kSpheresPerRing; ++i) {
        engine::GameObject* sphere = engine::CreatePrimitive(engine::PrimitiveType::Sphere);
        engine::AddPrimitiveCollider(*sphere, engine::PrimitiveType::Sphere);
        engine::Transform* transform = sphere->GetTransform();
        transform->SetLocalScale({thickness, thickness, thickness});
        transform->SetParent(ring->GetTransform(), false);
        sphere->SetActive(true);
        const float angle = 12.0f * static_cast<float>(i) * engine::math::kDeg2Rad;
        transform->SetLocalPosition({mid * std::sin(angle), mid * std::cos(angle), 0});
        transform->SetLocalEulerAngles({0, 12.0f * static_cast<float>(i), 0});
        sphere->SetName("ring_sphere" + std::to_string(i));
        if (auto* collider = sphere->GetComponent<engine::SphereCollider>()) {
            collider->SetRadius(0.55f);
            collider->SetMaterial(ringPhyMat);
        }
        if (auto* renderer = sphere->GetComponent<engine::MeshRenderer>(); renderer && ringMat) {
            renderer->SetSharedMaterial(ringMat);
        }
    }

    auto* trigger = ring->AddComponent<engine::BoxCollider>();
    trigger->SetSize({2 * r, 2 * r, thickness / 2});
    trigger->SetTrigger(true);
    ring->AddComponent<engine::Rigidbody>()->SetConstraints(
        engine::RigidbodyConstraints::FreezePositionZ);
    return ring->AddComponent<RingController>();
}

Vector2 GameCore::DrawRingPosition(float mid) {
    const float left = PositionOf(leftArea).x + 1 + mid;
    const float right = PositionOf(rightArea).x - 1 - mid;
    Vector2 position{0, 0};
    for (int draw = 0; draw < kMaxPlacementDraws; ++draw) {
        position = {engine::Random::Range(left, right), engine::Random::Range(-4.5f, 2.0f)};
        if (JudgePos(position)) {
            return position;
        }
    }
    engine::Debug::LogWarning("GameCore.CreateRing: no free place after " +
                              std::to_string(kMaxPlacementDraws) + " draws, ring placed at " +
                              PositionText({position.x, position.y, 0}));
    return position;
}

bool GameCore::JudgePos(Vector2 _pos) const {
    const float R = static_cast<float>(config.ring_out_radius);
    for (const Vector2& p : allRingPos) {
        if (p.x - 2 * R < _pos.x && _pos.x < p.x + 2 * R && p.y - R < _pos.y && _pos.y < p.y + R) {
            return false;
        }
    }
    for (const Vector2& c : columPosList) {
        if (c.x - 1 < _pos.x && _pos.x < c.x + 1) {
            return false;
        }
    }
    return true;
}

void GameCore::DeleteOneRing() {
    if (!ringList) {
        return;
    }
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < ringList->size(); ++i) {
        if ((*ringList)[i] && !(*ringList)[i]->IsEnter()) {
            free.push_back(i);
        }
    }
    if (free.empty()) {
        return;
    }
    const std::size_t index = free[engine::Random::Range(0, static_cast<int>(free.size()))];
    engine::Destroy((*ringList)[index]->GetGameObject());
    ringList->erase(ringList->begin() + static_cast<std::ptrdiff_t>(index));
    if (CheckSuccess()) {
        Success();
    }
}

std::vector<RingController*> GameCore::Rings() const {
    std::vector<RingController*> rings;
    if (ringList) {
        for (const engine::Ref<RingController>& ring : *ringList) {
            if (ring) {
                rings.push_back(ring.Get());
            }
        }
    }
    return rings;
}

// ---- Music -----------------------------------------------------------------------------------

void GameCore::PlayBGM() {
    StopBGM();
    curBgm = bgmName[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(bgmName.size())))];
    const std::string archive = AudioManager::CommonAudioPath();
    AudioManager::Instance()->PlayBGM(archive, archive + curBgm, true, 1.0f);
}

void GameCore::StopBGM() {
    if (curBgm.empty()) {
        return;
    }
    engine::Debug::Log(curBgm);
    const std::size_t dot = curBgm.rfind('.');
    const std::string clipName =
        curBgm.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
    AudioManager::Instance()->StopAudio(clipName);
    curBgm.clear();
}

// ---- Water jets ------------------------------------------------------------------------------

void GameCore::LeftButton(BrixMsg::IMsgParam*) {
    AddForce(true);
}

void GameCore::RightButton(BrixMsg::IMsgParam*) {
    AddForce(false);
}

void GameCore::AddForce(bool isLeft) {
    const Vector2 c = isLeft ? force_left : force_right;
    AudioManager* audio = AudioManager::Instance();
    audio->PlayPreloadAudio("water", nullptr, 0.2f);
    audio->PlayPreloadAudio("btn", nullptr, 1.0f);
    if (AppConfig::isVibrate) {
        engine::Haptics::Selection();
    }
    for (RingController* ring : Rings()) {
        auto* body = ring->GetGameObject()->GetComponent<engine::Rigidbody>();
        if (!body) {
            continue;
        }
        // A ring on a column gets half the push, so a jet rarely knocks it off.
        const bool sits = ring->IsEnter();
        body->AddExplosionForce(sits ? 40.0f : 80.0f, {c.x, c.y, 0}, 20.0f, sits ? 3.0f : 6.0f,
                                engine::ForceMode::Force);
    }
    CreateBubble(isLeft);
}

void GameCore::CreateBubble(bool isLeft) {
    if (bubble_prefab) {
        StartCoroutine(InstanceBubble(isLeft));
        return;
    }
    engine::Ref<GameCore> self = this;
    AssetBundlesManager::Instance()->LoadAsset(
        GameBundle(), GameBundle() + "/Bubble.prefab",
        [self, isLeft](std::shared_ptr<engine::Asset> loaded) {
            if (GameCore* core = self.Get()) {
                core->BubbleLoaded(isLeft, std::move(loaded));
            }
        });
}

void GameCore::BubbleLoaded(bool isLeft, std::shared_ptr<engine::Asset> asset) {
    auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset);
    Bubble* bubble = prefab && prefab->Root() ? prefab->Root()->GetComponent<Bubble>() : nullptr;
    if (!bubble) {
        engine::Debug::LogWarning("GameCore: the bubble template has no Bubble, no bubbles rise");
        return;
    }
    bubbleTemplate = std::move(prefab);
    bubble_prefab = bubble;
    StartCoroutine(InstanceBubble(isLeft));
}

engine::Coroutine GameCore::InstanceBubble(bool isLeft) {
    const Vector2 p = isLeft ? bubble_left_pos : bubble_right_pos;
    const Vector2 c = isLeft ? force_left : force_right;
    for (int i = 0; i < 3; ++i) {
        if (!bubble_prefab) {
            co_return;
        }
        engine::GameObject* object = Brix_Framework::GameObjectPool::Instance()->CreateObject(
            kBubblePoolKey, bubble_prefab->GetGameObject(), GetTransform(), {p.x, p.y, 0},
            {0, 0, 0, 0});
        if (Bubble* bubble = object ? object->GetComponent<Bubble>() : nullptr) {
            bubble->AddForce(50, {c.x, c.y, 0}, 3, -0.3f, engine::ForceMode::Force);
        }
        co_await engine::WaitForSeconds{0.05f};
    }
}

// ---- Praise streak and success ---------------------------------------------------------------

std::string_view GameCore::PraiseWord(int continuity) {
    static constexpr std::string_view kWords[] = {"nice", "awesome", "beautiful", "great",
                                                  "perfect"};
    constexpr int kLast = static_cast<int>(std::size(kWords)) - 1;
    return kWords[std::clamp(continuity, 0, kLast)];
}

void GameCore::RingEnter(BrixMsg::IMsgParam*) {
    StopEnterTimer();
    enterTimer = Brix_Framework::Timer::AddTimer(kStreakSeconds, "", false, true);
    enterTimer->OnCompleted(BIND(this, &GameCore::EndStreak));
    const std::string word(PraiseWord(continuity));
    ++continuity;
    if (GameUIPage* page = gameUIPage.Get()) {
        page->ShowMessaage(word);
    }
    if (CheckSuccess()) {
        Success();
    }
}

void GameCore::RingExit(BrixMsg::IMsgParam*) {}

void GameCore::EndStreak() {
    continuity = 0;
}

void GameCore::StopEnterTimer() {
    if (enterTimer) {
        enterTimer->Stop(false);
    }
}

bool GameCore::CheckSuccess() const {
    for (RingController* ring : Rings()) {
        if (!ring->IsEnter()) {
            return false;
        }
    }
    return true;
}

void GameCore::Success() {
    // A ring that leaves and settles again while the result page is open wins nothing more.
    if (levelWon) {
        return;
    }
    levelWon = true;
    StopBGM();
    GameConfig::Instance()->SetIsGravity(false);
    StopEnterTimer();
    Brix_Framework::LogTool::Instance()->Log("过关");
    MsgDispatcher::SendLogicMsg(this, MsgName::MSG_GAME_SUCCESS);
    auto result = std::make_shared<PassGameUIParam>();
    result->result = true;
    Brix_Framework::UIManager::Instance()->OpenUI(
        std::string(Brix_Framework::UIConst::UI_GAME_PASS_PAGE), result);
}
