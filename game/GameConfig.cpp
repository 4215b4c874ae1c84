#include "game/GameConfig.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SettingsStore.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MsgDispatcher.h"

namespace {

engine::SettingsStore& Store() {
    return engine::SettingsStore::Default();
}

}  // namespace

void GameConfig::Init() {
    MonoSingleton::Init();
    GetSetting();
    BrixMsg::MsgDispatcher::RegisterLogicMsg(this, BrixMsg::MsgName::MSG_GET_GAMELEVELCONFIG,
                                             BIND(this, &GameConfig::GetGameLevelConfig));
    m_CurGameLevel = Store().GetInt(CUR_GAME_LEVEL, 1);
    m_CurMaxLevel = Store().GetInt(CUR_MAX_LEVEL, 1);
    isGuide = StoredFlag(IS_GUIDE);
    isEvaluate = StoredFlag(IS_EVALUATE);
}

void GameConfig::GetSetting() {
    using Brix_Framework::AppConfig;
    using Brix_Framework::AudioManager;
    AudioManager::bgmVolum = StoredLevel(BGM_VOLUM, kMaxVolume);
    AudioManager::audioVolum = StoredLevel(AUDIO_VOLUM, kMaxVolume);
    AppConfig::isVibrate = StoredSwitch(VIBRATE);
    AppConfig::isGravityInduction = StoredSwitch(GRAVITY_INDUCTION);
    gravityValue = StoredLevel(GRAVITY_VALUE, kMaxGravityValue);
}

// A slider's stored value, held to the slider's range from 0 to `high` (a damaged or edited
// store may hold 1e300 or NaN); 1.0 when missing or no number.
float GameConfig::StoredLevel(std::string_view key, float high) {
    const float value = Store().GetFloat(key, 1.0f);
    if (std::isnan(value)) {
        engine::Debug::LogWarning("GameConfig: the stored " + std::string(key) +
                                  " is no number; 1 is used");
        return 1.0f;
    }
    return std::clamp(value, 0.0f, high);
}

// A flag that only a stored 1 sets.
bool GameConfig::StoredFlag(std::string_view key) {
    return Store().HasKey(key) && Store().GetInt(key) == 1;
}

// A switch that is on unless something other than 1 is stored.
bool GameConfig::StoredSwitch(std::string_view key) {
    return !Store().HasKey(key) || Store().GetInt(key) == 1;
}

void GameConfig::SetIsGravity(bool value) {
    isGravity = value;
    engine::Physics::SetGravity(value ? engine::Vector3{0, 0.1f, 0} : engine::Vector3{0, 0, 0});
}

void GameConfig::SetIsGuide(bool value) {
    isGuide = value;
    if (value) {
        Store().SetInt(IS_GUIDE, 1);
    }
}

void GameConfig::SetIsEvaluate(bool value) {
    isEvaluate = value;
    if (value) {
        Store().SetInt(IS_EVALUATE, 1);
    }
}

void GameConfig::SetCurGameLevel(int value) {
    m_CurGameLevel = value;
    // Without a table there is no last level to wrap at.
    const int levelCount =
        gameLevelConfigRoot ? static_cast<int>(gameLevelConfigRoot->GameLevelConfig.size()) : -1;
    if (levelCount >= 0 && value > levelCount) {
        SetCurMaxLevel(levelCount);
        m_CurGameLevel = 1;
        Store().SetInt(CUR_GAME_LEVEL, 1);
        return;
    }
    if (value >= m_CurMaxLevel) {
        SetCurMaxLevel(value);
    }
    Store().SetInt(CUR_GAME_LEVEL, value);
}

void GameConfig::SetCurMaxLevel(int value) {
    m_CurMaxLevel = value;
    Store().SetInt(CUR_MAX_LEVEL, value);
}

void GameConfig::GetGameLevelConfig(BrixMsg::IMsgParam* obj) {
    if (const auto* root = dynamic_cast<const GameLevelConfigRoot*>(obj)) {
        gameLevelConfigRoot = *root;
        StartInsideTheTable();
    } else {
        gameLevelConfigRoot.reset();
    }
}

// A stored level the table does not have (0, negative, past the end, from a damaged store or
// an older table) would leave an empty tank: play level 1 instead. The store keeps its value
// until the player moves on.
void GameConfig::StartInsideTheTable() {
    if (m_CurGameLevel == 1 || gameLevelConfigRoot->FindLevel(m_CurGameLevel)) {
        return;
    }
    engine::Debug::LogWarning("GameConfig: the stored level " + std::to_string(m_CurGameLevel) +
                              " is not in the level table of " +
                              std::to_string(gameLevelConfigRoot->GameLevelConfig.size()) +
                              " levels; level 1 starts");
    m_CurGameLevel = 1;
}
