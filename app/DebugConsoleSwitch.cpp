#include "app/DebugConsoleSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"

DebugConsoleSwitch::DebugConsoleSwitch(engine::Engine& engine, bool onAtStart)
    : FrameSystem(engine), turnOnAfterStart_(onAtStart) {
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    engine::DontDestroyOnLoad(object);
    debugger_ = object->AddComponent<Brix_Framework::Debugger>();
}

void DebugConsoleSwitch::AfterUpdate() {
    Brix_Framework::Debugger* debugger = debugger_.Get();
    if (!debugger) {
        return;
    }
    // The console's own start ran before this frame's updates.
    if (turnOnAfterStart_) {
        turnOnAfterStart_ = false;
        debugger->AllowDebugging = true;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::BackQuote)) {
        debugger->AllowDebugging = !debugger->AllowDebugging;
    }
}
