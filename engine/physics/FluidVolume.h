#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;

// A body of still water: every moving rigid body whose centre of mass lies inside its box
// (axis-aligned in the object's own frame) loses, each physics step (the physics world applies
// every active volume at the start of its step, after the components' fixed updates), the fraction
// drag * step of its velocity and angularDrag * step of its spin, on top of its own drag.
// With a levelAxis, bodies also turn that axis of theirs (in their own frame) towards the
// nearer vertical, the way flat things settle broadside as they sink: each step the spin
// gains levelling * sin(angle off vertical) * step, about the axis that levels them.
class FluidVolume final : public Component {
    WRT_COMPONENT(FluidVolume)
public:
    void Visit(FieldVisitor& visitor) override;

    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center) { center_ = center; }
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size) { size_ = size; }
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    const Vector3& LevelAxis() const { return levelAxis_; }
    void SetLevelAxis(const Vector3& axis) { levelAxis_ = axis; }
    float Levelling() const { return levelling_; }
    void SetLevelling(float levelling) { levelling_ = levelling; }

    bool Contains(const Vector3& worldPoint) const;

    // Slows and levels the bodies inside for one step of `step` seconds.
    void ApplyTo(const std::vector<Rigidbody*>& bodies, float step) const;

private:
    void Slow(Rigidbody& body, float linearKept, float angularKept, float step) const;
    Vector3 LevellingSpin(const Rigidbody& body, float step) const;

    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
    float drag_ = 0.0f;
    float angularDrag_ = 0.0f;
    Vector3 levelAxis_{0, 0, 0};
    float levelling_ = 0.0f;
};

}  // namespace engine
