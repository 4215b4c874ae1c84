#include "engine/platform/detail/SdlInputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::optional<KeyCode> KeyFromSdl(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    }
    switch (sym) {
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        default:
            return std::nullopt;
    }
}

// SDL numbers mouse buttons left, middle, right, x1, x2 from 1; the engine left, right, middle.
int MouseButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return button - 1;
    }
}

float StickAxis(int raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

Vector2 SdlInputTranslator::FromWindowPoint(float x, float y, const Space& space) {
    const float scaleX = space.points.width > 0
                             ? static_cast<float>(space.drawable.width) / space.points.width
                             : 1.0f;
    const float scaleY = space.points.height > 0
                             ? static_cast<float>(space.drawable.height) / space.points.height
                             : 1.0f;
    return {x * scaleX, static_cast<float>(space.drawable.height) - y * scaleY};
}

Vector3 SdlInputTranslator::FromSensorReading(const float* data) {
    // SDL reports the push that holds the device up (+y upright); the engine reports gravity.
    return -Vector3{data[0], data[1], data[2]} / SDL_STANDARD_GRAVITY;
}

Vector2 SdlInputTranslator::FromStick(int rawX, int rawY) {
    // SDL's stick y grows downwards; the engine's grows upwards.
    const Vector2 stick{StickAxis(rawX), -StickAxis(rawY)};
    const float length = glm::length(stick);
    if (length <= kStickDeadZone) {
        return {0, 0};
    }
    const float stretched = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    return stick / length * stretched;
}

std::optional<InputEvent> SdlInputTranslator::Translate(const SDL_Event& event,
                                                        const Space& space) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = KeyFromSdl(event.key.keysym.sym);
            if (!key || event.key.repeat != 0) {
                return std::nullopt;
            }
            return KeyEvent{*key, event.type == SDL_KEYDOWN};
        }
        case SDL_TEXTINPUT:
            return TextEvent{event.text.text};
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            }
            return MouseMoveEvent{FromWindowPoint(static_cast<float>(event.motion.x),
                                                  static_cast<float>(event.motion.y), space)};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            }
            return MouseButtonEvent{MouseButtonFromSdl(event.button.button),
                                    event.type == SDL_MOUSEBUTTONDOWN,
                                    FromWindowPoint(static_cast<float>(event.button.x),
                                                    static_cast<float>(event.button.y), space)};
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return std::nullopt;
            }
            return MouseWheelEvent{{event.wheel.preciseX, event.wheel.preciseY}};
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto kind = event.type == SDL_FINGERDOWN ? TouchEvent::Kind::Down
                              : event.type == SDL_FINGERUP ? TouchEvent::Kind::Up
                                                           : TouchEvent::Kind::Move;
            const Vector2 position{
                event.tfinger.x * static_cast<float>(space.drawable.width),
                (1.0f - event.tfinger.y) * static_cast<float>(space.drawable.height)};
            return TouchEvent{kind, static_cast<int>(event.tfinger.fingerId), position};
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.button >= static_cast<Uint8>(GamepadButton::Count)) {
                return std::nullopt;
            }
            // Our buttons are numbered as SDL's standard controller numbers them.
            return GamepadButtonEvent{event.cbutton.which,
                                      static_cast<GamepadButton>(event.cbutton.button),
                                      event.type == SDL_CONTROLLERBUTTONDOWN};
        case SDL_CONTROLLERAXISMOTION: {
            RawStick& raw = sticks_[event.caxis.which];
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                raw.x = event.caxis.value;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                raw.y = event.caxis.value;
            } else {
                return std::nullopt;
            }
            return GamepadStickEvent{event.caxis.which, FromStick(raw.x, raw.y)};
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            sticks_.erase(event.cdevice.which);
            return GamepadRemovedEvent{event.cdevice.which};
        case SDL_CONTROLLERSENSORUPDATE:
            if (event.csensor.sensor != SDL_SENSOR_ACCEL) {
                return std::nullopt;
            }
            return AccelerationEvent{FromSensorReading(event.csensor.data)};
        case SDL_SENSORUPDATE:
            return AccelerationEvent{FromSensorReading(event.sensor.data)};
        default:
            return std::nullopt;
    }
}

}  // namespace engine
