#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIPanel.h"
#include "game/pages/BackButtonPage.h"

// Shows the game's name and version, with a way back and a replay of the guide.
class HelpPage : public Brix_Framework::UIPanel, public BackButtonPage {
    WRT_COMPONENT(HelpPage)
public:
    engine::Ref<engine::Text> productName;
    engine::Ref<engine::Text> version;
    engine::Ref<engine::Button> backBtn;
    engine::Ref<engine::Button> guideBtn;

    void Visit(engine::FieldVisitor& visitor) override;

    // Fills the labels and wires the buttons; the argument is not read.
    void OnOpen(Brix_Framework::IUIParam* param) override;
    engine::Button* BackButton() const override { return backBtn.Get(); }

private:
    void Back();
    // The guide starts again from its first step, finished before or not.
    void ReplayGuide();
};
