#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppSystems.h"
#include "app/CommandLine.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/core/Clock.h"

class ScriptRunner;

// The recording and playback side of a run, as the command line asks. --replay plays a file back
// in a scratch data folder (unless --data-dir names one), from the recorded seed and settings;
// --record, or any windowed run that is not a replay, records the session (a window into the data
// folder's replays/).
class ReplaySession {
public:
    ReplaySession() = default;
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Before the folders are applied: reads the replay and checks that the script alongside
    // feeds no input. Returns what is wrong (a damaged file, another version's, such a script).
    std::optional<std::string> Prepare(AppOptions& options, const ScriptRunner& script);
    // After the folders are applied and before the game starts: the recorded settings are
    // what the store holds.
    void RestoreSettings() const;

    std::uint64_t Seed(std::uint64_t asked) const;
    // The replay's recorded readings (the simulated clock for a run recorded on it), a held real
    // clock for a window that records, or none.
    std::shared_ptr<engine::Clock> Clock(bool headless) const;
    InputSource Input() const;
    // How long a replay runs when nothing else bounds it: the recorded run's frames.
    std::optional<std::int64_t> Frames() const;

    // Once the systems run: the player joins the frame, or the recording starts (either must
    // go before the engine does).
    std::unique_ptr<engine::FrameSystem> Start(engine::Engine& engine, const AppOptions& options);

private:
    std::optional<ReplayFile::Contents> recording_;
    std::optional<std::filesystem::path> scratch_;
};
