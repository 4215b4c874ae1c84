#include "app/ReplayRecorder.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/Screen.h"

std::unique_ptr<ReplayRecorder> ReplayRecorder::Start(engine::Engine& engine,
                                                      const std::filesystem::path& path,
                                                      const ReplayHeader& header) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::string text = ReplayFile::HeaderText(header);
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fflush(file) != 0) {
        engine::Debug::LogError("replay: cannot write " + path.string() +
                                "; this run is not recorded");
        if (file) {
            std::fclose(file);
        }
        return nullptr;
    }
    return std::unique_ptr<ReplayRecorder>(new ReplayRecorder(engine, file, header.recordedClock));
}

ReplayRecorder::ReplayRecorder(engine::Engine& engine, std::FILE* file, bool recordedClock)
    : FrameSystem(engine), engine_(engine), file_(file), recordedClock_(recordedClock) {
    current_ = this;
    engine::InputFeed::SetListener([this](const engine::InputEvent& event) {
        Write({.frame = FrameOfInput(),
               .kind = ReplayRecord::Kind::Event,
               .event = ScalePositions(event, 1.0f / static_cast<float>(engine::Screen::Width()),
                                       1.0f / static_cast<float>(engine::Screen::Height()))});
    });
}

ReplayRecorder::~ReplayRecorder() {
    engine::InputFeed::SetListener(nullptr);
    Write({.frame = engine::Time::FrameCount(), .kind = ReplayRecord::Kind::End});
    std::fclose(file_);
    current_ = nullptr;
}

void ReplayRecorder::RecordClick(std::string_view path) {
    Write({.frame = FrameOfInput(), .kind = ReplayRecord::Kind::Click, .name = std::string(path)});
}

std::int64_t ReplayRecorder::FrameOfInput() const {
    return engine::Time::FrameCount() + (inputRead_ ? 1 : 0);
}

// After the platform's: this frame's input has been read, and its clock has moved.
void ReplayRecorder::PollEvents() {
    const std::int64_t frame = engine::Time::FrameCount();
    if (recordedClock_) {
        // Every frame of a window: written straight out, so a steady frame allocates nothing.
        std::fprintf(file_, "%lld clock %.17g\n", static_cast<long long>(frame),
                     engine_.GetClock().Now());
    }
    if (engine_.ApplicationPaused() != paused_) {
        paused_ = engine_.ApplicationPaused();
        Write({.frame = frame, .kind = ReplayRecord::Kind::Pause, .paused = paused_});
    }
    inputRead_ = true;
}

void ReplayRecorder::EndFrame() {
    inputRead_ = false;
    std::fflush(file_);
}

void ReplayRecorder::Write(const ReplayRecord& record) {
    const std::string line = ReplayFile::RecordText(record);
    std::fwrite(line.data(), 1, line.size(), file_);
}
