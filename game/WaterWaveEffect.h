#pragma once

#include "engine/core/Math.h"
#include "game/PostEffectBase.h"

// A ring-shaped ripple over the camera's picture. It starts where the player holds a finger or
// the mouse on the water (not on a control) and spreads from there once the pointer is lifted.
// It sits on the playfield camera, so the backdrop and the playfield ripple while the page
// canvases, drawn after the camera's effects, stay crisp.
class WaterWaveEffect : public PostEffectBase {
    WRT_COMPONENT(WaterWaveEffect)
public:
    float distanceFactor = 60;
    float timeFactor = -30;
    float totalFactor = 1;
    float waveWidth = 0.3f;
    // Growth of the wave's distance from its centre, in screen fractions per second.
    float waveSpeed = 0.3f;
    float waveStartTime = 0;
    // The wave's centre in fractions of the picture from its lower left corner; z and w unused.
    engine::Vector4 startPos{0.5f, 0.5f, 0, 0};

    void Visit(engine::FieldVisitor& visitor) override;

    // How far the wave has spread by now.
    float CurrentWaveDistance() const;
    // False once the wave has died out, and while its ring lies wholly beyond the picture's
    // corners or has not reached its nearest edge: then the shader moves no pixel.
    bool ChangesPicture(int width, int height) const override;

protected:
    void Update() override;
    void SetMaterialValues(engine::Material& material) override;

private:
    // The pointer as a fraction of this camera's picture.
    engine::Vector2 PointerInPicture() const;
};
