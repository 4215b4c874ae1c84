#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "InputTestFixture.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/detail/ControlTilt.h"

namespace engine::testing {
namespace {

using InputTiltTest = HeadlessPlatformTest;

constexpr float kTolerance = 1e-4f;
// Frames of 1/60 s that the ramp from upright to full tilt takes.
constexpr int kRampFrames = 15;

void ExpectReading(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST_F(InputTiltTest, ReadsUprightWithNothingPressed) {
    Frame();
    ExpectReading(Input::Acceleration(), {0, -1, 0});
}

struct FullTiltCase {
    KeyCode key;
    Vector3 reading;
};

TEST_F(InputTiltTest, EachArrowKeyTiltsFullyWithinTheRamp) {
    const float half = 0.5f;
    const float cos30 = std::sqrt(3.0f) / 2;
    const FullTiltCase cases[] = {
        {KeyCode::LeftArrow, {-half, -cos30, 0}},
        {KeyCode::RightArrow, {half, -cos30, 0}},
        {KeyCode::UpArrow, {0, -cos30, -half}},
        {KeyCode::DownArrow, {0, -cos30, half}},
    };
    for (const FullTiltCase& c : cases) {
        SCOPED_TRACE(std::string(KeyCodeName(c.key)));
        InputFeed::KeyDown(c.key);
        engine_.RunFrames(kRampFrames);
        ExpectReading(Input::Acceleration(), c.reading);
        Frame();
        ExpectReading(Input::Acceleration(), c.reading);
        InputFeed::KeyUp(c.key);
        engine_.RunFrames(kRampFrames);
        ExpectReading(Input::Acceleration(), {0, -1, 0});
    }
}

TEST_F(InputTiltTest, TiltRampsSmoothlyBothWays) {
    InputFeed::KeyDown(KeyCode::LeftArrow);
    float previous = 0;
    for (int frame = 1; frame <= kRampFrames; ++frame) {
        Frame();
        const Vector3 reading = Input::Acceleration();
        EXPECT_LT(reading.x, previous) << "frame " << frame;
        EXPECT_NEAR(glm::length(reading), 1.0f, kTolerance);
        previous = reading.x;
    }
    InputFeed::KeyUp(KeyCode::LeftArrow);
    Frame();
    EXPECT_GT(Input::Acceleration().x, -0.5f);
    EXPECT_LT(Input::Acceleration().x, -0.4f);
}

TEST_F(InputTiltTest, OppositeKeysCancel) {
    InputFeed::KeyDown(KeyCode::LeftArrow);
    InputFeed::KeyDown(KeyCode::RightArrow);
    engine_.RunFrames(kRampFrames);
    ExpectReading(Input::Acceleration(), {0, -1, 0});
}

TEST_F(InputTiltTest, GamepadStickTiltsInProportion) {
    InputFeed::Queue(GamepadStickEvent{1, {0.5f, 0}});
    engine_.RunFrames(kRampFrames);
    const float angle = 0.5f * ControlTilt::kMaxAngleDegrees * math::kDeg2Rad;
    ExpectReading(Input::Acceleration(), {std::sin(angle), -std::cos(angle), 0});
    InputFeed::Queue(GamepadRemovedEvent{1});
    engine_.RunFrames(kRampFrames);
    ExpectReading(Input::Acceleration(), {0, -1, 0});
}

TEST_F(InputTiltTest, SensorReadingOutranksKeysUntilTheSensorGoes) {
    InputFeed::KeyDown(KeyCode::RightArrow);
    InputFeed::Queue(AccelerationEvent{Vector3{-0.3f, -0.9f, -0.1f}});
    engine_.RunFrames(kRampFrames);
    ExpectReading(Input::Acceleration(), {-0.3f, -0.9f, -0.1f});
    InputFeed::Queue(AccelerationEvent{std::nullopt});
    Frame();
    EXPECT_NEAR(Input::Acceleration().x, 0.5f, kTolerance);
}

TEST_F(InputTiltTest, SimulatedTiltOutranksEverythingUntilCleared) {
    InputFeed::Queue(AccelerationEvent{Vector3{0.1f, -0.9f, 0}});
    InputFeed::SetTilt(0.6f, -0.8f);
    Frame();
    ExpectReading(Input::Acceleration(), {0.6f, -0.8f, 0});
    InputFeed::SetTilt(0.0f, -0.6f);
    Frame();
    ExpectReading(Input::Acceleration(), {0, -0.6f, -0.8f});
    InputFeed::ClearTilt();
    Frame();
    ExpectReading(Input::Acceleration(), {0.1f, -0.9f, 0});
}

TEST_F(InputTiltTest, SimulatedTiltWaitsForTheNextFrame) {
    Frame();
    InputFeed::SetTilt(0.5f, -0.5f);
    ExpectReading(Input::Acceleration(), {0, -1, 0});
    Frame();
    EXPECT_NEAR(Input::Acceleration().x, 0.5f, kTolerance);
}

TEST(ControlTiltTest, NegativeOrHugeStepsStayInRange) {
    ControlTilt tilt;
    tilt.Update({-5, 0}, -1.0f);
    ExpectReading(tilt.Acceleration(), {0, -1, 0});
    tilt.Update({-5, 0}, 100.0f);
    ExpectReading(tilt.Acceleration(), {-0.5f, -std::sqrt(3.0f) / 2, 0});
}

}  // namespace
}  // namespace engine::testing
