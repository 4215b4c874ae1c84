#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "framework/ui/IUIParam.h"

namespace Brix_Framework {

// How UIManager handles a page.
class IUIPanel {
public:
    virtual ~IUIPanel() = default;

    virtual const std::string& UIName() const = 0;
    virtual void SetUIName(const std::string& uiName) = 0;
    virtual int UIType() const = 0;
    virtual void SetUIType(int uiType) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool isActive) = 0;
    // Once, right after the page has been placed; `param` may be none and lives for the call.
    virtual void OnOpen(IUIParam* param) = 0;
    // The page becomes active.
    virtual void OnEnter() = 0;
    // The page becomes inactive or is being closed.
    virtual void OnExit() = 0;
    // The page is going away: release what it registered.
    virtual void Dispose() = 0;
    virtual engine::GameObject* PanelObj() const = 0;
    virtual void SetPanelObj(engine::GameObject* panelObj) = 0;
};

}  // namespace Brix_Framework
