#pragma once

#include <cstddef>

#include "app/ReplayFile.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"

// Plays a recorded session back: before each frame starts it feeds the events, clicks and
// pauses recorded for that frame, in their order, so the run meets them exactly where the
// recorded one did. (The recorded clock and seed go to the engine before it starts.)
class ReplayPlayer final : public engine::FrameSystem {
public:
    ReplayPlayer(engine::Engine& engine, ReplayFile::Contents contents);

    void StartFrame() override;

private:
    void Play(const ReplayRecord& record);

    ReplayFile::Contents contents_;
    std::size_t next_ = 0;
};
