#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/ui/UIPanel.h"

namespace Brix_Framework::Game {

// The first page of a run: a short loading bar, then the level table is read and handed to
// GameConfig, and the page hides itself and opens the game page. It stays registered, hidden.
// On downloaded resources the bar shows the resource update instead, and the level table is read
// once the update has ended, from the content it leaves.
class LogoPage : public UIPanel, public BrixMsg::IMsgReceiver, public BrixMsg::IMsgSender {
    WRT_COMPONENT(LogoPage)
public:
    static constexpr float kLoadingSeconds = 0.1f;
    static constexpr float kLuaSettleSeconds = 0.5f;

    // "开始更新资源，大小：" + the size in megabytes as a float in its shortest text + "m".
    static std::string UpdateSizeLine(std::int64_t size);

    engine::Ref<engine::Slider> loadingSlider;
    engine::Ref<engine::Button> gameStart_btn;
    engine::Ref<engine::Button> plateGameStart_Btn;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnOpen(IUIParam* param) override;
    void Dispose() override;

private:
    void CheckLoadRes();
    void UpdateProgress(float f);
    // The three handlers of a resource update, run on downloaded resources.
    void UpdateStart(std::int64_t size);
    void UpdateEnd();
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
