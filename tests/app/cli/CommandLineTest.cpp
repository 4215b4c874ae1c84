// The command line's checks: every number option refuses what no run can use, in plain words.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Parsed {
    std::optional<int> exitStatus;
    std::string errors;
    AppOptions options;
};

Parsed Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "ringtoss");
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    Parsed parsed;
    testing::internal::CaptureStderr();
    parsed.exitStatus =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.options);
    parsed.errors = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(CommandLineTest, RefusesNumbersNoRunCanUse) {
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--seconds", "nan"}, "--seconds: expected a number of seconds of 0 or more, got 'nan'"},
        {{"--seconds", "inf"}, "got 'inf'"},
        {{"--seconds", "-1"}, "of 0 or more"},
        {{"--seconds", "1e300"}, "of at most 10000000000"},
        {{"--autoplay", "--max-seconds", "nan"}, "--max-seconds: expected a number of seconds"},
        {{"--autoplay", "--max-seconds", "-inf"}, "got '-inf'"},
        {{"--frames", "99999999999999999999"}, "of at most 1000000000000"},
        {{"--frames", "1e3"}, "expected a whole number of frames of 0 or more, got '1e3'"},
        {{"--frames", "-5"}, "of 0 or more"},
        {{"--seed", "-1"}, "--seed: expected a whole number of 0 or more, got '-1'"},
        {{"--seed", "4294967296"}, "of at most 4294967295"},
        {{"--data-dir", ""}, "--data-dir: expected a folder, got an empty name"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.words);
        EXPECT_EQ(parsed.exitStatus, 2) << c.words.back();
        EXPECT_THAT(parsed.errors, HasSubstr(c.message)) << c.words.back();
        EXPECT_THAT(parsed.errors, Not(HasSubstr("308"))) << "no bound nobody types";
    }
}

TEST(CommandLineTest, RefusesRunsThatCannotGoTogether) {
    const std::string file = WRT_SOURCE_DIR "/README.md";
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--autoplay", "--script", file}, "--script excludes --autoplay"},
        {{"--autoplay", "--replay", file}, "--autoplay excludes --replay"},
        {{"--record", "/tmp/r.txt", "--replay", file}, "--record excludes --replay"},
        {{"--levels", "1-2"}, "--levels requires --autoplay"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.words);
        EXPECT_EQ(parsed.exitStatus, 2) << c.message;
        EXPECT_THAT(parsed.errors, HasSubstr(c.message));
    }
}

TEST(CommandLineTest, TakesTheNumbersItSaysItTakes) {
    const Parsed parsed = Parse({"--seconds", "2.5", "--frames", "1000000000000", "--seed",
                                 "4294967295", "--autoplay", "--max-seconds", "0.5"});
    ASSERT_EQ(parsed.exitStatus, std::nullopt) << parsed.errors;
    EXPECT_EQ(parsed.options.seconds, 2.5);
    EXPECT_EQ(parsed.options.frames, 1000000000000);
    EXPECT_EQ(parsed.options.seed, 4294967295u);
    EXPECT_EQ(parsed.options.autoplayOptions.maxSeconds, 0.5);
}

}  // namespace
