#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/MsgInterfaces.h"

// The tank's backdrop: a random water picture that cross-fades to another one and shows the level
// caption each time a level is loaded. The first level announcement after start keeps the
// picture the background opened with.
class GameBgImg : public engine::Component, public BrixMsg::IMsgReceiver {
    WRT_COMPONENT(GameBgImg)
public:
    static constexpr float kFadeSeconds = 0.5f;

    // Lies under bg_Img and holds the old picture while the new one fades in.
    engine::Ref<engine::Image> img_di;
    engine::Ref<engine::Image> bg_Img;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::GameObject> environment;
    std::vector<std::shared_ptr<engine::Sprite>> bgList;
    bool isinit = false;

    void Visit(engine::FieldVisitor& visitor) override;

    // Handler of MSG_LEVEL_UPDATE; the payload is not read.
    void LevelUpdate(BrixMsg::IMsgParam* obj);
    // Puts a random picture of bgList on bg_Img and fades it in.
    void ShowBG();

protected:
    void Start() override;

private:
    void ShowLevelCaption();
    void CrossFadeToNewPicture();
};
