#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "framework/ui/UIPanel.h"
#include "game/pages/GameUIPage.h"
#include "game/pages/HollowOutMask.h"

// The first-play tutorial over the game page: the mask leaves only the left jet button open,
// then the right one; then a gravity hint and a target hint, and finishing records that the guide
// has been seen.
class GuidePage : public Brix_Framework::UIPanel {
    WRT_COMPONENT(GuidePage)
public:
    engine::Ref<HollowOutMask> guideMask;
    engine::Ref<engine::GameObject> left_guide;
    engine::Ref<engine::GameObject> right_guide;
    engine::Ref<engine::GameObject> gravityGuide;
    engine::Ref<engine::GameObject> targetGuide;
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Button> endGuideBtn;
    engine::Ref<GameUIPage> gameUI;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnOpen(Brix_Framework::IUIParam* param) override;
    void Dispose() override;

    void SetGuideMask(engine::Transform* _guideRect);
    void LeftBtn();
    void RightBtn();
    void OpenTargetGuide();
    void CloseGuideMask();
};
