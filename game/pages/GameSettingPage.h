#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/ui/UIPanel.h"
#include "game/pages/BackButtonPage.h"

// Music and effect volumes, vibration, tilt steering and its strength. Each change takes effect
// at once and is stored under the key GameConfig reads at start-up; reset restores all five.
class GameSettingPage : public Brix_Framework::UIPanel, public BackButtonPage {
    WRT_COMPONENT(GameSettingPage)
public:
    engine::Ref<engine::Slider> bgmSetting;
    engine::Ref<engine::Slider> audioSetting;
    engine::Ref<engine::Slider> gravitySetting;
    engine::Ref<engine::Toggle> isVibrate;
    engine::Ref<engine::Toggle> isGravity;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::Button> resetSetting;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnOpen(Brix_Framework::IUIParam* param) override;
    void Dispose() override;
    void ResetSetting();

    engine::Button* BackButton() const override { return backBtn.Get(); }

private:
    void ShowCurrentSettings(bool notify);
    void BgmChanged(float v);
    void AudioChanged(float v);
    void VibrateChanged(bool v);
    void GravityInductionChanged(bool v);
    void GravityValueChanged(float v);
    void Back();
};
