#include "game/pages/MapItem.h"

#include <string>

#include "engine/core/FieldVisitor.h"
#include "game/GameConfig.h"

void MapItem::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("select_Btn", select_Btn);
    visitor.Field("level_text", level_text);
    visitor.Field("m_LevelItemState", m_LevelItemState);
    visitor.Field("lockObj", lockObj);
    visitor.Field("curObj", curObj);
    visitor.Field("unlockObj", unlockObj);
    visitor.Field("_level", _level);
}

void MapItem::SetLevel(int level) {
    _level = level;
    if (engine::Text* label = level_text.Get()) {
        label->SetText(std::to_string(level));
    }
}

void MapItem::Init(int _lv) {
    SetLevel(_lv);
    SetState();
    SetShow();
}

void MapItem::SetState() {
    const GameConfig* config = GameConfig::Instance();
    if (_level > config->CurMaxLevel()) {
        m_LevelItemState = LevelItemState::Lock;
    } else if (_level == config->CurGameLevel()) {
        m_LevelItemState = LevelItemState::Current;
    } else {
        m_LevelItemState = LevelItemState::Unlock;
    }
}

void MapItem::SetShow() {
    const bool locked = m_LevelItemState == LevelItemState::Lock;
    const bool current = m_LevelItemState == LevelItemState::Current;
    if (engine::Button* button = select_Btn.Get()) {
        button->SetInteractable(!locked && !current);
    }
    if (engine::GameObject* marker = lockObj.Get()) {
        marker->SetActive(locked);
    }
    if (engine::GameObject* marker = curObj.Get()) {
        marker->SetActive(current);
    }
    if (engine::Text* label = level_text.Get()) {
        label->SetColor(locked ? kLockedTextColor : engine::Color::White());
    }
}
