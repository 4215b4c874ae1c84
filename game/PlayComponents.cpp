#include "engine/core/ComponentRegistry.h"
#include "game/Bubble.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"
#include "game/JetPlume.h"
#include "game/RingController.h"
#include "game/RingSparkles.h"

void RegisterPlayComponents() {
    engine::ComponentRegistry::Register<GameConfig>();
    engine::ComponentRegistry::Register<GameCore>();
    engine::ComponentRegistry::Register<Bubble>();
    engine::ComponentRegistry::Register<JetPlume>();
    engine::ComponentRegistry::Register<RingController>();
    engine::ComponentRegistry::Register<RingSparkles>();
}
