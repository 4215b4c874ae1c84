#pragma once

namespace engine {

class Collider;

// Implemented by components that want to hear about trigger overlaps. A component hears them
// when it sits on the trigger's object, on the object of the other collider, or on the object of
// the rigid body that owns either collider; `other` is always the collider on the far side.
// Each receiving object hears about each other collider once per physics step, however many of
// its own colliders take part.
class TriggerListener {
public:
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    // Every physics step while the overlap lasts, the step of the enter included.
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    // Once when the overlap ends, also when the other collider is disabled or destroyed.
    virtual void OnTriggerExit(Collider& other) { (void)other; }

protected:
    ~TriggerListener() = default;
};

}  // namespace engine
