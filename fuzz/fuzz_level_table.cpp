// "GameLevelConfig.json" as the content holds it: any text maps to a table of playable rows or
// raises the JSON library's error; no row that survives can ask for more than a level holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "engine/core/Debug.h"
#include "game/GameLevelConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Debug::SetEchoToStderr(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const GameLevelConfigRoot table = GameLevelConfigRoot::FromLevelTableText(text);
        for (const GameLevelConfig& row : table.GameLevelConfig) {
            if (!row.Problem().empty()) {
                std::abort();
            }
        }
    } catch (const std::exception&) {
        // Text the reader cannot map: the logo page logs it and sends no table.
    }
    return 0;
}
