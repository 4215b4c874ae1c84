#include "engine/assets/detail/ResourceFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Project paths come from content; none may climb out of the folder.
bool IsSafeRelative(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute()) {
        return false;
    }
    return std::none_of(relative.begin(), relative.end(),
                        [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

std::filesystem::path ResourceFolder::FileFor(std::string_view path) const {
    if (!path.starts_with(kProjectRoot)) {
        return {};
    }
    const std::filesystem::path relative(path.substr(kProjectRoot.size()));
    return IsSafeRelative(relative) ? folder_ / relative : std::filesystem::path();
}

bool ResourceFolder::Contains(std::string_view path) const {
    const auto file = FileFor(path);
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error);
}

std::optional<std::vector<std::uint8_t>> ResourceFolder::Read(std::string_view path,
                                                              std::string& error) const {
    const auto file = FileFor(path);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        error = "no file " + std::string(path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = std::string(path) + ": read error";
        return std::nullopt;
    }
    return bytes;
}

std::string ResourceFolder::Resolve(std::string_view nameWithoutExtension) const {
    const std::filesystem::path wanted(nameWithoutExtension);
    if (!IsSafeRelative(wanted)) {
        return {};
    }
    const std::filesystem::path directory = (folder_ / wanted).parent_path();
    const std::string stem = wanted.filename().string();
    std::error_code error;
    std::vector<std::string> matches;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.is_regular_file(error) && entry.path().stem() == stem) {
            matches.push_back(entry.path().filename().string());
        }
    }
    if (matches.empty()) {
        return {};
    }
    std::sort(matches.begin(), matches.end());
    const std::filesystem::path relative = wanted.parent_path() / matches.front();
    return std::string(kProjectRoot) + relative.generic_string();
}

}  // namespace engine
