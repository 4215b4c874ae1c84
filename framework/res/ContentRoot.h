#pragma once

#include <filesystem>
#include <string>

namespace Brix_Framework {

// The content folder the asset loader reads. On packaged content that is AppConfig.ABPath. On
// downloaded resources it is ABPath once that holds complete, verified content: its "files.txt"
// and every entry listed there, with the listed size and digest. Until then (nothing downloaded
// yet, or an update cut short while it moved files into place) the packaged content serves.
class ContentRoot {
public:
    // Decides, and on downloaded resources writes to the log which content the game runs on.
    static std::string Folder();
    static bool IsComplete(const std::filesystem::path& root);
};

}  // namespace Brix_Framework
