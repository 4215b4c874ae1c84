#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Autoplay.h"

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    // The terminal shows every log message, not only warnings and errors.
    bool verbose = false;
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> content;
    // --update-url: the resource server to store; empty clears it.
    std::optional<std::string> updateUrl;
    std::uint64_t seed = 0;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    bool debugConsole = false;
    bool autoplay = false;
    AutoplayOptions autoplayOptions;
};

// Parses argv into `options`. Returns an exit status when the program should stop right away:
// 0 after --help or --version, 2 after a bad option (the message is on stderr).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options);
