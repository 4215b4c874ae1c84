#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Facts about the running app and the folders it reads and writes.
class Application {
public:
    static std::string Identifier();
    static std::string Version();
    static std::string ProductName();
    static std::string CompanyName();
    static std::string EngineVersion();
    // "Linux" on a desktop build.
    static std::string Platform();
    static bool IsEditor() { return false; }

    // The app's writable folder (settings, log/, CaptureScreen/). Created on first use; see
    // DataFolders::ResolvePersistent for the order of the sources.
    static std::string PersistentDataPath();
    // Whether `folder` is the data folder and could not be created. That was reported once, as
    // it happened; what would have lived inside it need not say so again.
    static bool IsUnusableDataFolder(const std::filesystem::path& folder);
    // From --data-dir; an empty path returns to the environment and XDG rules.
    static void SetPersistentDataPath(const std::filesystem::path& path);

    // The packaged, read-only content folder (assetbundle/, Resources/).
    static std::string StreamingAssetsPath();
    static std::string DataPath();
    // From --content; an empty path returns to the default next to the executable.
    static void SetDataPath(const std::filesystem::path& path);

    // Whether the game keeps running while the window has lost focus.
    static bool RunInBackground();
    static void SetRunInBackground(bool run);

    // Asks the running engine to stop after the current frame.
    static void Quit();
};

}  // namespace engine
