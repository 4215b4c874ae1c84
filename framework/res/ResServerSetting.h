#pragma once

#include <string>
#include <string_view>

namespace Brix_Framework {

// The resource server's address, a stored setting. It names the server's content folder: the
// file list is that folder's "files.txt" and each entry lies at the folder + the entry's name.
// An address that names "files.txt" itself is read as its folder.
class ResServerSetting {
public:
    static constexpr std::string_view kKey = "ResServerUrl";

    // Empty when none is stored.
    static std::string Url();
    // Stores the address for this and later runs; an empty one removes it.
    static void SetUrl(std::string_view url);

    // With an address stored the game runs on downloaded resources (AppConfig.IsEmulation set,
    // AppConfig.IsSimulate clear); without one on the packaged content. Call before the
    // start-up managers are made.
    static void ApplyMode();

    // The content folder of `url`, ending in "/".
    static std::string ContentFolder(std::string_view url);
    static std::string FileListUrl(std::string_view url);
    // The URL of a list entry: the folder + the name, each byte outside the plain URL characters
    // escaped.
    static std::string EntryUrl(std::string_view url, std::string_view resName);
};

}  // namespace Brix_Framework
