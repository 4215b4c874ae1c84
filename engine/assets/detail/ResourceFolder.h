#pragma once

#include <filesystem>

#include "engine/assets/AssetSource.h"

namespace engine {

// The built-in resources folder on disk: "Assets/Resources/<relative path>" is the file
// <folder>/<relative path>.
class ResourceFolder final : public AssetSource {
public:
    static constexpr std::string_view kProjectRoot = "Assets/Resources/";

    explicit ResourceFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }
    bool Contains(std::string_view path) const override;
    std::optional<std::vector<std::uint8_t>> Read(std::string_view path,
                                                  std::string& error) const override;
    // The project path of the first file (by name) whose path without extension is
    // `nameWithoutExtension` ("Sounds/Click" -> "Assets/Resources/Sounds/Click.wav"); empty if
    // none.
    std::string Resolve(std::string_view nameWithoutExtension) const;

private:
    // The file for a project path, empty when the path is not inside the folder.
    std::filesystem::path FileFor(std::string_view path) const;

    std::filesystem::path folder_;
};

}  // namespace engine
