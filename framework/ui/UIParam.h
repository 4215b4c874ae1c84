#pragma once

#include <any>
#include <utility>

#include "framework/ui/IUIParam.h"

namespace Brix_Framework {

// A page argument that carries any one value.
class UIParam : public IUIParam {
public:
    UIParam() = default;
    explicit UIParam(std::any value) : value(std::move(value)) {}

    std::any value;
};

}  // namespace Brix_Framework
