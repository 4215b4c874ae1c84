#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>

// Where windowed sessions record themselves: the data folder's replays/, one file a session
// ("replay_20240131094501.txt"), the newest kKept kept.
class ReplayFolder {
public:
    static constexpr std::size_t kKept = 10;

    // A fresh file name for a session starting at `now`, after deleting the oldest sessions so
    // that, with the new one, kKept remain. None when the folder cannot be made.
    static std::filesystem::path NewSession(const std::filesystem::path& dataFolder,
                                            std::chrono::system_clock::time_point now);
};
