#pragma once

namespace BrixMsg {

// Every message number of the bus. 1003 to 1010 and 1023 are unassigned.
class MsgName {
public:
    static constexpr int MSG_CLOSE_LOGO_PAGE = 1001;
    static constexpr int MSG_RES_UPDATE_END = 1002;
    static constexpr int MSG_GAME_SUCCESS = 1011;
    static constexpr int MSG_ADS_FINISH = 1012;
    static constexpr int MSG_GET_GAMELEVELCONFIG = 1013;
    static constexpr int MSG_NEXT_LEVEL = 1014;
    static constexpr int MSG_REPLAY_LEVEL = 1015;
    static constexpr int MSG_LEFT_BUTTON = 1016;
    static constexpr int MSG_RIGHT_BUTTON = 1017;
    static constexpr int MSG_LOAD_UI_CONFIG = 1018;
    static constexpr int MSG_RING_ENTER = 1019;
    static constexpr int MSG_RING_EXIT = 1020;
    static constexpr int MSG_LEVEL_UPDATE = 1021;
    static constexpr int MSG_SELECT_LEVEL = 1022;
    static constexpr int MSG_GAME_PAUSE = 1024;
    static constexpr int MSG_GUIDE_MASK = 1025;
    static constexpr int MSG_GUIDE_MASK_CLOSE = 1026;
};

}  // namespace BrixMsg
