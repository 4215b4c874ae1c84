#include "game/StartManagers.h"

#include "framework/audio/AudioManager.h"
#include "framework/core/StartManagerAttribute.h"
#include "framework/res/AssetBundlesManager.h"
#include "framework/ui/UIManager.h"
#include "game/GameConfig.h"

void DeclareStartManagers() {
    // The settings come first so every later manager's Init can read them; the UI table comes
    // last because its arrival opens the first page, which needs the others ready.
    Brix_Framework::StartManagerAttribute::Declare<GameConfig, Brix_Framework::AssetBundlesManager,
                                                   Brix_Framework::AudioManager,
                                                   Brix_Framework::UIManager>();
}
