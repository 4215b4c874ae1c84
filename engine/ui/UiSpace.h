#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels (from the lower left of the window) and the world space the
// canvases live in: the main camera's playfield plane z = 0. Without a main camera the reference
// view stands in (19.2 units high, centred on the screen).
class UiSpace {
public:
    static Vector3 ScreenToWorld(const Vector2& screenPoint);
    static Vector2 WorldToScreen(const Vector3& worldPoint);

    // The screen point in `rect`'s local space (z dropped).
    static Vector2 ScreenToLocalPoint(const RectTransform& rect, const Vector2& screenPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint);

    // The main camera, looked up again only when the one found last is gone, disabled or no
    // longer tagged main (the scene-wide look-up is too dear for every pointer test).
    static const Camera* MainCamera();

    // The drawable's size in pixels, and the world height `camera` shows (the reference view's
    // without one).
    static Vector2 ScreenSize();
    static float ViewWorldHeight(const Camera* camera);
};

}  // namespace engine
