#pragma once

namespace Brix_Framework {

// The three page layers, back to front. Each names a child of "UIRoot" under which its pages
// are placed; a page of any other value is placed at the top level of the scene.
class UIType {
public:
    static constexpr int BackUI = 0;
    static constexpr int PopUI = 1;
    static constexpr int TopUI = 2;
};

}  // namespace Brix_Framework
