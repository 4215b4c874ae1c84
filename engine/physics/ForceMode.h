#pragma once

namespace engine {

// How a force passed to a rigid body turns into a change of its velocity.
enum class ForceMode {
    Force,           // mass-dependent, spread over one physics step
    Acceleration,    // mass-independent, spread over one physics step
    Impulse,         // mass-dependent, at once
    VelocityChange,  // mass-independent, at once
};

}  // namespace engine
