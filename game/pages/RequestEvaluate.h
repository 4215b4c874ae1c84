#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/ui/UIPanel.h"
#include "game/pages/BackButtonPage.h"

// Asks the player to rate the game and remembers that they agreed.
class RequestEvaluate : public Brix_Framework::UIPanel, public BackButtonPage {
    WRT_COMPONENT(RequestEvaluate)
public:
    engine::Ref<engine::Button> go_Btn;
    engine::Ref<engine::Button> go_2_Btn;
    engine::Ref<engine::Button> no_Btn;

    void Visit(engine::FieldVisitor& visitor) override;

    // Wires the buttons; the argument is not read.
    void OnOpen(Brix_Framework::IUIParam* param) override;
    // Both agree buttons: closes the page and stores that the player agreed to rate.
    void GoEvaluate();
    // Escape declines, like the decline button.
    engine::Button* BackButton() const override { return no_Btn.Get(); }

private:
    void Decline();
};
