#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/ui/UIPanel.h"

namespace Brix_Framework::Game {

// The first page of a run: a short loading bar, then the level table is read and handed to
// GameConfig, and the page hides itself and opens the game page. It stays registered, hidden.
class LogoPage : public UIPanel, public BrixMsg::IMsgReceiver, public BrixMsg::IMsgSender {
    WRT_COMPONENT(LogoPage)
public:
    static constexpr float kLoadingSeconds = 0.1f;
    static constexpr float kLuaSettleSeconds = 0.5f;

    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Button> gameStart_btn;
    engine::Ref<engine::Button> plateGameStart_Btn;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnOpen(IUIParam* param) override;
    void Dispose() override;

private:
    void CheckLoadRes();
    void UpdateProgress(float f);
    void Loaded();
    void LuaLoaded();
    void WaitForCloseMessage();
    void LoadGameConfig();
    void GameConfigLoaded(std::shared_ptr<engine::Asset> asset);
    void StartGame();
    void StartButton();
    void CloseLogoPage(BrixMsg::IMsgParam* obj);

    // The start buttons open the game page only once GameConfig has the level table.
    bool levelTableSent = false;
    bool gamePageRequested = false;
};

}  // namespace Brix_Framework::Game
