#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Where the app keeps its writable data and where its packaged content lies. Pure rules over
// the inputs they are given, so every choice can be checked without touching the real home.
struct DataFolders {
    struct PersistentInputs {
        std::optional<std::filesystem::path> commandLine;  // --data-dir
        std::optional<std::string> dataDirVariable;        // WRT_DATA_DIR
        std::optional<std::string> xdgDataHome;            // XDG_DATA_HOME
        std::optional<std::string> home;                   // HOME
    };

    // The command line wins over the environment variable, which wins over the XDG data home
    // (or ~/.local/share) joined with company and product name. An empty or relative XDG
    // value is ignored, as the XDG rules ask.
    static std::filesystem::path ResolvePersistent(const PersistentInputs& inputs,
                                                   const std::string& companyName,
                                                   const std::string& productName);

    // The --content folder when given; else <executable dir>/../data (the build tree's data
    // folder); else the installed content folder, given relative to the executable's folder
    // (../share/<package> beside games/); else a "data" folder next to the executable.
    static std::filesystem::path ResolveContent(
        const std::optional<std::filesystem::path>& commandLine,
        const std::filesystem::path& executableDirectory,
        const std::filesystem::path& installedContent);

    // The directory of the running executable, from /proc/self/exe.
    static std::filesystem::path ExecutableDirectory();

    // An environment variable, or none when unset.
    static std::optional<std::string> Environment(const char* name);
};

}  // namespace engine
