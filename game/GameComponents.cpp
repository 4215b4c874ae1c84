#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/GameEnter.h"
#include "game/SceneryComponents.h"

void RegisterGameComponents() {
    engine::ComponentRegistry::Register<Brix_Framework::Game::GameEnter>();
    RegisterPlayComponents();
    RegisterPagesComponents();
    RegisterSceneryComponents();
}
