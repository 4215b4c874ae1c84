#include "engine/platform/detail/DataFolders.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool IsUsableBase(const std::optional<std::string>& value) {
    return value && !value->empty() && fs::path(*value).is_absolute();
}

}  // namespace

fs::path DataFolders::ResolvePersistent(const PersistentInputs& inputs,
                                        const std::string& companyName,
                                        const std::string& productName) {
    if (inputs.commandLine && !inputs.commandLine->empty()) {
        return *inputs.commandLine;
    }
    if (inputs.dataDirVariable && !inputs.dataDirVariable->empty()) {
        return fs::path(*inputs.dataDirVariable);
    }
    fs::path base;
    if (IsUsableBase(inputs.xdgDataHome)) {
        base = *inputs.xdgDataHome;
    } else if (inputs.home && !inputs.home->empty()) {
        base = fs::path(*inputs.home) / ".local" / "share";
    } else {
        // No home at all (a bare service account): keep the data beside the working folder
        // rather than writing to the file system root.
        base = fs::path(".local") / "share";
    }
    return base / companyName / productName;
}

fs::path DataFolders::ResolveContent(const std::optional<fs::path>& commandLine,
                                     const fs::path& executableDirectory,
                                     const fs::path& installedContent) {
    if (commandLine && !commandLine->empty()) {
        return *commandLine;
    }
    for (const fs::path& candidate : {fs::path("..") / "data", installedContent}) {
        std::error_code error;
        const fs::path folder = (executableDirectory / candidate).lexically_normal();
        if (!candidate.empty() && fs::is_directory(folder, error)) {
            return folder;
        }
    }
    return executableDirectory / "data";
}

fs::path DataFolders::ExecutableDirectory() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return fs::current_path(error);
    }
    return executable.parent_path();
}

std::optional<std::string> DataFolders::Environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace engine
