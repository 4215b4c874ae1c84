#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/ui/IUIPanel.h"

namespace Brix_Framework {

// The base of every page. A page overrides OnOpen (calling this one first) to wire its controls,
// and Dispose (calling this one first) to remove its bus registrations and control handlers;
// Dispose runs when the page's object has been destroyed.
class UIPanel : public engine::Component, public IUIPanel {
    WRT_COMPONENT(UIPanel)
public:
    const std::string& UIName() const override { return uiName_; }
    void SetUIName(const std::string& uiName) override { uiName_ = uiName; }
    int UIType() const override { return uiType_; }
    void SetUIType(int uiType) override { uiType_ = uiType; }

    // False until first written; opening a page does not set it.
    bool IsActive() const final { return isActive; }
    // Shows or hides the page's object, then calls OnEnter or OnExit.
    void SetIsActive(bool isActive) final;

    // The base enters the page.
    void OnOpen(IUIParam* param) override;
    void OnEnter() override {}
    void OnExit() override {}
    void Dispose() override {}
    // Asks UIManager to close this page.
    virtual void Close();

    engine::GameObject* PanelObj() const final { return panelObj_.Get(); }
    void SetPanelObj(engine::GameObject* panelObj) final { panelObj_ = panelObj; }

protected:
    // A hidden page shows none of its pictures: the renderer need not keep them.
    void OnDisable() override;
    void OnDestroy() override;

    bool isActive = false;

private:
    std::string uiName_;
    int uiType_ = 0;
    engine::Ref<engine::GameObject> panelObj_;
};

}  // namespace Brix_Framework
