// The replay file: every kind of record reads back exactly as written, a cut-off last line ends
// the recording, and the replays folder keeps the newest sessions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "app/ReplayFile.h"
#include "app/ReplayFolder.h"
#include "tests/support/UniqueTempDir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Kind = ReplayRecord::Kind;

ReplayRecord Event(std::int64_t frame, engine::InputEvent event) {
    return {.frame = frame, .kind = Kind::Event, .event = std::move(event)};
}

class ReplayFileTest : public ::testing::Test {
protected:
    ReplayFileTest() : folder_(UniqueTempDir("wrt_replay_file")) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    ~ReplayFileTest() override { fs::remove_all(folder_); }

    fs::path Write(const ReplayHeader& header, const std::vector<ReplayRecord>& records,
                   const std::string& tail = "") const {
        std::ofstream out(folder_ / "session.txt", std::ios::binary);
        out << ReplayFile::HeaderText(header);
        for (const ReplayRecord& record : records) {
            out << ReplayFile::RecordText(record);
        }
        out << tail;
        return folder_ / "session.txt";
    }

    fs::path folder_;
};

TEST_F(ReplayFileTest, EveryRecordReadsBackExactly) {
    const ReplayHeader header{.version = ReplayFile::ThisVersion(),
                              .seed = 4294967295u,
                              .recordedClock = true,
                              .settings = {{"CurGameLevel", 3}, {"BgmVolum", 0.1f}}};
    const std::vector<ReplayRecord> records = {
        {.frame = 0, .kind = Kind::Clock, .clock = 0.016666666666666666},
        Event(1, engine::KeyEvent{engine::KeyCode::Space, true}),
        Event(1, engine::MouseButtonEvent{0, false, {0.1f, 0.7f}}),
        Event(2, engine::MouseMoveEvent{{1.0f / 3.0f, 0.25f}}),
        Event(2, engine::MouseWheelEvent{{0.0f, -3.0f}}),
        Event(2, engine::TouchEvent{engine::TouchEvent::Kind::Cancel, 3, {0.5f, 0.5f}}),
        Event(3, engine::GamepadButtonEvent{7, engine::GamepadButton::LeftShoulder, true}),
        Event(3, engine::GamepadStickEvent{7, {-0.3f, 0.9f}}),
        Event(3, engine::GamepadRemovedEvent{7}),
        Event(4, engine::AccelerationEvent{engine::Vector3(0.1f, -0.9f, -0.2f)}),
        Event(4, engine::AccelerationEvent{std::nullopt}),
        Event(4, engine::SimulatedTiltEvent{engine::Vector3(0.5f, -0.3f, -0.8124038f)}),
        Event(5, engine::TextEvent{"过 \"a\""}),
        Event(5, engine::ReleaseAllEvent{}),
        {.frame = 6, .kind = Kind::Click, .name = "MonoSingletonRoot/UIRoot/a b"},
        {.frame = 6, .kind = Kind::Pause, .paused = true},
        {.frame = 9, .kind = Kind::End},
    };
    std::string problem;
    const auto read = ReplayFile::Read(Write(header, records), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->header.seed, header.seed);
    EXPECT_TRUE(read->header.recordedClock);
    EXPECT_EQ(read->header.settings, header.settings);
    ASSERT_EQ(read->records.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(ReplayFile::RecordText(records[i]));
        EXPECT_EQ(ReplayFile::RecordText(read->records[i]), ReplayFile::RecordText(records[i]));
        EXPECT_EQ(read->records[i].event.index(), records[i].event.index());
    }
    EXPECT_EQ(std::get<engine::MouseMoveEvent>(read->records[3].event).position.x, 1.0f / 3.0f);
    EXPECT_EQ(std::get<engine::TextEvent>(read->records[12].event).utf8, "过 \"a\"");
}

TEST_F(ReplayFileTest, ALineCutShortByACrashEndsTheRecordingThere) {
    const ReplayHeader header{.version = ReplayFile::ThisVersion()};
    std::string problem;
    const auto read = ReplayFile::Read(
        Write(header, {Event(1, engine::ReleaseAllEvent{})}, "12 button 0 do"), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_EQ(read->records.size(), 1u);
}

TEST_F(ReplayFileTest, WhatIsNoReplayOfThisVersionIsRefused) {
    std::string problem;
    std::ofstream(folder_ / "notes.txt") << "shopping list\n";
    EXPECT_FALSE(ReplayFile::Read(folder_ / "notes.txt", problem));
    EXPECT_THAT(problem, HasSubstr("not a ringtoss replay"));

    EXPECT_FALSE(ReplayFile::Read(Write({.version = "Water Ring Toss 9.9"}, {}), problem));
    EXPECT_THAT(problem, HasSubstr("was recorded by Water Ring Toss 9.9"));
}

TEST_F(ReplayFileTest, TheFolderKeepsTheNewestTenSessions) {
    const auto start = std::chrono::system_clock::now();
    for (int session = 0; session < 13; ++session) {
        const fs::path path =
            ReplayFolder::NewSession(folder_, start + std::chrono::seconds(session));
        ASSERT_FALSE(path.empty());
        std::ofstream(path) << session;
    }
    std::vector<int> kept;
    for (const auto& entry : fs::directory_iterator(folder_ / "replays")) {
        int session = -1;
        std::ifstream(entry.path()) >> session;
        kept.push_back(session);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
