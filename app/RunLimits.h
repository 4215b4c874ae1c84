#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

// The --seconds and --frames bounds of a run; either, both or neither may be set.
struct RunLimits {
    std::optional<double> seconds = std::nullopt;
    std::optional<std::int64_t> frames = std::nullopt;

    bool Any() const { return seconds.has_value() || frames.has_value(); }

    bool Reached(engine::Engine& engine) const {
        constexpr double kSlack = 1e-9;
        return (seconds && engine.GetClock().Now() >= *seconds - kSlack) ||
               (frames && engine::Time::FrameCount() >= *frames);
    }
};

// Frames until a quit is requested or the limits are reached (without limits: until a quit).
inline void RunUntilStopped(engine::Engine& engine, const RunLimits& limits) {
    while (!engine.QuitRequested() && !limits.Reached(engine)) {
        engine.RunFrame();
    }
}
