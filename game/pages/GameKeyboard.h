#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

// Keys and gamepad buttons for the game page: A and the left shoulder press the left jet button,
// D and the right shoulder the right one (the arrow keys only tilt), Escape presses the back button of the
// topmost open page that has one. A jet key presses its button only where a touch on the
// button's centre would reach it, so the guide's mask holds keys back as it holds touches.
class GameKeyboard : public engine::Component {
    WRT_COMPONENT(GameKeyboard)
public:
    static bool LeftPressed();
    static bool RightPressed();

    // The back button of the topmost open page that has one and is shown, or null.
    static engine::Button* TopmostBackButton();

protected:
    void Update() override;

private:
    static void PressJet(engine::Button* button);
};
