#pragma once

// A session of level 1 recorded headless by the real binary, and the check that a playback of it
// reaches the same state frame for frame.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/RingtossProcess.h"
#include "tests/support/UniqueTempDir.h"

namespace reliability {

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

class ReplayFixture : public ::testing::Test {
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

    // Records the session headless, plays it back with `playback`'s options and compares the
    // state both runs dumped at frame 280.
    void ExpectSamePlayback(std::vector<std::string> playback) const {
        const Finished recorded = Record();
        ASSERT_EQ(recorded.exitStatus, 0) << recorded.err;

        playback.insert(playback.end(), {"--replay", (root_ / "session.txt").string(), "--script",
                                         Script("watched.txt", kWatched).string()});
        const Finished replayed = RunRingtoss(playback, root_ / "replay");
        ASSERT_EQ(replayed.exitStatus, 0) << replayed.err;

        const auto played = nlohmann::json::parse(ReadText(root_ / "played.json"));
        const auto again = nlohmann::json::parse(ReadText(root_ / "replayed.json"));
        ASSERT_EQ(played["frame"], 280);
        ASSERT_FALSE(played["rings"].empty());
        // Everything, ring positions bit for bit (JSON keeps every digit of a float).
        EXPECT_EQ(played, again);
        EXPECT_FALSE(replayed.SanitizerReport()) << replayed.err;
    }

    RunFolder folder_{UniqueTempDir("wrt_replay")};
    const fs::path& root_ = folder_.Path();
};

}  // namespace reliability
