#include "game/pages/GameLevelMapPage.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/MsgDispatcher.h"
#include "framework/core/MsgName.h"
#include "framework/core/MsgParams.h"
#include "game/GameConfig.h"

void GameLevelMapPage::Visit(engine::FieldVisitor& visitor) {
    visitor.Field("return_Btn", return_Btn);
    visitor.Field("content", content);
    visitor.Field("mapItemObj", mapItemObj);
}

void GameLevelMapPage::OnOpen(Brix_Framework::IUIParam* param) {
    UIPanel::OnOpen(param);
    const GameLevelConfigRoot* table = GameConfig::Instance()->GameLevelConfigData();
    mapNum = table ? static_cast<int>(table->GameLevelConfig.size()) : 0;
    items.assign(static_cast<std::size_t>(mapNum), nullptr);
    const MapItem* entryTemplate = mapItemObj.Get();
    for (int i = 0; entryTemplate && i < mapNum; ++i) {
        MapItem* item = engine::Instantiate(*entryTemplate, content.Get());
        item->GetGameObject()->SetActive(true);
        PlaceInGrid(*item, i);
        item->Init(i + 1);
        items[static_cast<std::size_t>(i)] = item;
    }
    if (engine::Button* back = return_Btn.Get()) {
        back->onClick.AddListener(BIND(this, &GameLevelMapPage::Return));
    }
    for (const engine::Ref<MapItem>& ref : items) {
        MapItem* item = ref.Get();
        if (item && item->m_LevelItemState == LevelItemState::Unlock && item->select_Btn) {
            item->select_Btn->onClick.AddListener(
                [page = engine::Ref<GameLevelMapPage>(this), ref] {
                    if (page && ref) {
                        page->SelectLevel(ref.Get());
                    }
                });
        }
    }
}

// Rows of kColumns from the top left of `content`, in level order.
void GameLevelMapPage::PlaceInGrid(MapItem& item, int index) {
    auto* rect = dynamic_cast<engine::RectTransform*>(item.GetGameObject()->GetTransform());
    if (!rect) {
        return;
    }
    const engine::Vector2 size = rect->Size();
    const float column = static_cast<float>(index % kColumns);
    const float row = static_cast<float>(index / kColumns);
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(
        {size.x / 2 + column * (size.x + kSpacing), -(size.y / 2 + row * (size.y + kSpacing))});
}

void GameLevelMapPage::SelectLevel(MapItem* _item) {
    BrixMsg::MsgParamInt level;
    level.SetParam(_item->Level());
    BrixMsg::MsgDispatcher::SendLogicMsg(this, BrixMsg::MsgName::MSG_SELECT_LEVEL, &level);
    Close();
}

void GameLevelMapPage::Return() {
    Close();
}
