#include "game/pages/GamePassPage.h"

#include "engine/core/FieldVisitor.h"
#include "engine/tween/Tweens.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/diag/LogTool.h"
#include "game/GameConfig.h"
#include "game/pages/PassGameUIParam.h"

void GamePassPage::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("successPage", successPage);
    visitor.Field("failedPage", failedPage);
    visitor.Field("next_Btn", next_Btn);
}

void GamePassPage::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    const auto* pass = dynamic_cast<const PassGameUIParam*>(param);
    result = pass && pass->result;
    if (!result) {
        return;
    }
    GameConfig* config = GameConfig::Instance();
    config->SetCurGameLevel(config->CurGameLevel() + 1);
    Brix_Framework::AudioManager::Instance()->PlayCommonAudio("/success.mp3", nullptr, true, 1);
    if (engine::GameObject* panel = successPage.Get()) {
        panel->SetActive(true);
        panel->GetTransform()->SetLocalScale({0, 0, 0});
        engine::DoScale(panel->GetTransform(), 1.0f, kPopSeconds);
    }
    if (engine::GameObject* panel = failedPage.Get()) {
        panel->SetActive(false);
    }
    if (engine::Button* next = next_Btn.Get()) {
        next->onClick.AddListener(BIND(this, &GamePassPage::EnterNext));
    }
}

void GamePassPage::EnterNext() {
    if (result) {
        Brix_Framework::LogTool::Instance()->Log("进入下一关！！");
        BrixMsg::MsgDispatcher::SendLogicMsg(this, BrixMsg::MsgName::MSG_NEXT_LEVEL);
    }
    Close();
}
