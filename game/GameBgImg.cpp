#include "game/GameBgImg.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Delegate.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "game/GameConfig.h"

void GameBgImg::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("img_di", img_di);
    visitor.Field("bg_Img", bg_Img);
    visitor.Field("level", level);
    visitor.Field("environment", environment);
    visitor.Field("bgList", bgList);
    visitor.Field("isinit", isinit);
}

void GameBgImg::Start() {
    BrixMsg::MsgDispatcher::RegisterLogicMsg(this, BrixMsg::MsgName::MSG_LEVEL_UPDATE,
                                             BIND(this, &GameBgImg::LevelUpdate));
    isinit = true;
    if (engine::Image* lower = img_di.Get()) {
        engine::DoFade(lower, 1, kFadeSeconds);
    }
    ShowBG();
    if (engine::GameObject* scenery = environment.Get()) {
        scenery->SetActive(true);
    }
}

void GameBgImg::ShowBG() {
    engine::Image* upper = bg_Img.Get();
    if (!upper || bgList.empty()) {
        engine::Debug::LogWarning("GameBgImg: no background image or no pictures to show");
        return;
    }
    const int index = engine::Random::Range(0, static_cast<int>(bgList.size()));
    upper->SetSprite(bgList[static_cast<std::size_t>(index)]);
    engine::DoFade(upper, 1, kFadeSeconds);
}

void GameBgImg::LevelUpdate(BrixMsg::IMsgParam* obj) {
    (void)obj;
    if (!isinit) {
        ShowLevelCaption();
        CrossFadeToNewPicture();
    }
    isinit = false;
}

void GameBgImg::ShowLevelCaption() {
    engine::Text* caption = level.Get();
    GameConfig* config = GameConfig::Instance();
    if (!caption || !config) {
        return;
    }
    caption->GetGameObject()->SetActive(true);
    caption->SetText("Level " + std::to_string(config->CurGameLevel()));
}

void GameBgImg::CrossFadeToNewPicture() {
    engine::Image* upper = bg_Img.Get();
    if (!upper) {
        return;
    }
    if (engine::Image* lower = img_di.Get()) {
        lower->SetSprite(upper->GetSprite());
    }
    engine::DoFade(upper, 0, kFadeSeconds)->OnComplete([self = engine::Ref<GameBgImg>(this)] {
        if (GameBgImg* background = self.Get()) {
            background->ShowBG();
        }
    });
}
