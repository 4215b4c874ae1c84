#include "game/pages/PressToClosePage.h"

#include "engine/core/FieldVisitor.h"

void PressToClosePage::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("closeBtn", closeBtn);
}

void PressToClosePage::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    if (closeBtn) {
        closeBtn->onClick.AddListener(BIND(this, &PressToClosePage::CloseByPress));
    }
}

void PressToClosePage::CloseByPress() {
    Close();
}
