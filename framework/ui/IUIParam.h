#pragma once

namespace Brix_Framework {

// The argument a caller hands to a page when it opens it; pages check its class themselves.
class IUIParam {
public:
    virtual ~IUIParam() = default;
};

}  // namespace Brix_Framework
