#include "engine/platform/Input.h"
#include "engine/platform/InputFeed.h"

#include <gtest/gtest.h>

#include <string>

#include "InputTestFixture.h"
#include "engine/platform/Screen.h"
#include "tests/support/LogCapture.h"

namespace engine::testing {
namespace {

using InputStateTest = HeadlessPlatformTest;

struct KeyFrame {
    bool held, down, up;
};

void ExpectKey(KeyCode key, KeyFrame expected, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(Input::GetKey(key), expected.held);
    EXPECT_EQ(Input::GetKeyDown(key), expected.down);
    EXPECT_EQ(Input::GetKeyUp(key), expected.up);
}

TEST_F(InputStateTest, HeldKeyIsDownOnceHeldThroughoutAndUpOnce) {
    InputFeed::KeyDown(KeyCode::Space);
    Frame();
    ExpectKey(KeyCode::Space, {true, true, false}, 1);
    Frame();
    ExpectKey(KeyCode::Space, {true, false, false}, 2);
    InputFeed::KeyUp(KeyCode::Space);
    Frame();
    ExpectKey(KeyCode::Space, {false, false, true}, 3);
    Frame();
    ExpectKey(KeyCode::Space, {false, false, false}, 4);
}

TEST_F(InputStateTest, PressAndReleaseArrivingTogetherSpanTwoFrames) {
    InputFeed::KeyPress(KeyCode::C);
    Frame();
    ExpectKey(KeyCode::C, {true, true, false}, 1);
    Frame();
    ExpectKey(KeyCode::C, {false, false, true}, 2);
    Frame();
    ExpectKey(KeyCode::C, {false, false, false}, 3);
}

TEST_F(InputStateTest, EventsQueuedMidFrameWaitForTheNextFrame) {
    Frame();
    InputFeed::KeyDown(KeyCode::A);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

TEST_F(InputStateTest, OtherKeysAreNotHeldBackByOneKeysSecondChange) {
    InputFeed::KeyPress(KeyCode::A);
    InputFeed::KeyDown(KeyCode::B);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    // B was queued after A's release, which waits a frame; events stay in order.
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
}

TEST_F(InputStateTest, RepeatedDownOfAHeldKeyIsNotASecondPress) {
    InputFeed::KeyDown(KeyCode::Return);
    Frame();
    InputFeed::KeyDown(KeyCode::Return);
    Frame();
    ExpectKey(KeyCode::Return, {true, false, false}, 2);
}

TEST_F(InputStateTest, KeysByNameIgnoreCase) {
    InputFeed::KeyDown(KeyCode::LeftArrow);
    InputFeed::KeyDown(KeyCode::Alpha1);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("left"));
    EXPECT_TRUE(Input::GetKey("LEFT"));
    EXPECT_TRUE(Input::GetKey("1"));
    EXPECT_FALSE(Input::GetKeyUp("Left"));
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::AnyKeyDown());
}

TEST_F(InputStateTest, UnknownKeyNameReadsFalseAndWarnsOnce) {
    testsupport::LogCapture log;
    EXPECT_FALSE(Input::GetKey("NoSuchKey"));
    EXPECT_FALSE(Input::GetKeyDown("NoSuchKey"));
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("NoSuchKey"), std::string::npos);
}

TEST_F(InputStateTest, TapPressesThenReleasesAtScreenFractionFromTopLeft) {
    InputFeed::Tap(0.25f, 0.1f);
    Frame();
    const Vector2 expected{0.25f * Screen::kHeadlessWidth, 0.9f * Screen::kHeadlessHeight};
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerReleased());
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, expected.x);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, expected.y);
    Frame();
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_FLOAT_EQ(Input::MousePosition().y, expected.y);
    Frame();
    EXPECT_FALSE(Input::PointerReleased());
}

TEST_F(InputStateTest, PointerDownMoveUpIsADrag) {
    InputFeed::PointerDown(0.5f, 0.5f);
    Frame();
    InputFeed::PointerMove(0.6f, 0.5f);
    Frame();
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 0.6f * Screen::kHeadlessWidth);
    InputFeed::PointerMove(0.7f, 0.5f);
    InputFeed::PointerUp();
    Frame();
    EXPECT_TRUE(Input::PointerReleased());
    // Released where the last move left it.
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 0.7f * Screen::kHeadlessWidth);
}

TEST_F(InputStateTest, PointerUpWithAPositionReleasesThere) {
    InputFeed::PointerDown(0.5f, 0.5f);
    Frame();
    InputFeed::PointerUp(0.2f, 0.75f);
    Frame();
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 0.2f * Screen::kHeadlessWidth);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 0.25f * Screen::kHeadlessHeight);
}

// Typed text reads for the frame it took effect in, then is gone. It keeps its place among the
// keys: text fed after a key's release waits with that release for the next frame.
TEST_F(InputStateTest, TypedTextReadsForOneFrameInTheOrderFed) {
    InputFeed::Text("a");
    InputFeed::Text("b");
    InputFeed::KeyPress(KeyCode::C);
    InputFeed::Text("\xE8\xBF\x87");
    Frame();
    EXPECT_EQ(Input::InputString(), "ab");
    Frame();
    EXPECT_EQ(Input::InputString(), "\xE8\xBF\x87");
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
    Frame();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputStateTest, MouseButtonsOutOfRangeReadFalse) {
    InputFeed::Queue(MouseButtonEvent{7, true, {1, 1}});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(InputStateTest, TouchGoesThroughItsPhasesAndLeavesAfterEnding) {
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Down, 4, {10, 20}});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Move, 4, {15, 20}});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 5);
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Up, 4, {15, 20}});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputStateTest, FirstFingerIsThePointerUntilItLifts) {
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Down, 1, {100, 100}});
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Down, 2, {500, 500}});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 100);
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Up, 2, {500, 500}});
    Frame();
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerReleased());
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Up, 1, {100, 100}});
    Frame();
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_FALSE(Input::PointerHeld());
    Frame();
    EXPECT_FALSE(Input::PointerReleased());
}

TEST_F(InputStateTest, QuickTouchIsSeenBeganThenEnded) {
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Down, 9, {10, 10}});
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Up, 9, {10, 10}});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputStateTest, TouchIndexOutOfRangeLogsAnErrorAndReadsDefault) {
    testsupport::LogCapture log;
    const Touch touch = Input::GetTouch(3);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(touch.fingerId, 0);
}

TEST_F(InputStateTest, GamepadButtonHeldWhileAnyPadHoldsIt) {
    InputFeed::Queue(GamepadButtonEvent{1, GamepadButton::LeftShoulder, true});
    Frame();
    InputFeed::Queue(GamepadButtonEvent{2, GamepadButton::LeftShoulder, true});
    Frame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::LeftShoulder));
    InputFeed::Queue(GamepadButtonEvent{1, GamepadButton::LeftShoulder, false});
    Frame();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::LeftShoulder));
    EXPECT_FALSE(Input::GetGamepadButtonUp(GamepadButton::LeftShoulder));
    InputFeed::Queue(GamepadRemovedEvent{2});
    Frame();
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::LeftShoulder));
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::LeftShoulder));
}

TEST_F(InputStateTest, ReleaseAllLetsGoOfEverythingHeld) {
    InputFeed::KeyDown(KeyCode::LeftArrow);
    InputFeed::PointerDown(0.5f, 0.5f);
    InputFeed::Queue(TouchEvent{TouchEvent::Kind::Down, 3, {1, 1}});
    InputFeed::Queue(GamepadButtonEvent{1, GamepadButton::RightShoulder, true});
    Frame();
    InputFeed::Queue(ReleaseAllEvent{});
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::RightShoulder));
}

TEST_F(InputStateTest, ANewPlatformStartsWithNothingHeld) {
    InputFeed::KeyDown(KeyCode::Z);
    Frame();
    platform_ = PlatformSystem::Create(engine_, PlatformOptions::Headless());
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Z));
}

}  // namespace
}  // namespace engine::testing
