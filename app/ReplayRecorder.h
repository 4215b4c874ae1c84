#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/ReplayFile.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameSystem.h"

// Writes the session of this run as it happens: the header first, then every input event fed,
// every button clicked by name, every pause and (for a window) every frame's clock reading, each
// with the frame it takes effect in. What a frame added is on disk when the frame ends, so a
// crash leaves the recording up to the frame before it. Make it after the platform system.
class ReplayRecorder final : public engine::FrameSystem {
public:
    // None, with the reason logged, when `path` cannot be written.
    static std::unique_ptr<ReplayRecorder> Start(engine::Engine& engine,
                                                 const std::filesystem::path& path,
                                                 const ReplayHeader& header);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The recorder of this run, if any: the clicks that bypass input (a script's press, the
    // built-in player's buttons) tell it here.
    static ReplayRecorder* Current() { return current_; }
    void RecordClick(std::string_view path);

    void PollEvents() override;
    void EndFrame() override;

private:
    ReplayRecorder(engine::Engine& engine, std::FILE* file, bool recordedClock);
    void Write(const ReplayRecord& record);
    // The frame an event fed now takes effect in: this one until its input has been read.
    std::int64_t FrameOfInput() const;

    static inline ReplayRecorder* current_ = nullptr;

    engine::Engine& engine_;
    std::FILE* file_;
    bool recordedClock_;
    bool inputRead_ = false;
    bool paused_ = false;
};
