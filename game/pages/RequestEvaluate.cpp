#include "game/pages/RequestEvaluate.h"

#include "engine/core/Delegate.h"
#include "game/GameConfig.h"

void RequestEvaluate::Visit(engine::FieldVisitor& visitor) {
    UIPanel::Visit(visitor);
    visitor.Field("go_Btn", go_Btn);
    visitor.Field("go_2_Btn", go_2_Btn);
    visitor.Field("no_Btn", no_Btn);
}

void RequestEvaluate::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    for (engine::Button* agree : {go_Btn.Get(), go_2_Btn.Get()}) {
        if (agree) {
            agree->onClick.AddListener(BIND(this, &RequestEvaluate::GoEvaluate));
        }
    }
    if (engine::Button* decline = no_Btn.Get()) {
        decline->onClick.AddListener(BIND(this, &RequestEvaluate::Decline));
    }
}

void RequestEvaluate::GoEvaluate() {
    Close();
    if (GameConfig* config = GameConfig::Instance()) {
        config->SetIsEvaluate(true);
    }
}

void RequestEvaluate::Decline() {
    Close();
}
