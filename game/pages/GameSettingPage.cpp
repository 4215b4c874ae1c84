#include "game/pages/GameSettingPage.h"

#include "engine/core/FieldVisitor.h"
#include "engine/platform/SettingsStore.h"
#include "framework/audio/AudioItem.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/AppConfig.h"
#include "game/GameConfig.h"

using Brix_Framework::AppConfig;
using Brix_Framework::AudioManager;

namespace {

constexpr float kDefaultVolume = 1;
constexpr float kDefaultGravityValue = 1;

engine::SettingsStore& Store() {
    return engine::SettingsStore::Default();
}

void StoreSwitch(std::string_view key, bool on) {
    Store().SetInt(key, on ? 1 : 0);
}

// Music already playing follows the new factor at once.
void SetBgmVolume(float volume) {
    AudioManager::bgmVolum = volume;
    if (AudioManager* audio = AudioManager::Instance()) {
        for (const auto& [name, player] : audio->CurrentBGM) {
            if (player) {
                player->SetVolum();
            }
        }
    }
    Store().SetFloat(GameConfig::BGM_VOLUM, volume);
}

void ShowValue(engine::Slider* slider, float value, bool notify) {
    if (!slider) {
        return;
    }
    if (notify) {
        slider->SetValue(value);
    } else {
        slider->SetValueWithoutNotify(value);
    }
}

void ShowValue(engine::Toggle* toggle, bool on, bool notify) {
    if (!toggle) {
        return;
    }
    if (notify) {
        toggle->SetIsOn(on);
    } else {
        toggle->SetIsOnWithoutNotify(on);
    }
}

}  // namespace

void GameSettingPage::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("bgmSetting", bgmSetting);
    visitor.Field("audioSetting", audioSetting);
    visitor.Field("gravitySetting", gravitySetting);
    visitor.Field("isVibrate", isVibrate);
    visitor.Field("isGravity", isGravity);
    visitor.Field("backBtn", backBtn);
    visitor.Field("resetSetting", resetSetting);
}

void GameSettingPage::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    ShowCurrentSettings(/*notify=*/false);
    if (bgmSetting) {
        bgmSetting->onValueChanged.AddListener(BIND(this, &GameSettingPage::BgmChanged));
    }
    if (audioSetting) {
        audioSetting->onValueChanged.AddListener(BIND(this, &GameSettingPage::AudioChanged));
    }
    if (isVibrate) {
        isVibrate->onValueChanged.AddListener(BIND(this, &GameSettingPage::VibrateChanged));
    }
    if (isGravity) {
        isGravity->onValueChanged.AddListener(
            BIND(this, &GameSettingPage::GravityInductionChanged));
    }
    if (gravitySetting) {
        gravitySetting->onValueChanged.AddListener(
            BIND(this, &GameSettingPage::GravityValueChanged));
    }
    if (backBtn) {
        backBtn->onClick.AddListener(BIND(this, &GameSettingPage::Back));
    }
    if (resetSetting) {
        resetSetting->onClick.AddListener(BIND(this, &GameSettingPage::ResetSetting));
    }
}

// Opening the page shows the settings without notifying, so that it stores nothing. Notified,
// the controls run their handlers when the value changes: reset relies on that.
void GameSettingPage::ShowCurrentSettings(bool notify) {
    ShowValue(bgmSetting.Get(), AudioManager::bgmVolum, notify);
    ShowValue(audioSetting.Get(), AudioManager::audioVolum, notify);
    ShowValue(isVibrate.Get(), AppConfig::isVibrate, notify);
    ShowValue(isGravity.Get(), AppConfig::isGravityInduction, notify);
    ShowValue(gravitySetting.Get(), GameConfig::Instance()->GravityValue(), notify);
}

void GameSettingPage::Dispose() {
    UIPanel::Dispose();
    for (engine::Slider* slider : {bgmSetting.Get(), audioSetting.Get(), gravitySetting.Get()}) {
        if (slider) {
            slider->onValueChanged.RemoveAllListeners();
        }
    }
    for (engine::Toggle* toggle : {isVibrate.Get(), isGravity.Get()}) {
        if (toggle) {
            toggle->onValueChanged.RemoveAllListeners();
        }
    }
    for (engine::Button* button : {backBtn.Get(), resetSetting.Get()}) {
        if (button) {
            button->onClick.RemoveAllListeners();
        }
    }
}

void GameSettingPage::ResetSetting() {
    SetBgmVolume(kDefaultVolume);
    AudioChanged(kDefaultVolume);
    VibrateChanged(true);
    GravityInductionChanged(true);
    GravityValueChanged(kDefaultGravityValue);
    ShowCurrentSettings(/*notify=*/true);
}

void GameSettingPage::BgmChanged(float v) {
    SetBgmVolume(v);
}

void GameSettingPage::AudioChanged(float v) {
    AudioManager::audioVolum = v;
    Store().SetFloat(GameConfig::AUDIO_VOLUM, v);
}

void GameSettingPage::VibrateChanged(bool v) {
    AppConfig::isVibrate = v;
    StoreSwitch(GameConfig::VIBRATE, v);
}

void GameSettingPage::GravityInductionChanged(bool v) {
    AppConfig::isGravityInduction = v;
    StoreSwitch(GameConfig::GRAVITY_INDUCTION, v);
}

void GameSettingPage::GravityValueChanged(float v) {
    GameConfig::Instance()->SetGravityValue(v);
    Store().SetFloat(GameConfig::GRAVITY_VALUE, v);
}

void GameSettingPage::Back() {
    Close();
}
