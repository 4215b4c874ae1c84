#pragma once

#include <cstdint>
#include <optional>

#include "app/NumberText.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

// The longest run anyone may ask for, about 500 years at 60 frames a second. Larger counts are
// refused where they are read: no run reaches them, and adding them to a clock could overflow.
inline constexpr NumberRule kFrameCountRule{"a whole number of frames", 0, 1e12, true};
inline constexpr NumberRule kSecondsRule{"a number of seconds", 0, 1e10, false};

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
