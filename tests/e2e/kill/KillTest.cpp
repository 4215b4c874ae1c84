// SIGKILL at random moments while the game writes its progress (the built-in player winning
// levels) and its settings (a script moving the settings page's sliders). After every kill the
// database must be sound, hold at least what the run had reported, and the next start must be
// normal. WRT_KILLS sets the number of kills (50 by default; `make soak` asks for 1000).

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>

#include "tests/support/RingtossProcess.h"
#include "tests/support/SettingsFile.h"
#include "tests/support/UniqueTempDir.h"

namespace reliability {
namespace {

using std::chrono::milliseconds;

constexpr int kLevels = 30;
constexpr int kSliderSteps = 60;
const char* const kSliderKeys[] = {"BgmVolum", "AudioVolum", "GravityValue"};
// The three sliders' heights on the settings page, as fractions of the screen from the top.
const double kSliderY[] = {0.25, 0.328, 0.5625};

// Kills land within this much of a run's start: the first levels and slider steps come quickly,
// and a run picks up from the progress the previous one left, so the kills spread over them all.
constexpr long kLatestKillMs = 500;

int KillCount() {
    const char* asked = std::getenv("WRT_KILLS");
    return asked ? std::atoi(asked) : 50;
}

// Step i moves slider i % 3 a little further right, so every step stores a new value.
std::string SliderScript(const fs::path& dumps, bool firstRun) {
    std::string script = "frames 40\n";
    if (firstRun) {
        script += "press endGuideBtn\n";
    }
    script += "press setting_btn\nframes 10\n";
    for (int i = 0; i < kSliderSteps; ++i) {
        script += "tap " + std::to_string(0.55 + 0.006 * i) + " " +
                  std::to_string(kSliderY[i % 3]) + "\nframes 2\ndump " +
                  (dumps / ("d" + std::to_string(i) + ".json")).string() + "\n";
    }
    return script + "quit\n";
}

// The last level the built-in player said it won, 0 for none.
int LastReportedWin(const std::string& out) {
    static const std::regex won(R"(level +([0-9]+) +won)");
    int last = 0;
    for (auto match = std::sregex_iterator(out.begin(), out.end(), won);
         match != std::sregex_iterator(); ++match) {
        last = std::stoi((*match)[1]);
    }
    return last;
}

// The highest step whose dump is on disk, -1 for none.
int LastDump(const fs::path& dumps) {
    for (int i = kSliderSteps - 1; i >= 0; --i) {
        if (fs::exists(dumps / ("d" + std::to_string(i) + ".json"))) {
            return i;
        }
    }
    return -1;
}

double DumpedSetting(const fs::path& dumps, int step, const char* key) {
    const auto dump =
        nlohmann::json::parse(ReadText(dumps / ("d" + std::to_string(step) + ".json")));
    return dump["settings"].value(key, 1.0);
}

class KillTest : public ::testing::Test {
protected:
    std::vector<std::string> AutoplayArguments() const {
        return {"--headless", "--autoplay", "--data-dir", (root_ / "autoplay").string()};
    }
    std::vector<std::string> SliderArguments() const {
        return {"--headless", "--script", (root_ / "sliders.txt").string(), "--data-dir",
                (root_ / "sliders").string()};
    }

    // A whole run to its end, so that what each step stores is known.
    void RunWhole(const std::vector<std::string>& arguments, const fs::path& folder) {
        const Finished run = RunRingtoss(arguments, folder);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
    }

    Finished KillAfter(const std::vector<std::string>& arguments, milliseconds delay, int kill) {
        RingtossProcess process(arguments, root_ / "runs" / std::to_string(kill));
        EXPECT_TRUE(process.Started()) << "kill " << kill << ": ringtoss did not start";
        std::this_thread::sleep_for(delay);
        return process.Kill();
    }

    // The database must be sound, and the next start (each kill's successor) normal.
    static void ExpectSoundAfterKill(const SettingsFile& file, const Finished& run, int kill) {
        EXPECT_TRUE(file.integrity == "ok" || file.integrity == "missing")
            << "kill " << kill << ": " << file.integrity;
        EXPECT_EQ(run.err.find("damaged"), std::string::npos) << "kill " << kill << "\n" << run.err;
        EXPECT_FALSE(run.SanitizerReport()) << run.err;
    }

    RunFolder folder_{UniqueTempDir("wrt_kill")};
    const fs::path& root_ = folder_.Path();
    std::mt19937 random_{20261225};
};

TEST_F(KillTest, SigkillWhileWritingLosesNothingThatWasReported) {
    const fs::path calibrationDumps = root_ / "calibration";
    const fs::path dumps = root_ / "dumps";
    fs::create_directories(calibrationDumps);
    fs::create_directories(dumps);
    // The first run takes the guide; the next, whole, shows what each step of a later run
    // stores: a step sets its slider to where it taps, whatever the slider showed before.
    std::ofstream(root_ / "sliders.txt") << SliderScript(dumps, true);
    RunWhole(SliderArguments(), root_ / "runs" / "guide");
    std::ofstream(root_ / "sliders.txt", std::ios::trunc) << SliderScript(calibrationDumps, false);
    RunWhole(SliderArguments(), root_ / "runs" / "sliders");
    std::ofstream(root_ / "sliders.txt", std::ios::trunc) << SliderScript(dumps, false);
    ASSERT_EQ(LastDump(calibrationDumps), kSliderSteps - 1);

    int highestStored = 1;
    int killsDuringWrites = 0;
    for (int kill = 0; kill < KillCount(); ++kill) {
        const bool sliders = kill % 2 == 1;
        const milliseconds delay(std::uniform_int_distribution<long>(0, kLatestKillMs)(random_));
        const SettingsFile before = ReadSettingsFile(root_ / "sliders" / "settings.db");
        if (sliders) {
            fs::remove_all(dumps);
            fs::create_directories(dumps);
        }
        const Finished run =
            KillAfter(sliders ? SliderArguments() : AutoplayArguments(), delay, kill);
        const SettingsFile file =
            ReadSettingsFile(root_ / (sliders ? "sliders" : "autoplay") / "settings.db");
        ExpectSoundAfterKill(file, run, kill);
        if (sliders) {
            const int step = LastDump(dumps);
            killsDuringWrites += step >= 0 && step < kSliderSteps - 1;
            for (const char* key : kSliderKeys) {
                // Stored is what the run last reported (its last dump, or the stored value it
                // started from), or what the one step after that went on to store.
                std::set<double> allowed{step >= 0 ? DumpedSetting(dumps, step, key)
                                                   : before.Get(key).value_or(1.0)};
                if (step + 1 < kSliderSteps) {
                    allowed.insert(DumpedSetting(calibrationDumps, step + 1, key));
                }
                const double stored = file.Get(key).value_or(1.0);
                EXPECT_TRUE(allowed.contains(stored))
                    << "kill " << kill << " after step " << step << ": " << key << " is " << stored
                    << ", behind what the run reported";
            }
        } else {
            const int won = LastReportedWin(run.out);
            killsDuringWrites += won > 0 && won < kLevels;
            const int reported = won == 0 ? 1 : std::min(won + 1, kLevels);
            const int stored = static_cast<int>(file.Get("CurMaxLevel").value_or(1));
            EXPECT_GE(stored, std::max(reported, highestStored))
                << "kill " << kill << ": the run reported level " << won << " won";
            highestStored = std::max(highestStored, stored);
        }
    }
    std::cout << KillCount() << " kills, " << killsDuringWrites
              << " of them after their run had reported a write and before it ended\n";

    for (const auto& arguments : {AutoplayArguments(), SliderArguments()}) {
        std::vector<std::string> start(arguments.begin(), arguments.begin() + 1);
        start.insert(start.end(), {"--frames", "60", "--data-dir", arguments.back()});
        const Finished next = RunRingtoss(start, root_ / "runs" / "next");
        EXPECT_EQ(next.exitStatus, 0) << next.err;
        EXPECT_EQ(next.err.find("Settings database"), std::string::npos) << next.err;
    }
}

}  // namespace
}  // namespace reliability
