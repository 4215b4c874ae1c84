#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/AtomicFile.h"

// How the autoplayer fared on one level.
struct LevelResult {
    int level = 0;
    bool won = false;
    double gameSeconds = 0;
    int jetPresses = 0;
    double wallSeconds = 0;
};

// The results of one autoplay run: a line per level, a summary table and the same as JSON.
class AutoplayReport {
public:
    AutoplayReport(std::uint64_t seed, int levelsAsked) : seed_(seed), levelsAsked_(levelsAsked) {}

    void Add(const LevelResult& result) { results_.push_back(result); }
    const std::vector<LevelResult>& Results() const { return results_; }
    // Every level asked for was played and won.
    bool AllWon() const;

    static std::string Line(const LevelResult& result);
    std::string Summary() const;
    nlohmann::json Json() const;
    // Replaces the file whole or not at all (AtomicFile).
    engine::AtomicFile::Result Write(const std::filesystem::path& path) const;

private:
    std::uint64_t seed_;
    int levelsAsked_;
    std::vector<LevelResult> results_;
};
