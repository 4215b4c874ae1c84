#include "game/pages/GameUIPage.h"

#include <array>
#include <utility>

#include "engine/assets/Prefab.h"
#include "engine/core/Debug.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/AppConfig.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/core/MsgParams.h"
#include "framework/res/AssetBundlesManager.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "game/GameConfig.h"
#include "game/GameCore.h"

using Brix_Framework::AppConfig;
using Brix_Framework::UIConst;
using Brix_Framework::UIManager;
using BrixMsg::MsgDispatcher;
using BrixMsg::MsgName;

namespace {

constexpr float kPraiseFadeIn = 0.2f;
constexpr float kPraiseHold = 2.0f;
constexpr float kPraiseFadeOut = 0.5f;

// The page's bus registrations; Dispose removes exactly these.
std::array<std::pair<int, MsgDispatcher::Callback>, 4> BusHandlers(GameUIPage* page) {
    return {{
        {MsgName::MSG_NEXT_LEVEL, BIND(page, &GameUIPage::NextLevel)},
        {MsgName::MSG_REPLAY_LEVEL, BIND(page, &GameUIPage::Replay)},
        {MsgName::MSG_ADS_FINISH, BIND(page, &GameUIPage::AdsFinish)},
        {MsgName::MSG_SELECT_LEVEL, BIND(page, &GameUIPage::SelectLevel)},
    }};
}

engine::Vector2 WorldPosition(const engine::RectTransform* anchor) {
    if (!anchor) {
        return {0, 0};
    }
    const engine::Vector3 position = anchor->Position();
    return {position.x, position.y};
}

void OpenPage(std::string_view name) {
    if (UIManager* manager = UIManager::Instance()) {
        manager->OpenUI(std::string(name));
    }
}

}  // namespace

void GameUIPage::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("left_btn", left_btn);
    visitor.Field("right_Btn", right_Btn);
    visitor.Field("delete_ring_btn", delete_ring_btn);
    visitor.Field("select_level_btn", select_level_btn);
    visitor.Field("setting_btn", setting_btn);
    visitor.Field("help_btn", help_btn);
    visitor.Field("leftAnchor", leftAnchor);
    visitor.Field("rightAnchor", rightAnchor);
    visitor.Field("levelCaption", levelCaption);
    visitor.Field("niceImg", niceImg);
    visitor.Field("curLevel", curLevel);
}

void GameUIPage::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    for (const auto& [msgName, handler] : BusHandlers(this)) {
        MsgDispatcher::RegisterLogicMsg(this, msgName, handler);
    }
    WireButtons();
    InitGame();
    if (auto* audio = Brix_Framework::AudioManager::Instance()) {
        const std::string common = Brix_Framework::AudioManager::CommonAudioPath();
        audio->PlayBGM(common, common + "/bgm_bg.wav", true, 1);
    }
}

void GameUIPage::WireButtons() {
    const std::array<std::pair<engine::Button*, Action>, 6> wiring{{
        {left_btn.Get(), BIND(this, &GameUIPage::SendLeftButton)},
        {right_Btn.Get(), BIND(this, &GameUIPage::SendRightButton)},
        {delete_ring_btn.Get(), BIND(this, &GameUIPage::DeleteBtn)},
        {select_level_btn.Get(), BIND(this, &GameUIPage::OpenSelectLevelPage)},
        {setting_btn.Get(), BIND(this, &GameUIPage::OpenSettingPage)},
        {help_btn.Get(), BIND(this, &GameUIPage::OpenHelpPage)},
    }};
    for (const auto& [button, action] : wiring) {
        if (button) {
            button->onClick.AddListener(action);
        } else {
            engine::Debug::LogWarning("GameUIPage: a button of the page template is missing");
        }
    }
}

void GameUIPage::Dispose() {
    UIPanel::Dispose();
    for (const auto& [msgName, handler] : BusHandlers(this)) {
        MsgDispatcher::UnRegisterLogicMsg(this, msgName, handler);
    }
}

void GameUIPage::SendLeftButton() {
    MsgDispatcher::SendLogicMsg(this, MsgName::MSG_LEFT_BUTTON);
}

void GameUIPage::SendRightButton() {
    MsgDispatcher::SendLogicMsg(this, MsgName::MSG_RIGHT_BUTTON);
}

void GameUIPage::InitGame() {
    WaitFrame(BIND(this, &GameUIPage::StartLevelStep));
}

void GameUIPage::StartLevelStep() {
    GetCurLevelData();
    gameLoaded = BIND(this, &GameUIPage::StartLoadedLevel);
    InstanceGamePre();
}

void GameUIPage::StartLoadedLevel() {
    GameCore* core = gameCore.Get();
    if (!core) {
        return;
    }
    if (!curLevelConfig) {
        engine::Debug::LogWarning("GameUIPage: the level table has no row for level " +
                                  std::to_string(curLevel) + "; the level does not start");
        return;
    }
    core->SetGameArea(WorldPosition(leftAnchor.Get()), WorldPosition(rightAnchor.Get()));
    core->StartGame(*curLevelConfig, this);
}

void GameUIPage::GetCurLevelData() {
    GameConfig* config = GameConfig::Instance();
    if (config) {
        curLevel = config->CurGameLevel();
    }
    if (engine::Text* caption = levelCaption.Get()) {
        caption->SetText("Level " + std::to_string(curLevel));
    }
    MsgDispatcher::SendLogicMsg(this, MsgName::MSG_LEVEL_UPDATE);
    const GameLevelConfigRoot* table = config ? config->GameLevelConfigData() : nullptr;
    if (const GameLevelConfig* row = table ? table->FindLevel(curLevel) : nullptr) {
        curLevelConfig = *row;
    }
}

void GameUIPage::InstanceGamePre() {
    if (gameCore) {
        if (gameLoaded) {
            gameLoaded();
        }
        return;
    }
    if (!gameLoadToken.expired()) {
        return;  // the load under way runs gameLoaded when it arrives
    }
    auto* loader = Brix_Framework::AssetBundlesManager::Instance();
    if (!loader) {
        return;
    }
    // The loader keeps the callback, and with it the token, exactly as long as the load runs,
    // so a failed load frees the way for the next start to try again.
    auto token = std::make_shared<const bool>(true);
    gameLoadToken = token;
    loader->LoadAsset(AppConfig::ResPath + "/Game", AppConfig::ResPath + "/Game/Game.prefab",
                      [self = engine::Ref<GameUIPage>(this),
                       token = std::move(token)](std::shared_ptr<engine::Asset> asset) {
                          if (GameUIPage* page = self.Get()) {
                              page->GameObjectLoaded(std::move(asset));
                          }
                      });
}

void GameUIPage::GameObjectLoaded(std::shared_ptr<engine::Asset> asset) {
    const auto prefab = std::dynamic_pointer_cast<engine::Prefab>(asset);
    engine::GameObject* copy =
        prefab && prefab->Root() ? engine::Instantiate(*prefab->Root()) : nullptr;
    if (!copy) {
        return;
    }
    gameCore = copy->GetComponent<GameCore>();
    if (!gameCore) {
        engine::Debug::LogError("GameUIPage: the game object carries no GameCore");
        return;
    }
    if (gameLoaded) {
        gameLoaded();
    }
}

void GameUIPage::LoadGame(Action _loaded) {
    gameLoaded = std::move(_loaded);
    InstanceGamePre();
}

void GameUIPage::WaitFrame(Action action) {
    StartCoroutine(WaitFrameRoutine(std::move(action)));
}

engine::Coroutine GameUIPage::WaitFrameRoutine(Action action) {
    co_await engine::NextFrame{};
    action();
}

void GameUIPage::ShowMessaage(const std::string& _str) {
    if (fadeTweener) {
        fadeTweener->Kill();
        fadeTweener.reset();
    }
    for (const engine::Ref<engine::Image>& ref : niceImg) {
        engine::Image* image = ref.Get();
        if (!image) {
            continue;
        }
        image->GetGameObject()->SetActive(false);
        if (image->GetGameObject()->Name() == _str) {
            ShowPraise(*image);
        }
    }
}

void GameUIPage::ShowPraise(engine::Image& image) {
    engine::Color color = image.GetColor();
    color.a = 0;
    image.SetColor(color);
    image.GetGameObject()->SetActive(true);
    engine::DoFade(&image, 1, kPraiseFadeIn);
    fadeTweener = engine::DoFade(&image, 0, kPraiseFadeOut);
    fadeTweener->SetDelay(kPraiseHold);
}

void GameUIPage::Update() {
    engine::Button* removal = delete_ring_btn.Get();
    if (removal && removal->Interactable() == AppConfig::isHaveAds) {
        removal->SetInteractable(!AppConfig::isHaveAds);
    }
}

void GameUIPage::DeleteBtn() {
    if (GameCore* core = gameCore.Get(); core && !AppConfig::isHaveAds) {
        core->DeleteOneRing();
    }
}

void GameUIPage::OpenSelectLevelPage() {
    OpenPage(UIConst::UI_GAME_LEVEL_MAP_PAGE);
}

void GameUIPage::OpenSettingPage() {
    OpenPage(UIConst::UI_GAME_SETTING_PAGE);
}

void GameUIPage::OpenHelpPage() {
    OpenPage(UIConst::UI_HELP_PAGE);
}

void GameUIPage::NextLevel(BrixMsg::IMsgParam* obj) {
    (void)obj;
    InitGame();
}

void GameUIPage::SelectLevel(BrixMsg::IMsgParam* obj) {
    const auto* level = dynamic_cast<BrixMsg::MsgParamInt*>(obj);
    if (!level) {
        engine::Debug::LogWarning("GameUIPage: MSG_SELECT_LEVEL without a level number");
        return;
    }
    if (GameConfig* config = GameConfig::Instance()) {
        config->SetCurGameLevel(level->param);
    }
    InitGame();
}

void GameUIPage::Replay(BrixMsg::IMsgParam* obj) {
    (void)obj;
}

void GameUIPage::AdsFinish(BrixMsg::IMsgParam* obj) {
    (void)obj;
}
