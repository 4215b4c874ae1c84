#pragma once

#include <string_view>

namespace Brix_Framework {

// Every page name the program opens; "UIConfig.json" holds an entry for each.
class UIConst {
public:
    static constexpr std::string_view UI_LOGO_PAGE = "LogoPage";
    static constexpr std::string_view UI_GAME_PAGE = "GameUIPage";
    static constexpr std::string_view UI_GAME_PASS_PAGE = "GamePassPage";
    static constexpr std::string_view UI_GAME_LEVEL_MAP_PAGE = "GameLevelMapPage";
    static constexpr std::string_view UI_GAME_SETTING_PAGE = "GameSettingPage";
    static constexpr std::string_view UI_GUIDE_PAGE = "GuidePage";
    static constexpr std::string_view UI_HELP_PAGE = "HelpPage";
    static constexpr std::string_view UI_REQUEST_EVALUATE_PAGE = "RequestEvaluate";
};

}  // namespace Brix_Framework
