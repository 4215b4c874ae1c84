#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/AssetLookup.h"
#include "engine/render/Material.h"

namespace engine {

// Builds a material from its .mat JSON:
//   {"shader": "<asset path>", "colors": {"_Color": [r, g, b, a]}, "textures": {"_MainTex":
//   "<path>"},
//    "floats": {...}, "vectors": {...}, "renderQueue": 3000}
// Each problem is one logged error naming the material and the entry; the rest is still applied.
class MaterialLoader {
public:
    static std::shared_ptr<Material> Build(const std::string& materialPath,
                                           const nlohmann::json& document,
                                           const AssetLookup& lookup);
};

}  // namespace engine
