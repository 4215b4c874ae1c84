#pragma once

#include "engine/ui/Button.h"

// A page with a back or return button, which the Escape key presses.
class BackButtonPage {
public:
    virtual ~BackButtonPage() = default;
    virtual engine::Button* BackButton() const = 0;
};
