#include "game/GameLevelConfig.h"

#include "framework/core/Extensions.h"

GameLevelConfigRoot GameLevelConfigRoot::FromLevelTableText(std::string_view fileText) {
    std::string wrapped = "{\"GameLevelConfig\": ";
    wrapped.append(fileText);
    wrapped.append("}");
    return Brix_Framework::Extensions::EncodeToObject<GameLevelConfigRoot>(wrapped);
}

const ::GameLevelConfig* GameLevelConfigRoot::FindLevel(int level) const {
    for (const ::GameLevelConfig& row : GameLevelConfig) {
        if (row.level == level) {
            return &row;
        }
    }
    return nullptr;
}
