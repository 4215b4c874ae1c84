#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

// Finds the asset a prefab or a material names by its full project path; null when there is none.
using AssetLookup = std::function<std::shared_ptr<Asset>(const std::string& path)>;

}  // namespace engine
