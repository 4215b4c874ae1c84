#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/JsonMapping.h"
#include "framework/core/MsgInterfaces.h"

// One row of the level table: the level's number, its rings and the scene asset it plays in.
class GameLevelConfig {
public:
    std::int32_t level = 0;
    std::int32_t ring_num = 0;
    double ring_out_radius = 0;
    double ring_in_radius = 0;
    std::string colum_name;

    BRIX_JSON_MEMBERS(level, ring_num, ring_out_radius, ring_in_radius, colum_name)

    // The most rings a level may ask for: a scene has at most three columns, each of which
    // takes a stack of about six rings, and the tank has room for no more to float in.
    static constexpr std::int32_t kMaxRings = 20;

    // What keeps the row from being played ("2000000000 rings, more than the 20 a level can
    // hold"), or "" when it can be.
    std::string Problem() const;
};

// The whole level table, rows in level order; handed to GameConfig on the bus.
class GameLevelConfigRoot : public BrixMsg::IMsgParam {
public:
    std::vector<::GameLevelConfig> GameLevelConfig;

    BRIX_JSON_MEMBERS(GameLevelConfig)

    // The table file is a bare JSON array; it is wrapped as the member "GameLevelConfig" of an
    // object before mapping. Throws the JSON library's exceptions on text that does not map.
    // Rows that cannot be played are left out, each with an error in the log naming its level.
    static GameLevelConfigRoot FromLevelTableText(std::string_view fileText);

    // The first row whose `level` is `level`; none when the table has no such row.
    const ::GameLevelConfig* FindLevel(int level) const;
};
