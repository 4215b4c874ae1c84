// Level tables and UI tables are JSON text mapped onto typed objects: any text must either map
// or raise the JSON library's error, and whatever maps must write back and map to the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Extensions.h"

namespace {

using Brix_Framework::Extensions;

enum class Layer { Back, Pop, Top };

struct Row {
    int level = 0;
    int ring_num = 0;
    double ring_out_radius = 0;
    double ring_in_radius = 0;
    std::string colum_name;
    BRIX_JSON_MEMBERS(level, ring_num, ring_out_radius, ring_in_radius, colum_name)
};

struct Root {
    std::vector<Row> GameLevelConfig;
    Layer UIType = Layer::Back;
    bool IsAB = false;
    float scale = 0;
    std::uint16_t small = 0;
    std::int64_t big = 0;
    std::vector<std::vector<bool>> grid;
    Brix_Framework::JsonValue extra;
    BRIX_JSON_MEMBERS(GameLevelConfig, UIType, IsAB, scale, small, big, grid, extra)
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Root root;
    try {
        root = Extensions::EncodeToObject<Root>(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    std::string written;
    try {
        written = Extensions::Encode(root);
    } catch (const nlohmann::json::type_error&) {
        return 0;  // text that is no valid UTF-8 cannot be written back as JSON
    }
    if (Extensions::Encode(Extensions::EncodeToObject<Root>(written)) != written) {
        __builtin_trap();
    }
    return 0;
}
