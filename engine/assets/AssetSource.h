#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Somewhere assets are read from by their full project path: an archive or a folder.
// Implementations may be read from any thread.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual bool Contains(std::string_view path) const = 0;
    // The stored bytes; none, with the reason in `error`, when they cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> Read(std::string_view path,
                                                          std::string& error) const = 0;
};

}  // namespace engine
