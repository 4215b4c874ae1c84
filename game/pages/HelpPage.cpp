#include "game/pages/HelpPage.h"

#include <string>

#include "engine/core/Delegate.h"
#include "engine/platform/Application.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"

void HelpPage::Visit(engine::FieldVisitor& visitor) {
    UIPanel::Visit(visitor);
    visitor.Field("productName", productName);
    visitor.Field("version", version);
    visitor.Field("backBtn", backBtn);
    visitor.Field("guideBtn", guideBtn);
}

void HelpPage::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    if (engine::Text* name = productName.Get()) {
        name->SetText(engine::Application::ProductName());
    }
    if (engine::Text* label = version.Get()) {
        label->SetText("v" + engine::Application::Version());
    }
    if (engine::Button* back = backBtn.Get()) {
        back->onClick.AddListener(BIND(this, &HelpPage::Back));
    }
    if (engine::Button* guide = guideBtn.Get()) {
        guide->onClick.AddListener(BIND(this, &HelpPage::ReplayGuide));
    }
}

void HelpPage::Back() {
    Close();
}

void HelpPage::ReplayGuide() {
    Close();
    if (auto* ui = Brix_Framework::UIManager::Instance()) {
        ui->OpenUI(std::string(Brix_Framework::UIConst::UI_GUIDE_PAGE));
    }
}
