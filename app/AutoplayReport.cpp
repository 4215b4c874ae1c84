#include "app/AutoplayReport.h"

#include <cstdio>

#include "engine/core/AtomicFile.h"

namespace {

std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

const char* Outcome(const LevelResult& result) {
    return result.won ? "won" : "lost";
}

}  // namespace

// A run that played no level, because the game never opened or no level was in reach, won nothing.
bool AutoplayReport::AllWon() const {
    if (levelsAsked_ == 0 || static_cast<int>(results_.size()) != levelsAsked_) {
        return false;
    }
    for (const LevelResult& result : results_) {
        if (!result.won) {
            return false;
        }
    }
    return true;
}

std::string AutoplayReport::Line(const LevelResult& result) {
    return Format("level %2d  %-4s  %7.1f game s  %4d jets  %6.2f wall s", result.level,
                  Outcome(result), result.gameSeconds, result.jetPresses, result.wallSeconds);
}

std::string AutoplayReport::Summary() const {
    std::string table = Format("seed %llu\nlevel  result   game s  jets   wall s\n",
                               static_cast<unsigned long long>(seed_));
    int won = 0;
    double game = 0;
    double wall = 0;
    int jets = 0;
    for (const LevelResult& result : results_) {
        table += Format("%5d  %-6s %7.1f  %4d  %7.2f\n", result.level, Outcome(result),
                        result.gameSeconds, result.jetPresses, result.wallSeconds);
        won += result.won ? 1 : 0;
        game += result.gameSeconds;
        wall += result.wallSeconds;
        jets += result.jetPresses;
    }
    table += Format("won %d of %d levels (%d played), %.1f game s, %d jets, %.2f wall s\n", won,
                    levelsAsked_, static_cast<int>(results_.size()), game, jets, wall);
    return table;
}

nlohmann::json AutoplayReport::Json() const {
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelResult& result : results_) {
        levels.push_back({{"level", result.level},
                          {"won", result.won},
                          {"gameSeconds", result.gameSeconds},
                          {"jetPresses", result.jetPresses},
                          {"wallSeconds", result.wallSeconds}});
    }
    return {{"seed", seed_},
            {"levelsAsked", levelsAsked_},
            {"allWon", AllWon()},
            {"levels", std::move(levels)}};
}

engine::AtomicFile::Result AutoplayReport::Write(const std::filesystem::path& path) const {
    return engine::AtomicFile::Write(path, Json().dump(2) + "\n");
}
