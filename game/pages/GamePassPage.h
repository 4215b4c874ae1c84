#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/ui/UIPanel.h"

// The result page. A won result moves the level counter on as the page opens, so a run that
// ends here resumes at the next level; its next button then starts that level.
class GamePassPage : public Brix_Framework::UIPanel,
                     public BrixMsg::IMsgReceiver,
                     public BrixMsg::IMsgSender {
    WRT_COMPONENT(GamePassPage)
public:
    static constexpr float kPopSeconds = 0.5f;

    engine::Ref<engine::GameObject> successPage;
    engine::Ref<engine::GameObject> failedPage;
    engine::Ref<engine::Button> next_Btn;
    bool result = false;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnOpen(Brix_Framework::IUIParam* param) override;
    void EnterNext();
};
