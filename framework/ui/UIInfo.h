#pragma once

#include <string>

#include "framework/core/JsonMapping.h"

namespace Brix_Framework {

// One page of the UI table: where its template lies and in which layer it is shown.
struct UIInfo {
    std::string UIName;
    // Below the template's root folder, beginning with "/", without ".prefab".
    std::string ResPath;
    int UIType = 0;
    // True: in a packed archive below AppConfig::ResPath; false: in the resources folder.
    bool IsAB = false;

    BRIX_JSON_MEMBERS(UIName, ResPath, UIType, IsAB)
};

}  // namespace Brix_Framework
