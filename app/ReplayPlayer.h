#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"

// Plays a recorded session back: before each frame starts it feeds the events, clicks and
// pauses recorded for that frame, in their order, so the run meets them exactly where the
// recorded one did. The recorded clock (a window's) comes back through Clock().
class ReplayPlayer final : public engine::FrameSystem {
public:
    explicit ReplayPlayer(ReplayFile::Contents contents);

    // The recorded readings, or none for a run on the simulated clock.
    std::shared_ptr<engine::Clock> Clock() const;
    // The number of frames the recorded run ran.
    std::int64_t Frames() const;
    const ReplayHeader& Header() const { return contents_.header; }

    void StartFrame() override;

private:
    void Play(const ReplayRecord& record);

    ReplayFile::Contents contents_;
    std::size_t next_ = 0;
};
