#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/MsgInterfaces.h"
#include "framework/ui/UIPanel.h"
#include "game/pages/BackButtonPage.h"
#include "game/pages/MapItem.h"

// Every level of the level table as an entry, locked, current or open; an open one can be
// chosen. Built anew from the stored progress at each opening.
class GameLevelMapPage : public Brix_Framework::UIPanel,
                         public BackButtonPage,
                         public BrixMsg::IMsgSender {
    WRT_COMPONENT(GameLevelMapPage)
public:
    static constexpr int kColumns = 5;
    static constexpr float kSpacing = 30;

    engine::Ref<engine::Button> return_Btn;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<MapItem> mapItemObj;
    std::vector<engine::Ref<MapItem>> items;
    int mapNum = 0;

    void Visit(engine::FieldVisitor& visitor) override;

    void OnOpen(Brix_Framework::IUIParam* param) override;
    void SelectLevel(MapItem* _item);
    void Return();

    engine::Button* BackButton() const override { return return_Btn.Get(); }

private:
    static void PlaceInGrid(MapItem& item, int index);
};
