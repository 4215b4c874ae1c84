#pragma once

#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"
#include "framework/diag/Debugger.h"

// Gives every run the debug console on an object of its own that survives scene changes, and
// works its switch: the backquote key turns it on and off; --debug-console has it on from the
// first frame (the console switches itself off when it starts, so the switch waits for that).
class DebugConsoleSwitch final : public engine::FrameSystem {
public:
    static constexpr const char* kObjectName = "Debugger";

    // Joins `engine`'s frame until destroyed.
    DebugConsoleSwitch(engine::Engine& engine, bool onAtStart);

    void AfterUpdate() override;

private:
    engine::Ref<Brix_Framework::Debugger> debugger_;
    bool turnOnAfterStart_;
};
