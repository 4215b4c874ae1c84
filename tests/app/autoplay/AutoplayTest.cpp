// The autoplayer's parts that need no running game: the level range option, the pilot's
// choices on hand-made playfields, and the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/AutoplayPilot.h"
#include "app/AutoplayReport.h"
#include "tests/support/UniqueTempDir.h"

namespace {

TEST(LevelRangeTest, ReadsRangesAndSingleLevelsAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> range;
    };
    const Case cases[] = {
        {"3-7", {{3, 7}}},       {"4", {{4, 4}}},        {"1-1", {{1, 1}}},
        {"0-2", std::nullopt},   {"5-2", std::nullopt},  {"", std::nullopt},
        {"a", std::nullopt},     {"3-", std::nullopt},   {"-1", std::nullopt},
        {"1-2-3", std::nullopt}, {"2 -3", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<LevelRange> range = ParseLevelRange(c.text);
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.text;
        if (range) {
            EXPECT_EQ(range->first, c.range->first) << c.text;
            EXPECT_EQ(range->last, c.range->second) << c.text;
        }
    }
}

// One column at x = 0 whose post reaches from -4.9 to -2.9, rings of level 1's size.
FieldView Field(std::vector<RingView> rings) {
    FieldView view;
    view.rings = std::move(rings);
    view.columns = {{.x = 0, .baseY = -4.9f, .topY = -2.9f}};
    view.ringOuterRadius = 1.0f;
    view.ringInnerRadius = 0.6f;
    return view;
}

// The net vertical pull on a free ring for this tilt.
float Lift(const FieldView& view, const PilotCommand& command) {
    return command.tilt.y * view.steerAcceleration + view.lift;
}

constexpr float kHover = -2.9f + 1.0f + 0.6f;

TEST(AutoplayPilotTest, SteersAFreeRingTowardsThePost) {
    for (float x : {-3.0f, 3.0f}) {
        AutoplayPilot pilot;
        const PilotCommand command = pilot.Decide(Field({{.position = {x, kHover}}}));
        EXPECT_GT(command.tilt.x * -x, 0) << "ring at " << x;
        EXPECT_LE(glm::length(command.tilt), 1.0f + 1e-5f);
    }
}

TEST(AutoplayPilotTest, LowersALinedUpRingOnlyWhileItLiesFlat) {
    AutoplayPilot flat;
    const FieldView lying = Field({{.position = {0, kHover}, .lean = 0.05f}});
    EXPECT_LT(Lift(lying, flat.Decide(lying)), -0.3f);

    AutoplayPilot leaning;
    const FieldView tipped = Field({{.position = {0, kHover}, .lean = 0.6f}});
    EXPECT_NEAR(Lift(tipped, leaning.Decide(tipped)), 0, 0.05f);
}

TEST(AutoplayPilotTest, OnceARingSitsTheTiltNeverLiftsAndAJetCarriesTheNextRingUp) {
    AutoplayPilot pilot;
    FieldView view =
        Field({{.position = {0, -4.7f}, .settled = true}, {.position = {-3.0f, -8.0f}}});
    view.columns.push_back({.x = 3.0f, .baseY = -4.9f, .topY = -2.9f});
    const PilotCommand command = pilot.Decide(view);
    EXPECT_LE(Lift(view, command), 1e-5f);
    // The free ring is left of both posts' open sides: the left jet pushes it right and up.
    EXPECT_EQ(command.jet, Jet::Left);
    // Jets wait between presses, so one press has its effect before the next.
    view.time += 0.1f;
    EXPECT_EQ(pilot.Decide(view).jet, Jet::None);
}

TEST(AutoplayPilotTest, WhileARingSitsTheTiltPullsDownAndARingBeingLoweredGetsNoJet) {
    AutoplayPilot pilot;
    FieldView view = Field(
        {{.position = {0, kHover}, .lean = 0.05f}, {.position = {3.0f, -4.7f}, .settled = true}});
    view.columns.push_back({.x = 3.0f, .baseY = -4.9f, .topY = -2.9f});
    PilotCommand command = pilot.Decide(view);
    // Without a pull down the sitting ring would float up its post.
    EXPECT_LT(Lift(view, command), -0.2f);
    // On its way down the post, low enough that a free ring there would be jetted up.
    for (const float y : {-2.5f, -3.2f, -3.8f}) {
        view.time += 1.0f;
        view.rings[0].position.y = y;
        view.rings[0].velocity = {0, -0.5f};
        command = pilot.Decide(view);
        EXPECT_EQ(command.jet, Jet::None) << "at " << y;
        EXPECT_LT(Lift(view, command), -0.2f) << "at " << y;
    }
}

TEST(AutoplayPilotTest, ARingThreadedOnThePostGoesStraightDownEvenBeforeItSits) {
    AutoplayPilot pilot;
    // Off the post's axis, but the post runs through its hole: pushing it sideways would only
    // press it against the post and hold it there.
    const FieldView view = Field({{.position = {0.2f, -3.6f}}});
    const PilotCommand command = pilot.Decide(view);
    EXPECT_LT(Lift(view, command), -0.5f);
    EXPECT_LT(std::abs(command.tilt.x), 0.3f);
    EXPECT_EQ(command.jet, Jet::None);
}

// The goal ring hangs still on the post's cap; another free ring waits on the far side.
FieldView HangingRing() {
    FieldView view =
        Field({{.position = {1.1f, -2.2f}, .lean = 0.4f}, {.position = {-3.5f, kHover}}});
    view.time = 1.0f;
    return view;
}

TEST(AutoplayPilotTest, ARingThatStopsShortIsShakenLooseAndAfterAFewTriesLeftForAnother) {
    AutoplayPilot pilot;
    FieldView view = HangingRing();
    // Going for the hanging ring, which lies nearer the post, pulls the tilt to the left.
    EXPECT_LT(pilot.Decide(view).tilt.x, 0);
    int shakes = 0;
    bool turnedToTheOther = false;
    for (int frame = 0; frame < 60 * 30 && !turnedToTheOther; ++frame) {
        view.time += 1.0f / 60;
        const PilotCommand command = pilot.Decide(view);
        shakes += command.jet != Jet::None;
        turnedToTheOther = command.tilt.x > 0.2f;
    }
    EXPECT_TRUE(turnedToTheOther);
    EXPECT_EQ(shakes, 3);
}

TEST(AutoplayPilotTest, HoldsTheJetsWhileARingOnAPostIsStillThrownUpIt) {
    struct Case {
        const char* what;
        engine::Vector2 sitting;
        engine::Vector2 sittingVelocity;
        bool jet;
    };
    const Case cases[] = {
        {"resting at the foot", {0, -4.7f}, {0, 0}, true},
        {"still rising", {0, -4.5f}, {0, 0.5f}, false},
        {"thrown far up its post", {0, -3.0f}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        AutoplayPilot pilot;
        FieldView view =
            Field({{.position = c.sitting, .velocity = c.sittingVelocity, .settled = true},
                   {.position = {-3.0f, -8.0f}}});
        view.columns.push_back({.x = 3.0f, .baseY = -4.9f, .topY = -2.9f});
        EXPECT_EQ(pilot.Decide(view).jet != Jet::None, c.jet) << c.what;
    }
}

TEST(AutoplayPilotTest, DoesNothingWhenEveryRingSits) {
    AutoplayPilot pilot;
    const PilotCommand command = pilot.Decide(Field({{.position = {0, -4.7f}, .settled = true}}));
    EXPECT_EQ(command.jet, Jet::None);
    EXPECT_LT(command.tilt.y, 0);
}

LevelResult Result(int level, bool won) {
    return {.level = level, .won = won, .gameSeconds = 12.5, .jetPresses = 3, .wallSeconds = 0.2};
}

TEST(AutoplayReportTest, AllWonOnlyWhenEveryLevelAskedForWasPlayedAndWon) {
    AutoplayReport partial(7, 3);
    partial.Add(Result(1, true));
    partial.Add(Result(2, true));
    EXPECT_FALSE(partial.AllWon());

    AutoplayReport lost(7, 2);
    lost.Add(Result(1, true));
    lost.Add(Result(2, false));
    EXPECT_FALSE(lost.AllWon());

    // The game page never opened: nothing was played, and nothing was won.
    EXPECT_FALSE(AutoplayReport(7, 0).AllWon());

    AutoplayReport won(7, 2);
    won.Add(Result(4, true));
    won.Add(Result(5, true));
    EXPECT_TRUE(won.AllWon());
    EXPECT_NE(won.Summary().find("won 2 of 2 levels"), std::string::npos) << won.Summary();
}

TEST(AutoplayReportTest, WritesTheResultsAsJson) {
    AutoplayReport report(42, 2);
    report.Add(Result(3, true));
    report.Add(Result(4, false));
    const std::filesystem::path folder = UniqueTempDir("autoplay_report");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "report.json";
    ASSERT_TRUE(report.Write(file));
    std::ifstream in(file);
    const nlohmann::json json = nlohmann::json::parse(in);
    EXPECT_EQ(json["seed"], 42);
    EXPECT_EQ(json["allWon"], false);
    ASSERT_EQ(json["levels"].size(), 2u);
    EXPECT_EQ(json["levels"][0]["level"], 3);
    EXPECT_EQ(json["levels"][1]["won"], false);
    EXPECT_EQ(json["levels"][0]["jetPresses"], 3);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
    EXPECT_FALSE(report.Write(folder / "missing" / "report.json"));
    std::filesystem::remove_all(folder);
}

}  // namespace
