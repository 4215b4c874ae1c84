#include "game/GameLevelConfig.h"

#include "engine/core/Debug.h"
#include "framework/core/Extensions.h"

std::string GameLevelConfig::Problem() const {
    if (ring_num < 1 || ring_num > kMaxRings) {
        return std::to_string(ring_num) + " rings, not from 1 to the " + std::to_string(kMaxRings) +
               " a level can hold";
    }
    if (!(ring_in_radius > 0 && ring_in_radius < ring_out_radius)) {
        return "ring radii " + std::to_string(ring_in_radius) + " inside " +
               std::to_string(ring_out_radius) + ", not 0 < inner < outer";
    }
    return "";
}

GameLevelConfigRoot GameLevelConfigRoot::FromLevelTableText(std::string_view fileText) {
    std::string wrapped = "{\"GameLevelConfig\": ";
    wrapped.append(fileText);
    wrapped.append("}");
    auto root = Brix_Framework::Extensions::EncodeToObject<GameLevelConfigRoot>(wrapped);
    std::erase_if(root.GameLevelConfig, [](const ::GameLevelConfig& row) {
        const std::string problem = row.Problem();
        if (!problem.empty()) {
            engine::Debug::LogError("GameLevelConfig.json: level " + std::to_string(row.level) +
                                    ": " + problem + "; the level is left out");
        }
        return !problem.empty();
    });
    return root;
}

const ::GameLevelConfig* GameLevelConfigRoot::FindLevel(int level) const {
    for (const ::GameLevelConfig& row : GameLevelConfig) {
        if (row.level == level) {
            return &row;
        }
    }
    return nullptr;
}
