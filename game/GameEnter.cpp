#include "game/GameEnter.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Delegate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/core/StartManagerAttribute.h"
#include "framework/diag/LogTool.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "game/StartManagers.h"

namespace Brix_Framework::Game {

namespace {

namespace fs = std::filesystem;

void DeleteFileIn(const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_directory(error)) {
        // Only captures are ever written here; a folder is someone else's and stays.
        engine::Debug::LogWarning("GameEnter: left the folder " + entry.path().string() +
                                  " in the screenshot folder");
        return;
    }
    if (!fs::remove(entry.path(), error)) {
        engine::Debug::LogWarning("GameEnter: cannot delete " + entry.path().string() + ": " +
                                  error.message());
    }
}

}  // namespace

void GameEnter::Awake() {
    engine::Debug::Log("GameEnter created");
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    engine::Application::SetRunInBackground(false);
    DeleteOldFile();
    // Registered before the managers exist, so the UI table's announcement cannot come first.
    BrixMsg::MsgDispatcher::RegisterLogicMsg(this, BrixMsg::MsgName::MSG_LOAD_UI_CONFIG,
                                             BIND(this, &GameEnter::LoadedUIConfig));
    StartManager();
}

void GameEnter::Start() {
    if (LogTool* log = LogTool::Instance()) {
        log->Log("Start");
    }
}

void GameEnter::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::C)) {
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayCommonAudio("/Click.wav", BIND(this, &GameEnter::OnClickPlayed), true, 1.0f);
    }
}

void GameEnter::OnApplicationPause(bool paused) {
    engine::Debug::Log(paused ? "GameEnter paused" : "GameEnter resumed");
}

void GameEnter::StartManager() {
    DeclareStartManagers();
    for (const StartManagerAttribute::Entry& entry : StartManagerAttribute::Entries()) {
        if (engine::GameObject* root = FindOrCreateSingletonRoot()) {
            entry.addTo(*root);
        }
    }
}

void GameEnter::DeleteOldFile() {
    const fs::path folder = fs::path(engine::Application::PersistentDataPath()) / "CaptureScreen";
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        DeleteFileIn(entry);
    }
    if (error) {
        engine::Debug::LogWarning("GameEnter: cannot list " + folder.string() + ": " +
                                  error.message());
    }
}

void GameEnter::LoadedUIConfig(BrixMsg::IMsgParam* /*obj*/) {
    BrixMsg::MsgDispatcher::UnRegisterLogicMsg(this, BrixMsg::MsgName::MSG_LOAD_UI_CONFIG,
                                               BIND(this, &GameEnter::LoadedUIConfig));
    LoadLogoPage();
}

void GameEnter::LoadLogoPage() {
    if (UIManager* ui = UIManager::Instance()) {
        ui->OpenUI(std::string(UIConst::UI_LOGO_PAGE));
    }
}

void GameEnter::OnClickPlayed() {
    engine::Debug::Log("Click Played");
}

}  // namespace Brix_Framework::Game
