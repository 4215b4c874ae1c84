#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/InputEvent.h"

// What a recorded session started from.
struct ReplayHeader {
    // The program that made it (ReplayFile::ThisVersion()); another one would drift.
    std::string version = "";
    std::uint64_t seed = 0;
    // A window's clock is recorded frame by frame; a headless run's is the simulated one.
    bool recordedClock = false;
    // The stored settings and progress at the start, by key.
    nlohmann::json settings = nlohmann::json::object();
};

// One thing that happened to the run, at the start of frame `frame` (counted from 0): an input
// event fed, a button clicked by name (a script's press, the built-in player), a pause, the
// clock's reading, or the end of the run.
struct ReplayRecord {
    enum class Kind { Event, Click, Pause, Clock, End };
    std::int64_t frame = 0;
    Kind kind = Kind::Event;
    engine::InputEvent event = engine::ReleaseAllEvent{};
    std::string name = "";
    bool paused = false;
    double clock = 0;
};

// The text form of a session, one line each: "ringtoss replay 1", then "version", "seed",
// "clock" and "settings" lines, then records as "<frame> <what> <arguments>". Numbers are
// written with every digit they need to read back exactly.
class ReplayFile {
public:
    static std::string ThisVersion();

    static std::string HeaderText(const ReplayHeader& header);
    static std::string RecordText(const ReplayRecord& record);

    struct Contents {
        ReplayHeader header;
        std::vector<ReplayRecord> records;
    };
    // The session in `path`; on a problem (unreadable, damaged, another version's) says what it
    // is instead.
    static std::optional<Contents> Read(const std::filesystem::path& path, std::string& problem);
};

// The event with its pointer positions scaled: pixels to screen fractions and back, so that a
// replay on another screen size presses the same places.
engine::InputEvent ScalePositions(engine::InputEvent event, float sx, float sy);
