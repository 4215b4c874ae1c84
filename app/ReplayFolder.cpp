#include "app/ReplayFolder.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&time, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// The sessions in the folder, oldest first (their names start with the time they began).
std::vector<fs::path> Sessions(const fs::path& folder) {
    std::vector<fs::path> sessions;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("replay_") && name.ends_with(".txt")) {
            sessions.push_back(entry.path());
        }
    }
    std::sort(sessions.begin(), sessions.end());
    return sessions;
}

}  // namespace

fs::path ReplayFolder::NewSession(const fs::path& dataFolder,
                                  std::chrono::system_clock::time_point now) {
    const fs::path folder = dataFolder / "replays";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return {};
    }
    std::vector<fs::path> sessions = Sessions(folder);
    while (sessions.size() >= kKept) {
        fs::remove(sessions.front(), error);
        sessions.erase(sessions.begin());
    }
    const std::string stamp = Stamp(now);
    fs::path path = folder / ("replay_" + stamp + ".txt");
    for (int number = 2; fs::exists(path); ++number) {
        path = folder / ("replay_" + stamp + "_" + std::to_string(number) + ".txt");
    }
    return path;
}
