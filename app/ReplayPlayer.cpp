#include "app/ReplayPlayer.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ClickByName.h"

ReplayPlayer::ReplayPlayer(engine::Engine& engine, ReplayFile::Contents contents)
    : FrameSystem(engine), contents_(std::move(contents)) {}

void ReplayPlayer::StartFrame() {
    const std::int64_t frame = engine::Time::FrameCount();
    while (next_ < contents_.records.size() && contents_.records[next_].frame <= frame) {
        Play(contents_.records[next_++]);
    }
}

void ReplayPlayer::Play(const ReplayRecord& record) {
    switch (record.kind) {
        case ReplayRecord::Kind::Event:
            engine::InputFeed::Queue(ScalePositions(record.event,
                                                    static_cast<float>(engine::Screen::Width()),
                                                    static_cast<float>(engine::Screen::Height())));
            break;
        case ReplayRecord::Kind::Click:
            if (!engine::ClickByName(record.name)) {
                engine::Debug::LogWarning("replay: nothing to click named " + record.name +
                                          " at frame " + std::to_string(record.frame));
            }
            break;
        case ReplayRecord::Kind::Pause:
            if (engine::Engine* engine = engine::Engine::Current()) {
                engine->SetApplicationPaused(record.paused);
            }
            break;
        case ReplayRecord::Kind::Clock:
        case ReplayRecord::Kind::End:
            break;
    }
}
