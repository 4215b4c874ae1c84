#include "game/GameFacade.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/diag/LogTool.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "game/pages/PassGameUIParam.h"

namespace {

std::shared_ptr<engine::Texture2D> CaptureFinishedFrame() {
    engine::RenderSystem* renderer = engine::RenderSystem::Current();
    if (!renderer) {
        engine::Debug::LogWarning("GameFacade.CaptureScreenshot: no renderer, nothing captured");
        return nullptr;
    }
    return renderer->CaptureScreenshotAsTexture();
}

bool EnsureFolder(const std::string& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Debug::LogError("GameFacade.CaptureScreenshot: cannot create the folder \"" +
                                folder + "\": " + error.message());
        return false;
    }
    return true;
}

}  // namespace

void GameFacade::StartGame(std::optional<GameLevelConfig> _config) {
    curLevelConfig = std::move(_config);
}

void GameFacade::Success() {
    isReplay = false;
    if (auto* log = Brix_Framework::LogTool::Instance()) {
        log->Log("过关");
    }
    BrixMsg::MsgDispatcher::SendLogicMsg(this, BrixMsg::MsgName::MSG_GAME_SUCCESS);
    OpenResultPage(true);
}

void GameFacade::Failed() {
    if (auto* log = Brix_Framework::LogTool::Instance()) {
        log->Log("失败");
    }
    OpenResultPage(false);
}

void GameFacade::Replay() {
    isReplay = true;
    GameFinish();
    StartGame(curLevelConfig);
}

void GameFacade::OpenResultPage(bool won) {
    auto* ui = Brix_Framework::UIManager::Instance();
    if (!ui) {
        return;
    }
    auto result = std::make_shared<PassGameUIParam>();
    result->result = won;
    ui->OpenUI(std::string(Brix_Framework::UIConst::UI_GAME_PASS_PAGE), result);
}

engine::Coroutine GameFacade::CaptureScreenshot(std::string captFolder, std::string fileName) {
    co_await engine::WaitForEndOfFrame{};
    const std::shared_ptr<engine::Texture2D> picture = CaptureFinishedFrame();
    if (!picture) {
        co_return;
    }
    picture->Apply();
    const std::vector<std::uint8_t> png = picture->EncodeToPNG();
    if (!EnsureFolder(captFolder)) {
        co_return;
    }
    const std::string path = captFolder + fileName;
    // The old capture is replaced only once the new one is whole on disk.
    if (const auto written = engine::AtomicFile::Write(path, png); !written) {
        engine::Debug::LogError("GameFacade.CaptureScreenshot: " + written.error);
    }
}
