#pragma once

#include "engine/core/Math.h"

// The direction the playfield pulls rings towards: straight down, or along the device's tilt
// while tilt steering is on; never longer than 1. Bubbles rise against it.
engine::Vector3 SteeringDirection();
