#include "game/pages/GuidePage.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "game/GameConfig.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get()) {
        target->SetActive(shown);
    }
}

engine::Transform* TransformOf(const engine::Ref<engine::Button>& button) {
    return button ? button->GetGameObject()->GetTransform() : nullptr;
}

}  // namespace

void GuidePage::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("guideMask", guideMask);
    visitor.Field("left_guide", left_guide);
    visitor.Field("right_guide", right_guide);
    visitor.Field("gravityGuide", gravityGuide);
    visitor.Field("targetGuide", targetGuide);
    visitor.Field("nextBtn", nextBtn);
    visitor.Field("endGuideBtn", endGuideBtn);
}

void GuidePage::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    for (const auto* hint : {&left_guide, &right_guide, &gravityGuide, &targetGuide}) {
        SetShown(*hint, false);
    }
    Brix_Framework::IUIPanel* game = Brix_Framework::UIManager::Instance()->GetUI(
        std::string(Brix_Framework::UIConst::UI_GAME_PAGE));
    gameUI = dynamic_cast<GameUIPage*>(game);
    if (GameUIPage* page = gameUI.Get()) {
        if (page->left_btn) {
            page->left_btn->onClick.AddListener(BIND(this, &GuidePage::LeftBtn));
        }
        if (page->right_Btn) {
            page->right_Btn->onClick.AddListener(BIND(this, &GuidePage::RightBtn));
        }
        SetGuideMask(TransformOf(page->left_btn));
        SetShown(left_guide, true);
    }
    if (nextBtn) {
        nextBtn->onClick.AddListener(BIND(this, &GuidePage::OpenTargetGuide));
    }
    if (endGuideBtn) {
        endGuideBtn->onClick.AddListener(BIND(this, &GuidePage::CloseGuideMask));
    }
}

void GuidePage::Dispose() {
    UIPanel::Dispose();
    GameUIPage* page = gameUI.Get();
    if (!page) {
        return;
    }
    if (page->left_btn) {
        page->left_btn->onClick.RemoveListener(BIND(this, &GuidePage::LeftBtn));
    }
    if (page->right_Btn) {
        page->right_Btn->onClick.RemoveListener(BIND(this, &GuidePage::RightBtn));
    }
}

void GuidePage::SetGuideMask(engine::Transform* _guideRect) {
    HollowOutMask* mask = guideMask.Get();
    if (!mask) {
        return;
    }
    mask->GetGameObject()->SetActive(true);
    auto* rect = dynamic_cast<engine::RectTransform*>(_guideRect);
    if (!rect) {
        engine::Debug::LogError("指引物体错误");
        return;
    }
    mask->SetTarget(rect);
}

void GuidePage::LeftBtn() {
    SetShown(left_guide, false);
    SetShown(right_guide, true);
    if (GameUIPage* page = gameUI.Get()) {
        SetGuideMask(TransformOf(page->right_Btn));
    }
}

void GuidePage::RightBtn() {
    if (HollowOutMask* mask = guideMask.Get()) {
        mask->SetTarget(nullptr);
    }
    SetShown(right_guide, false);
    SetShown(gravityGuide, true);
}

void GuidePage::OpenTargetGuide() {
    SetShown(gravityGuide, false);
    SetShown(targetGuide, true);
}

void GuidePage::CloseGuideMask() {
    GameConfig::Instance()->SetIsGuide(true);
    if (HollowOutMask* mask = guideMask.Get()) {
        mask->GetGameObject()->SetActive(false);
    }
    Close();
}
