#pragma once

#include "engine/core/Component.h"

// The first scene's component until the game's own entry takes over: it brings up the
// singleton root and writes the run's first log line, so every run leaves a log file.
class StartScene : public engine::Component {
    WRT_COMPONENT(StartScene)

public:
    // Places the start object in the live scene.
    static StartScene* Create();

protected:
    void Start() override;
};
