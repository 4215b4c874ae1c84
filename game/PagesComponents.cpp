#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/pages/GameKeyboard.h"
#include "game/pages/GameLevelMapPage.h"
#include "game/pages/GamePassPage.h"
#include "game/pages/GameSettingPage.h"
#include "game/pages/GameUIPage.h"
#include "game/pages/GuidePage.h"
#include "game/pages/HollowOutMask.h"
#include "game/pages/LockNudge.h"
#include "game/pages/LogoPage.h"
#include "game/pages/MapItem.h"
#include "game/pages/SimulationAD.h"
#include "game/pages/ValueLabel.h"

void RegisterPagesComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Brix_Framework::Game::LogoPage>();
    ComponentRegistry::Register<GameUIPage>();
    ComponentRegistry::Register<GameKeyboard>();
    ComponentRegistry::Register<ValueLabel>();
    ComponentRegistry::Register<LockNudge>();
    ComponentRegistry::Register<GamePassPage>();
    ComponentRegistry::Register<Brix_Framework::SimulationAD>();
    ComponentRegistry::Register<GameLevelMapPage>();
    ComponentRegistry::Register<MapItem>();
    ComponentRegistry::Register<GameSettingPage>();
    ComponentRegistry::Register<GuidePage>();
    ComponentRegistry::Register<HollowOutMask>();
}
