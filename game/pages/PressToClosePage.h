#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "framework/ui/UIPanel.h"
#include "game/pages/BackButtonPage.h"

// A plain full-screen page that closes on any press: its one button covers the screen.
class PressToClosePage : public Brix_Framework::UIPanel, public BackButtonPage {
    WRT_COMPONENT(PressToClosePage)
public:
    engine::Ref<engine::Button> closeBtn;

    void Visit(engine::FieldVisitor& visitor) override;
    void OnOpen(Brix_Framework::IUIParam* param) override;

    engine::Button* BackButton() const override { return closeBtn.Get(); }

private:
    void CloseByPress();
};
