#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/pages/LevelItemState.h"

// One level of the level map: its number, and whether it is locked, current or open.
class MapItem : public engine::Component {
    WRT_COMPONENT(MapItem)
public:
    // The number of a locked level: grey and half transparent.
    static constexpr engine::Color kLockedTextColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f,
                                                    128 / 255.0f};

    engine::Ref<engine::Button> select_Btn;
    engine::Ref<engine::Text> level_text;
    LevelItemState m_LevelItemState = LevelItemState::Unlock;
    engine::Ref<engine::GameObject> lockObj;
    engine::Ref<engine::GameObject> curObj;
    // The template's open-level marker; nothing drives it.
    engine::Ref<engine::GameObject> unlockObj;

    void Visit(engine::FieldVisitor& visitor) override;

    int Level() const { return _level; }
    void SetLevel(int level);

    void Init(int _lv);
    // From the stored progress.
    void SetState();
    void SetShow();

private:
    int _level = 0;
};
