// A recorded session played back by the real binary reaches the same state frame for frame;
// a recording from another version, or a script that would feed input of its own, is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/RingtossProcess.h"
#include "tests/support/UniqueTempDir.h"

namespace reliability {
namespace {

using ::testing::HasSubstr;

// The guide of level 1 with every kind of input a player gives: the page's buttons, the tilt,
// a key and a tap; then the rings drift for a while.
constexpr const char* kPlayed = R"(frames 40
press left_btn
frames 20
tilt 0.5 -0.3
press right_Btn
frames 30
key Space
tap 0.5 0.5
press nextBtn
press endGuideBtn
frames 100
press left_btn
tilt -0.4 0.2
frames 90
dump @/played.json
frames 30
quit
)";

constexpr const char* kWatched = R"(frames 280
dump @/replayed.json
)";

class ReplayRunTest : public ::testing::Test {
protected:
    fs::path Script(const std::string& name, std::string text) const {
        for (auto at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            text.replace(at, 1, root_.string());
        }
        std::ofstream(root_ / name) << text;
        return root_ / name;
    }

    Finished Record() const {
        return RunRingtoss(
            {"--headless", "--seed", "11", "--script", Script("played.txt", kPlayed).string(),
             "--record", (root_ / "session.txt").string(), "--data-dir", (root_ / "data").string()},
            root_ / "record");
    }

    RunFolder folder_{UniqueTempDir("wrt_replay")};
    const fs::path& root_ = folder_.Path();
};

TEST_F(ReplayRunTest, PlaysBackToTheSameStateFrameForFrame) {
    const Finished recorded = Record();
    ASSERT_EQ(recorded.exitStatus, 0) << recorded.err;

    const Finished replayed =
        RunRingtoss({"--headless", "--replay", (root_ / "session.txt").string(), "--script",
                     Script("watched.txt", kWatched).string()},
                    root_ / "replay");
    ASSERT_EQ(replayed.exitStatus, 0) << replayed.err;

    const auto played = nlohmann::json::parse(ReadText(root_ / "played.json"));
    const auto again = nlohmann::json::parse(ReadText(root_ / "replayed.json"));
    ASSERT_EQ(played["frame"], 280);
    ASSERT_FALSE(played["rings"].empty());
    // Everything, ring positions bit for bit (JSON keeps every digit of a float).
    EXPECT_EQ(played, again);
    EXPECT_FALSE(replayed.SanitizerReport()) << replayed.err;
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
