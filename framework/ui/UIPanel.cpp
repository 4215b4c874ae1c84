#include "framework/ui/UIPanel.h"

#include "engine/ui/Graphic.h"
#include "framework/ui/UIManager.h"

namespace Brix_Framework {

void UIPanel::SetIsActive(bool active) {
    isActive = active;
    engine::GameObject* shown = PanelObj() ? PanelObj() : GetGameObject();
    shown->SetActive(active);
    if (active) {
        OnEnter();
    } else {
        OnExit();
    }
}

void UIPanel::OnOpen(IUIParam* param) {
    (void)param;
    OnEnter();
}

void UIPanel::Close() {
    if (UIManager* manager = UIManager::Instance()) {
        manager->CloseUI(UIName());
    }
}

void UIPanel::OnDisable() {
    for (const engine::Graphic* graphic :
         GetGameObject()->GetComponentsInChildren<engine::Graphic>(true)) {
        if (const engine::Texture* texture = graphic->MainTexture()) {
            texture->MarkHidden();
        }
    }
}

void UIPanel::OnDestroy() {
    Dispose();
}

}  // namespace Brix_Framework
