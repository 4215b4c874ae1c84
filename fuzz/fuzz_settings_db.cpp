// The settings database is a file on the player's disk that anything may have damaged: opening
// any file as the store's database must end with a working store, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder =
        fs::temp_directory_path() / ("fuzz-settings-db-" + std::to_string(::getpid()));
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;

    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / engine::SettingsStore::kFileName;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    bool written = false;
    {
        engine::SettingsStore store(file);
        store.GetInt("CurGameLevel", 1);
        store.GetFloat("BgmVolum", 1.0f);
        store.GetString("Name");
        store.SetInt("CurGameLevel", 2);
        store.SetFloat("BgmVolum", 0.5f);
        store.DeleteKey("IsGuide");
        if (store.GetInt("CurGameLevel") != 2 || store.GetFloat("BgmVolum") != 0.5f ||
            store.HasKey("IsGuide")) {
            __builtin_trap();
        }
        written = store.AllChangesWritten();
    }
    if (written) {
        // What the store says it wrote reads back, whatever the file was before.
        const engine::SettingsStore reopened(file);
        if (reopened.GetInt("CurGameLevel") != 2 || reopened.GetFloat("BgmVolum") != 0.5f) {
            __builtin_trap();
        }
    }
    fs::remove_all(folder);
    return 0;
}
