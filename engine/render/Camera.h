#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/render/IntRect.h"

namespace engine {

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

// Looks along its object's forward axis (+z unrotated: x right, y up). Orthographic by default,
// with a half height of 9.6 world units: on the 1080 x 1920 reference screen one unit is 100
// pixels. The picture keeps the reference's portrait shape; a window of another shape gets bars.
class Camera : public Component {
    WRT_COMPONENT(Camera)
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    void Visit(FieldVisitor& visitor) override;

    // The first active, enabled camera whose object is tagged "MainCamera"; null if none.
    static Camera* Main();
    // Active, enabled cameras, in drawing order (lower depth first, then creation order).
    static std::vector<Camera*> AllCameras();
    // The same into `cameras` (emptied first), which keeps its capacity from frame to frame.
    static void AllCameras(std::vector<Camera*>& cameras);

    bool orthographic = true;
    float orthographicSize = 9.6f;
    float fieldOfView = 60;  // vertical, degrees, for perspective cameras
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;
    // The part of the letterboxed picture this camera fills, as fractions: x, y, width, height.
    Vector4 rect{0, 0, 1, 1};
    // Keep the reference shape with bars; off, the camera fills the whole window.
    bool letterbox = true;

    // Where the camera draws, in window pixels from the lower left corner.
    IntRect PixelRect() const;
    float Aspect() const;

    Matrix4 WorldToCameraMatrix() const;
    Matrix4 ProjectionMatrix() const;

    // Pixels from the lower left of the window; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // Viewport points run 0..1 across the camera's own picture.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // The ray from the near plane through a screen point (z ignored), one unit long per unit:
    // straight ahead for an orthographic camera, fanning out from the eye for a perspective one.
    Ray ScreenPointToRay(const Vector3& screen) const;

private:
    // What the last pixel rectangle was worked out from, and the rectangle: asked for many times a
    // frame, it changes only with the window or the camera's own rect and letterbox.
    struct PixelRectInputs {
        int screenWidth = 0;
        int screenHeight = 0;
        Vector4 rect{};
        bool letterbox = false;
        bool operator==(const PixelRectInputs&) const = default;
    };
    IntRect WorkOutPixelRect(const PixelRectInputs& inputs) const;

    mutable PixelRectInputs pixelRectInputs_;
    mutable IntRect pixelRect_{};
    // The view matrix, kept with the versions of the transform it was worked out for: asked for
    // several times a frame, it changes only when the camera moves.
    struct KeptView {
        std::uint64_t localVersion = 0;
        std::uint64_t worldVersion = 0;
        Matrix4 matrix{1};
    };
    mutable KeptView view_;
};

}  // namespace engine
