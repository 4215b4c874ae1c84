#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/ui/UIPanel.h"
#include "game/GameLevelConfig.h"

class GameCore;

// The page the game is played under: the two jet buttons, the buttons of the other pages, the
// anchors that bound the tank and the praise images. It places the game object once and starts
// the current level on it, again whenever the next level or another level is chosen.
class GameUIPage : public Brix_Framework::UIPanel,
                   public BrixMsg::IMsgReceiver,
                   public BrixMsg::IMsgSender {
    WRT_COMPONENT(GameUIPage)
public:
    using Action = engine::Delegate<void()>;

    engine::Ref<GameCore> gameCore;
    engine::Ref<engine::Button> left_btn;
    engine::Ref<engine::Button> right_Btn;
    engine::Ref<engine::Button> delete_ring_btn;
    engine::Ref<engine::Button> select_level_btn;
    engine::Ref<engine::Button> setting_btn;
    engine::Ref<engine::Button> help_btn;
    engine::Ref<engine::RectTransform> leftAnchor;
    engine::Ref<engine::RectTransform> rightAnchor;
    // "Level N" in the top bar, written at every level start.
    engine::Ref<engine::Text> levelCaption;
    // Each image's object is named after its praise word.
    std::vector<engine::Ref<engine::Image>> niceImg;
    Action gameLoaded;
    std::optional<GameLevelConfig> curLevelConfig;
    int curLevel = 1;
    std::shared_ptr<engine::Tween> fadeTweener;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnOpen(Brix_Framework::IUIParam* param) override;
    void Dispose() override;

    // Starts the current level one frame from now.
    void InitGame();
    void GetCurLevelData();
    void InstanceGamePre();
    void LoadGame(Action _loaded);
    void WaitFrame(Action action);
    void ShowMessaage(const std::string& _str);

    void DeleteBtn();
    void OpenSelectLevelPage();
    void OpenSettingPage();
    void OpenHelpPage();

    void NextLevel(BrixMsg::IMsgParam* obj);
    void SelectLevel(BrixMsg::IMsgParam* obj);
    void Replay(BrixMsg::IMsgParam* obj);
    void AdsFinish(BrixMsg::IMsgParam* obj);

protected:
    // The ring-removal button shows as disabled while it would do nothing (adverts on).
    void Update() override;

private:
    void SendLeftButton();
    void SendRightButton();
    void StartLevelStep();
    void StartLoadedLevel();
    void GameObjectLoaded(std::shared_ptr<engine::Asset> asset);
    engine::Coroutine WaitFrameRoutine(Action action);
    void WireButtons();
    void ShowPraise(engine::Image& image);

    // Alive while the game object is loading: a second start then must not place a second copy.
    std::weak_ptr<const bool> gameLoadToken;
};
