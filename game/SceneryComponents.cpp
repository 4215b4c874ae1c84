#include "game/SceneryComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Fish.h"
#include "game/FishController.h"
#include "game/GameBgImg.h"
#include "game/GameFacade.h"
#include "game/PostEffectBase.h"
#include "game/WaterWaveEffect.h"
#include "game/pages/HelpPage.h"
#include "game/pages/RequestEvaluate.h"

void RegisterSceneryComponents() {
    engine::ComponentRegistry::Register<Fish>();
    engine::ComponentRegistry::Register<FishController>();
    engine::ComponentRegistry::Register<GameBgImg>();
    engine::ComponentRegistry::Register<PostEffectBase>();
    engine::ComponentRegistry::Register<WaterWaveEffect>();
    engine::ComponentRegistry::Register<GameFacade>();
    engine::ComponentRegistry::Register<HelpPage>();
    engine::ComponentRegistry::Register<RequestEvaluate>();
}
