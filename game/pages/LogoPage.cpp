#include "game/pages/LogoPage.h"

#include <charconv>
#include <exception>
#include <string>

#include "engine/assets/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/core/Timer.h"
#include "framework/diag/LogTool.h"
#include "framework/res/AssetBundlesManager.h"
#include "framework/res/ResourceUpdateManager.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "game/GameLevelConfig.h"

namespace Brix_Framework::Game {

using BrixMsg::MsgDispatcher;
using BrixMsg::MsgName;

void LogoPage::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("loadingSlider", loadingSlider);
    visitor.Field("gameStart_btn", gameStart_btn);
    visitor.Field("plateGameStart_Btn", plateGameStart_Btn);
}

void LogoPage::OnOpen(IUIParam* param) {
    UIPanel::OnOpen(param);
    if (!AppConfig::IsNet()) {
        LogTool::Instance()->Log("没有网络连接！");
    }
    CheckLoadRes();
    for (engine::Button* button : {gameStart_btn.Get(), plateGameStart_Btn.Get()}) {
        if (button) {
            button->onClick.AddListener(BIND(this, &LogoPage::StartButton));
        }
    }
}

void LogoPage::Dispose() {
    UIPanel::Dispose();
    MsgDispatcher::UnRegisterLogicMsg(this, MsgName::MSG_CLOSE_LOGO_PAGE,
                                      BIND(this, &LogoPage::CloseLogoPage));
}

void LogoPage::CheckLoadRes() {
    if (AppConfig::IsEmulation) {
        ResourceUpdateManager::Instance()->StartUpdateRes(BIND(this, &LogoPage::UpdateStart),
                                                          BIND(this, &LogoPage::UpdateEnd),
                                                          BIND(this, &LogoPage::UpdateProgress));
        return;
    }
    Timer::AddTimer(kLoadingSeconds)
        ->OnUpdated(BIND(this, &LogoPage::UpdateProgress))
        .OnCompleted(BIND(this, &LogoPage::Loaded));
}

void LogoPage::UpdateProgress(float f) {
    if (engine::Slider* slider = loadingSlider.Get()) {
        slider->SetValue(f);
    }
}

std::string LogoPage::UpdateSizeLine(std::int64_t size) {
    const float megabytes = static_cast<float>(size) / 1024 / 1024;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, megabytes).ptr;
    return "开始更新资源，大小：" + std::string(text, end) + "m";
}

void LogoPage::UpdateStart(std::int64_t size) {
    LogTool::Instance()->Log(size <= 0 ? std::string("没有需要更新的资源") : UpdateSizeLine(size));
}

void LogoPage::UpdateEnd() {
    UpdateProgress(1.0f);
    Loaded();
}

void LogoPage::Loaded() {
    LogTool::Instance()->Log("资源加载完成！");
    if (!AppConfig::isLua) {
        LoadGameConfig();
        return;
    }
    AssetBundlesManager* loader = AssetBundlesManager::Instance();
    loader->StartCoroutine(loader->LoadLuaSerializeFile(BIND(this, &LogoPage::LuaLoaded)));
}

void LogoPage::LuaLoaded() {
    Timer::AddTimer(kLuaSettleSeconds)->OnCompleted(BIND(this, &LogoPage::WaitForCloseMessage));
}

void LogoPage::WaitForCloseMessage() {
    MsgDispatcher::RegisterLogicMsg(this, MsgName::MSG_CLOSE_LOGO_PAGE,
                                    BIND(this, &LogoPage::CloseLogoPage));
}

void LogoPage::LoadGameConfig() {
    AssetBundlesManager::Instance()->LoadAsset(AppConfig::ResPath + "/Config",
                                               AppConfig::ResPath + "/Config/GameLevelConfig.json",
                                               BIND(this, &LogoPage::GameConfigLoaded));
}

void LogoPage::GameConfigLoaded(std::shared_ptr<engine::Asset> asset) {
    const auto* file = dynamic_cast<const engine::TextAsset*>(asset.get());
    if (!file) {
        LogTool::Instance()->LogError("GameLevelConfig.json文件未找到！");
        return;
    }
    engine::Debug::Log("{\"GameLevelConfig\": " + file->Text() + "}");
    GameLevelConfigRoot root;
    try {
        root = GameLevelConfigRoot::FromLevelTableText(file->Text());
    } catch (const std::exception& error) {
        // Without a level table no level can start: stay on the logo page, and say why.
        LogTool::Instance()->LogError(std::string("GameLevelConfig.json: ") + error.what());
        return;
    }
    MsgDispatcher::SendLogicMsg(this, MsgName::MSG_GET_GAMELEVELCONFIG, &root);
    levelTableSent = true;
    LogTool::Instance()->Log("GameLevelConfig 加载成功");
    StartGame();
}

void LogoPage::StartButton() {
    if (levelTableSent) {
        StartGame();
    }
}

void LogoPage::StartGame() {
    CloseLogoPage(nullptr);
    if (gamePageRequested) {
        return;
    }
    gamePageRequested = true;
    UIManager::Instance()->OpenUI(std::string(UIConst::UI_GAME_PAGE));
}

void LogoPage::CloseLogoPage(BrixMsg::IMsgParam* obj) {
    (void)obj;
    if (engine::GameObject* panel = PanelObj()) {
        panel->SetActive(false);
    }
}

}  // namespace Brix_Framework::Game
