#include "game/pages/SimulationAD.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "framework/core/Timer.h"

namespace Brix_Framework {

void SimulationAD::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("adTime", adTime);
    visitor.Field("skip_Btn", skip_Btn);
    visitor.Field("close_Btn", close_Btn);
    visitor.Field("ad_Type_Text", ad_Type_Text);
    visitor.Field("timeDown_Text", timeDown_Text);
}

void SimulationAD::Start() {
    if (engine::Button* skip = skip_Btn.Get()) {
        skip->onClick.AddListener(BIND(this, &SimulationAD::SkipAD));
    }
    if (engine::Button* close = close_Btn.Get()) {
        close->onClick.AddListener(BIND(this, &SimulationAD::CloseAD));
    }
}

void SimulationAD::ShowFullScreenVideoAD() {
    ShowAdvert(kFullScreenVideoAD);
    Timer::AddTimer(kSkipAfterSeconds)->OnCompleted(BIND(this, &SimulationAD::ShowSkipButton));
    Timer::AddTimer(static_cast<float>(adTime))
        ->OnUpdated(BIND(this, &SimulationAD::CountDown))
        .OnCompleted(BIND(this, &SimulationAD::AdvertEnded));
}

void SimulationAD::ShowRewardVideoAD() {
    ShowAdvert(kRewardVideoAD);
    Timer::AddTimer(static_cast<float>(adTime))
        ->OnUpdated(BIND(this, &SimulationAD::CountDown))
        .OnCompleted(BIND(this, &SimulationAD::RewardEnded));
}

void SimulationAD::ShowAdvert(const std::string& kind) {
    adType = kind;
    if (engine::Text* label = ad_Type_Text.Get()) {
        label->SetText(kind);
    }
    SetShown(skip_Btn.Get(), false);
    SetShown(close_Btn.Get(), false);
    GetGameObject()->SetActive(true);
}

void SimulationAD::ShowSkipButton() {
    SetShown(skip_Btn.Get(), true);
}

void SimulationAD::AdvertEnded() {
    SetShown(skip_Btn.Get(), false);
    SetShown(close_Btn.Get(), true);
}

void SimulationAD::RewardEnded() {
    SetShown(close_Btn.Get(), true);
}

void SimulationAD::CountDown(float progress) {
    if (engine::Text* label = timeDown_Text.Get()) {
        const int left =
            adTime - static_cast<int>(std::trunc(static_cast<float>(adTime) * progress));
        label->SetText(std::to_string(left));
    }
}

void SimulationAD::SkipAD() {
    GetGameObject()->SetActive(false);
}

void SimulationAD::CloseAD() {
    GetGameObject()->SetActive(false);
}

void SimulationAD::SetShown(engine::Component* control, bool shown) {
    if (control) {
        control->GetGameObject()->SetActive(shown);
    }
}

}  // namespace Brix_Framework
