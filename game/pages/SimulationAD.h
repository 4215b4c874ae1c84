#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Brix_Framework {

// A screen that imitates an advert inside the game: a full-screen video that can be skipped
// after two seconds, or a reward video that cannot, each with a countdown and a close button.
// No advertising service is involved and closing grants nothing.
class SimulationAD : public engine::Component {
    WRT_COMPONENT(SimulationAD)
public:
    static constexpr float kSkipAfterSeconds = 2.0f;
    static constexpr const char* kFullScreenVideoAD = "Full Screen Video AD";
    static constexpr const char* kRewardVideoAD = "Reward Video AD";

    int adTime = 5;
    engine::Ref<engine::Button> skip_Btn;
    engine::Ref<engine::Button> close_Btn;
    engine::Ref<engine::Text> ad_Type_Text;
    engine::Ref<engine::Text> timeDown_Text;
    std::string adType;

    void Visit(engine::FieldVisitor& visitor) override;

    void ShowFullScreenVideoAD();
    void ShowRewardVideoAD();
    void SkipAD();
    void CloseAD();

protected:
    void Start() override;

private:
    // Shows the screen of `kind` with neither button, counting down from adTime.
    void ShowAdvert(const std::string& kind);
    void ShowSkipButton();
    void AdvertEnded();
    void RewardEnded();
    void CountDown(float progress);
    static void SetShown(engine::Component* control, bool shown);
};

}  // namespace Brix_Framework
