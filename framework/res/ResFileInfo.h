#pragma once

#include <cstdint>
#include <string>

namespace Brix_Framework {

// One entry of a resource list: a file under the content root, its MD5 digest as text and its
// size in bytes.
struct ResFileInfo {
    std::string resName;
    std::string resMD5;
    std::int64_t resSize = 0;

    bool operator==(const ResFileInfo&) const = default;
};

}  // namespace Brix_Framework
