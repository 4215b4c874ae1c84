#include "game/GameComponents.h"

#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "framework/audio/FrameworkAudioComponents.h"
#include "framework/core/FrameworkCoreComponents.h"
#include "framework/diag/FrameworkDiagComponents.h"
#include "framework/ui/FrameworkUiComponents.h"
#include "game/GameEnter.h"
#include "game/SceneryComponents.h"

void RegisterGameComponents() {
    engine::ComponentRegistry::Register<Brix_Framework::Game::GameEnter>();
    RegisterPlayComponents();
    RegisterPagesComponents();
    RegisterSceneryComponents();
}

void RegisterAllComponents() {
    engine::RegisterCoreComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    engine::RegisterAudioComponents();
    engine::RegisterUiComponents();
    Brix_Framework::RegisterFrameworkCoreComponents();
    Brix_Framework::RegisterFrameworkAudioComponents();
    Brix_Framework::RegisterFrameworkUiComponents();
    Brix_Framework::RegisterFrameworkDiagComponents();
    RegisterGameComponents();
}
