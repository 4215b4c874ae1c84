#include "engine/platform/detail/SdlInputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace engine {
namespace {

// A HiDPI window: 540 x 960 points drawn at 1080 x 1920 pixels.
const SdlInputTranslator::Space kHiDpi{{540, 960}, {1080, 1920}};

template <class T>
T Translated(SdlInputTranslator& translator, const SDL_Event& event) {
    const auto input = translator.Translate(event, kHiDpi);
    EXPECT_TRUE(input.has_value());
    EXPECT_TRUE(input && std::holds_alternative<T>(*input));
    return input && std::holds_alternative<T>(*input) ? std::get<T>(*input) : T{};
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat;
    return event;
}

SDL_Event StickAxis(Uint8 axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = 3;
    event.caxis.axis = axis;
    event.caxis.value = value;
    return event;
}

TEST(SdlInputTranslatorTest, WindowPointsBecomeDrawablePixelsFromTheBottomLeft) {
    struct Case {
        float x, y;
        Vector2 pixels;
    };
    const Case cases[] = {
        {0, 0, {0, 1920}},
        {540, 960, {1080, 0}},
        {270, 240, {540, 1440}},
    };
    for (const Case& c : cases) {
        const Vector2 pixels = SdlInputTranslator::FromWindowPoint(c.x, c.y, kHiDpi);
        EXPECT_FLOAT_EQ(pixels.x, c.pixels.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(pixels.y, c.pixels.y) << c.x << "," << c.y;
    }
}

TEST(SdlInputTranslatorTest, MouseButtonsAreNumberedLeftRightMiddle) {
    SdlInputTranslator translator;
    const std::pair<Uint8, int> cases[] = {
        {SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 3}};
    for (const auto& [sdlButton, button] : cases) {
        const auto event = Translated<MouseButtonEvent>(
            translator, MouseButton(SDL_MOUSEBUTTONDOWN, sdlButton, 10, 20));
        EXPECT_EQ(event.button, button);
        EXPECT_TRUE(event.down);
        EXPECT_FLOAT_EQ(event.position.y, 1920 - 40);
    }
    EXPECT_FALSE(
        Translated<MouseButtonEvent>(translator, MouseButton(SDL_MOUSEBUTTONUP, 1, 0, 0)).down);
}

TEST(SdlInputTranslatorTest, TypedTextIsPassedOnAsUtf8) {
    SdlInputTranslator translator;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", "\xE8\xBF\x87" "a");
    EXPECT_EQ(Translated<TextEvent>(translator, event).utf8, "\xE8\xBF\x87" "a");
}

TEST(SdlInputTranslatorTest, MouseCopiesOfTouchesAndKeyRepeatsAreDropped) {
    SdlInputTranslator translator;
    EXPECT_FALSE(translator.Translate(
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID), kHiDpi));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(translator.Translate(motion, kHiDpi));
    EXPECT_FALSE(translator.Translate(Key(SDL_KEYDOWN, SDLK_LEFT, 1), kHiDpi));
    EXPECT_FALSE(translator.Translate(Key(SDL_KEYDOWN, SDLK_CAPSLOCK), kHiDpi));
}

TEST(SdlInputTranslatorTest, KeysMapToTheirKeyCodes) {
    SdlInputTranslator translator;
    const std::pair<SDL_Keycode, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_BACKQUOTE, KeyCode::BackQuote},
    };
    for (const auto& [sym, key] : cases) {
        const auto event = Translated<KeyEvent>(translator, Key(SDL_KEYUP, sym));
        EXPECT_EQ(event.key, key) << KeyCodeName(key);
        EXPECT_FALSE(event.down);
    }
}

TEST(SdlInputTranslatorTest, FingersAreFractionsOfTheDrawableFromTheTopLeft) {
    SdlInputTranslator translator;
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.fingerId = 12;
    event.tfinger.x = 0.25f;
    event.tfinger.y = 0.75f;
    const auto touch = Translated<TouchEvent>(translator, event);
    EXPECT_EQ(touch.kind, TouchEvent::Kind::Down);
    EXPECT_EQ(touch.fingerId, 12);
    EXPECT_FLOAT_EQ(touch.position.x, 270);
    EXPECT_FLOAT_EQ(touch.position.y, 480);
}

TEST(SdlInputTranslatorTest, StickHasADeadZoneAndPointsUp) {
    SdlInputTranslator translator;
    EXPECT_EQ(Translated<GamepadStickEvent>(translator, StickAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000))
                  .leftStick,
              Vector2(0, 0));
    Translated<GamepadStickEvent>(translator, StickAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    const auto up =
        Translated<GamepadStickEvent>(translator, StickAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    EXPECT_EQ(up.pad, 3);
    EXPECT_NEAR(up.leftStick.x, 0, 1e-6);
    EXPECT_NEAR(up.leftStick.y, 1, 1e-6);
    EXPECT_FALSE(translator.Translate(StickAxis(SDL_CONTROLLER_AXIS_RIGHTX, 20000), kHiDpi));
}

TEST(SdlInputTranslatorTest, StickReadingsCombineBothAxesOfThePad) {
    SdlInputTranslator translator;
    Translated<GamepadStickEvent>(translator, StickAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    const auto both =
        Translated<GamepadStickEvent>(translator, StickAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767));
    EXPECT_GT(both.leftStick.x, 0.6f);
    EXPECT_LT(both.leftStick.y, -0.6f);
    EXPECT_LE(glm::length(both.leftStick), 1.0f + 1e-6f);
}

TEST(SdlInputTranslatorTest, AnUprightDeviceReadsGravityDown) {
    const float upright[] = {0, SDL_STANDARD_GRAVITY, 0};
    const Vector3 reading = SdlInputTranslator::FromSensorReading(upright);
    EXPECT_NEAR(reading.x, 0, 1e-6);
    EXPECT_NEAR(reading.y, -1, 1e-6);
    EXPECT_NEAR(reading.z, 0, 1e-6);

    SdlInputTranslator translator;
    SDL_Event event{};
    event.type = SDL_CONTROLLERSENSORUPDATE;
    event.csensor.sensor = SDL_SENSOR_GYRO;
    EXPECT_FALSE(translator.Translate(event, kHiDpi));
    event.csensor.sensor = SDL_SENSOR_ACCEL;
    event.csensor.data[2] = SDL_STANDARD_GRAVITY;
    const auto faceUp = Translated<AccelerationEvent>(translator, event);
    ASSERT_TRUE(faceUp.reading);
    EXPECT_NEAR(faceUp.reading->z, -1, 1e-6);
}

TEST(SdlInputTranslatorTest, ControllerButtonsAndRemovalReachInput) {
    SdlInputTranslator translator;
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.which = 5;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    const auto button = Translated<GamepadButtonEvent>(translator, event);
    EXPECT_EQ(button.button, GamepadButton::RightShoulder);
    EXPECT_EQ(button.pad, 5);
    EXPECT_TRUE(button.down);
    event.cbutton.button = SDL_CONTROLLER_BUTTON_MISC1;
    EXPECT_FALSE(translator.Translate(event, kHiDpi));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 5;
    EXPECT_EQ(Translated<GamepadRemovedEvent>(translator, removed).pad, 5);
}

}  // namespace
}  // namespace engine
