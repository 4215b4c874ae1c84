#include "framework/res/ContentRoot.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "framework/core/AppConfig.h"
#include "framework/res/ResFileList.h"

namespace Brix_Framework {

bool ContentRoot::IsComplete(const std::filesystem::path& root) {
    std::ifstream in(root / ResFileList::kFileName, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    const ResFileList::Entries entries = ResFileList::ParseLocal(text.str(), problems);
    for (const auto& [name, entry] : entries) {
        if (!ResFileList::FileMatches(root / name, entry)) {
            return false;
        }
    }
    return !entries.empty();
}

std::string ContentRoot::Folder() {
    const std::string downloaded = AppConfig::ABPath();
    if (!AppConfig::IsEmulation || AppConfig::IsSimulate) {
        return downloaded;
    }
    if (IsComplete(downloaded)) {
        engine::Debug::Log("Content: the downloaded content in " + downloaded);
        return downloaded;
    }
    const std::string packaged = engine::Application::StreamingAssetsPath();
    engine::Debug::Log("Content: no complete downloaded content in " + downloaded +
                       "; the packaged content in " + packaged);
    return packaged;
}

}  // namespace Brix_Framework
