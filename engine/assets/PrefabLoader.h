#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/AssetLookup.h"
#include "engine/assets/Prefab.h"

namespace engine {

// Builds a prefab's template objects from its JSON tree:
//   {"name", "tag", "layer", "active", "transform": {"class"?, fields...},
//    "components": [{"class", "enabled", "fields": {...}}], "children": [...]}
// Components come from the ComponentRegistry and read their fields through their own Visit list.
// A reference to an object or component of the prefab is {"path": "Child/Sub", "class": "Button"}
// ("" is the root); a reference to an asset is {"asset": "<full project path>"}. References to
// objects are resolved in a second pass, once the whole tree exists.
// Each problem (an unknown class or field, a value of the wrong type, a reference that does not
// resolve) is one logged error naming the prefab, the object path and the field; the object is
// still built without it.
class PrefabLoader {
public:
    // Null (and an error) only when the document is no object tree at all.
    static std::shared_ptr<Prefab> Build(const std::string& prefabPath,
                                         const nlohmann::json& document, const AssetLookup& lookup);
    static std::shared_ptr<Prefab> Parse(const std::string& prefabPath, std::string_view text,
                                         const AssetLookup& lookup);

    // Objects nest no deeper than this; deeper children are reported and left out.
    static constexpr int kMaxDepth = 64;
};

}  // namespace engine
