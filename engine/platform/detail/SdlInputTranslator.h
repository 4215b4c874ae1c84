#pragma once

#include <map>
#include <optional>

#include "engine/core/Math.h"
#include "engine/platform/InputEvent.h"
#include "engine/platform/Window.h"

union SDL_Event;

namespace engine {

// Turns SDL's events into the engine's input events. SDL measures the mouse in window points
// from the top-left and touches in fractions of the window; the engine wants drawable pixels from
// the bottom-left, whatever the screen's pixel density.
class SdlInputTranslator {
public:
    // The window's size in points and its drawable's size in pixels, at the time of the event.
    struct Space {
        WindowSize points;
        WindowSize drawable;
    };

    // Stick readings this small are the stick at rest (worn sticks never read exactly zero).
    static constexpr float kStickDeadZone = 0.2f;

    // None for events that are not input (or are SDL's mouse copies of touches, or key repeats).
    // Every sensor update is read as an accelerometer: only accelerometers are opened.
    std::optional<InputEvent> Translate(const SDL_Event& event, const Space& space);

    // Drawable pixels, bottom-left origin, of a point in window points from the top-left.
    static Vector2 FromWindowPoint(float x, float y, const Space& space);
    // Acceleration in g, engine axes, from an SDL accelerometer reading in m/s^2.
    static Vector3 FromSensorReading(const float* data);
    // -1..1 with the dead zone cut out and the rest stretched to the full range.
    static Vector2 FromStick(int rawX, int rawY);

private:
    struct RawStick {
        int x = 0;
        int y = 0;
    };
    std::map<int, RawStick> sticks_;
};

}  // namespace engine
