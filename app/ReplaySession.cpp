#include "app/ReplaySession.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <string_view>
#include <system_error>

#include "app/GameStateDump.h"
#include "app/ReplayFolder.h"
#include "app/ScriptRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"

namespace {

// A replay's input comes from its recording; a script alongside only waits, counts, dumps, quits.
std::optional<std::string> InputStep(const ScriptRunner& script, const std::string& file) {
    constexpr std::array<std::string_view, 4> kFeedInput = {"tap", "key", "tilt", "press"};
    for (const ScriptStep& step : script.Steps()) {
        if (std::find(kFeedInput.begin(), kFeedInput.end(), step.command) != kFeedInput.end()) {
            return file + ":" + std::to_string(step.line) + ": '" + step.command +
                   "' feeds input, and a replay takes all of its input from the recording";
        }
    }
    return std::nullopt;
}

}  // namespace

ReplaySession::~ReplaySession() {
    if (scratch_) {
        engine::SettingsStore::CloseDefault();
        std::error_code ignored;
        std::filesystem::remove_all(*scratch_, ignored);
    }
}

std::optional<std::string> ReplaySession::Prepare(AppOptions& options, const ScriptRunner& script) {
    if (!options.replay) {
        return std::nullopt;
    }
    std::string problem;
    auto contents = ReplayFile::Read(*options.replay, problem);
    if (!contents) {
        return problem;
    }
    if (options.script) {
        if (auto step = InputStep(script, options.script->string())) {
            return step;
        }
    }
    recording_ = std::move(*contents);
    if (!options.dataDir) {
        // The player's own progress and settings stay as they are.
        scratch_ = std::filesystem::temp_directory_path() /
                   ("ringtoss-replay-" + std::to_string(getpid()));
        std::filesystem::remove_all(*scratch_);
        options.dataDir = scratch_;
    }
    return std::nullopt;
}

void ReplaySession::RestoreSettings() const {
    if (!recording_) {
        return;
    }
    engine::SettingsStore& store = engine::SettingsStore::Default();
    store.DeleteAll();
    for (const auto& [key, value] : recording_->header.settings.items()) {
        if (value.is_number_integer()) {
            store.SetInt(key, value.get<int>());
        } else if (value.is_number()) {
            store.SetFloat(key, value.get<float>());
        }
    }
}

std::uint64_t ReplaySession::Seed(std::uint64_t asked) const {
    return recording_ ? recording_->header.seed : asked;
}

std::shared_ptr<engine::Clock> ReplaySession::Clock(bool headless) const {
    if (!recording_) {
        return headless ? nullptr : std::make_shared<engine::FrameSteadyClock>();
    }
    if (!recording_->header.recordedClock) {
        // Recorded on the simulated clock: played back on it too, in a window as well.
        return std::make_shared<engine::SimulatedClock>();
    }
    std::vector<double> readings;
    for (const ReplayRecord& record : recording_->records) {
        if (record.kind == ReplayRecord::Kind::Clock) {
            readings.push_back(record.clock);
        }
    }
    return std::make_shared<engine::PlaybackClock>(std::move(readings));
}

InputSource ReplaySession::Input() const {
    return recording_ ? InputSource::Replay : InputSource::Devices;
}

std::optional<std::int64_t> ReplaySession::Frames() const {
    if (!recording_) {
        return std::nullopt;
    }
    return recording_->records.empty() ? 0 : recording_->records.back().frame;
}

std::unique_ptr<engine::FrameSystem> ReplaySession::Start(engine::Engine& engine,
                                                          const AppOptions& options) {
    if (recording_) {
        return std::make_unique<ReplayPlayer>(engine, *recording_);
    }
    std::filesystem::path path;
    if (options.record) {
        path = *options.record;
    } else if (!options.headless) {
        path = ReplayFolder::NewSession(engine::Application::PersistentDataPath(),
                                        std::chrono::system_clock::now());
    }
    if (path.empty()) {
        return nullptr;
    }
    const ReplayHeader header{.version = ReplayFile::ThisVersion(),
                              .seed = engine.Options().seed,
                              .recordedClock = !engine.Options().simulatedClock,
                              .settings = StoredSettings()};
    return ReplayRecorder::Start(engine, path, header);
}
