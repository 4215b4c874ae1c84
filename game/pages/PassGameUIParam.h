#pragma once

#include "framework/ui/IUIParam.h"

// The result page's argument: whether the level was won.
class PassGameUIParam : public Brix_Framework::IUIParam {
public:
    PassGameUIParam() = default;
    explicit PassGameUIParam(bool result) : result(result) {}

    bool result = false;
};
