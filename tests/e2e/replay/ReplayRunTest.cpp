// A recorded session played back by the real binary reaches the same state frame for frame;
// a recording from another version, or a script that would feed input of its own, is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/replay/ReplayFixture.h"

namespace reliability {
namespace {

using ::testing::HasSubstr;

class ReplayRunTest : public ReplayFixture {};

TEST_F(ReplayRunTest, PlaysBackToTheSameStateFrameForFrame) {
    ExpectSamePlayback({"--headless"});
}

TEST_F(ReplayRunTest, WithoutAScriptAReplayLastsAsLongAsTheRecordedRun) {
    ASSERT_EQ(Record().exitStatus, 0);
    const Finished replayed =
        RunRingtoss({"--headless", "--replay", (root_ / "session.txt").string()}, root_ / "replay");
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.err;
}

TEST_F(ReplayRunTest, ARecordingOfAnotherVersionIsRefused) {
    ASSERT_EQ(Record().exitStatus, 0);
    std::string text = ReadText(root_ / "session.txt");
    const auto version = text.find("version ");
    text.replace(version, text.find('\n', version) - version, "version Water Ring Toss 0.0.1");
    std::ofstream(root_ / "old.txt") << text;

    const Finished replayed =
        RunRingtoss({"--headless", "--replay", (root_ / "old.txt").string()}, root_ / "replay");

    EXPECT_EQ(replayed.exitStatus, 2);
    EXPECT_THAT(replayed.err, HasSubstr("was recorded by Water Ring Toss 0.0.1"));
    EXPECT_THAT(replayed.err, HasSubstr("plays only in the version that made it"));
}

TEST_F(ReplayRunTest, AScriptAlongsideMayNotFeedInput) {
    ASSERT_EQ(Record().exitStatus, 0);
    const Finished replayed =
        RunRingtoss({"--headless", "--replay", (root_ / "session.txt").string(), "--script",
                     Script("tilts.txt", "frames 10\ntilt 1 0\n").string()},
                    root_ / "replay");
    EXPECT_EQ(replayed.exitStatus, 2);
    EXPECT_THAT(replayed.err, HasSubstr("tilts.txt:2: 'tilt' feeds input"));
}

}  // namespace
}  // namespace reliability
