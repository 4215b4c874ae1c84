#pragma once

#include <vector>

#include "framework/core/JsonMapping.h"
#include "framework/ui/UIInfo.h"

namespace Brix_Framework {

// The top level of "UIConfig.json".
struct UIConfig {
    std::vector<UIInfo> UIPanelList;

    BRIX_JSON_MEMBERS(UIPanelList)
};

}  // namespace Brix_Framework
