#pragma once

#include <optional>
#include <string_view>

#include "framework/core/MonoSingleton.h"
#include "framework/core/MsgInterfaces.h"
#include "game/GameLevelConfig.h"

// The player's progress and settings for the whole run, kept in the engine's settings store so
// they survive restarts, and the level table once the logo page has handed it over.
class GameConfig : public Brix_Framework::MonoSingleton<GameConfig>,
                   public BrixMsg::IMsgReceiver,
                   public BrixMsg::IMsgSender {
    WRT_COMPONENT(GameConfig)
public:
    static constexpr std::string_view IS_GUIDE = "IsGuide";
    static constexpr std::string_view CUR_GAME_LEVEL = "CurGameLevel";
    static constexpr std::string_view CUR_MAX_LEVEL = "CurMaxLevel";
    static constexpr std::string_view IS_EVALUATE = "IsEvaluate";
    static constexpr std::string_view BGM_VOLUM = "BgmVolum";
    static constexpr std::string_view AUDIO_VOLUM = "AudioVolum";
    static constexpr std::string_view VIBRATE = "isVibrate";
    static constexpr std::string_view GRAVITY_INDUCTION = "isGravityInduction";
    static constexpr std::string_view GRAVITY_VALUE = "GravityValue";

    // The settings page's slider ranges, from 0.
    static constexpr float kMaxVolume = 1.0f;
    static constexpr float kMaxGravityValue = 2.0f;

    // On while a level is played: the playfield's gravity points up, (0, 0.1, 0); off, none.
    bool IsGravity() const { return isGravity; }
    void SetIsGravity(bool value);

    // Strength of the tilt steering; the settings page stores it itself.
    float GravityValue() const { return gravityValue; }
    void SetGravityValue(float value) { gravityValue = value; }

    // Setting either to false changes only this run: the stored 1 stays.
    bool IsGuide() const { return isGuide; }
    void SetIsGuide(bool value);
    bool IsEvaluate() const { return isEvaluate; }
    void SetIsEvaluate(bool value);

    int CurGameLevel() const { return m_CurGameLevel; }
    // A level beyond the table's last row means the player finished them all: back to level 1.
    void SetCurGameLevel(int value);
    int CurMaxLevel() const { return m_CurMaxLevel; }
    void SetCurMaxLevel(int value);

    // None until the logo page has sent the table.
    const GameLevelConfigRoot* GameLevelConfigData() const {
        return gameLevelConfigRoot ? &*gameLevelConfigRoot : nullptr;
    }

    void GetSetting();
    // Handler of MSG_GET_GAMELEVELCONFIG; a payload of another class clears the table.
    void GetGameLevelConfig(BrixMsg::IMsgParam* obj);

protected:
    void Init() override;

private:
    static float StoredLevel(std::string_view key, float high);
    static bool StoredFlag(std::string_view key);
    static bool StoredSwitch(std::string_view key);
    void StartInsideTheTable();

    bool isGravity = false;
    float gravityValue = 1.0f;
    bool isGuide = false;
    bool isEvaluate = false;
    int m_CurGameLevel = 1;
    int m_CurMaxLevel = 1;
    std::optional<GameLevelConfigRoot> gameLevelConfigRoot;
};
